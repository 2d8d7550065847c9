// Per-pixel work on 32-bit pixels that the render engine does in memory:
// turning decoded RGBA into the premultiplied BGRA of a DIB section, and the
// source-over blend that stands in for msimg32's AlphaBlend. Portable.
#pragma once

#include <cstddef>
#include <cstdint>

namespace SkinUI
{

// rgba: count pixels as stb_image gives them (red, green, blue, alpha bytes).
// bgra: count premultiplied pixels (blue, green, red, alpha bytes). A pixel
// whose 32-bit value (alpha on top, then red, green, blue) equals mask, after
// premultiplying, becomes 0. Answers whether any pixel is not opaque.
bool PremultiplyRgbaToBgra(const uint8_t* rgba, uint8_t* bgra, size_t count, uint32_t mask);

// Each of the four bytes: c1 * a1 + c2 * a2, truncated and held to 0..255;
// any factors are taken (infinities too), and a byte that comes out NaN is 0.
uint32_t BlendPixel(uint32_t c1, float a1, uint32_t c2, float a2);

// Source-over of premultiplied source pixels onto destination pixels, with a
// constant opacity (255 = none): dest = source * opacity + dest * (1 - alpha),
// where alpha is the source's alpha times the opacity.
void BlendPremultipliedRow(const uint32_t* source, uint32_t* dest, size_t count, uint8_t opacity);

} // namespace SkinUI
