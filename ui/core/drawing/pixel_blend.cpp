/*
 * Converts decoded pixels into premultiplied BGRA and blends premultiplied pixels source-over, one
 * byte at a time in float. BlendPremultipliedRow builds on BlendPixel: it calls it once per pixel,
 * with the opacity as the source factor and one minus the scaled source alpha as the destination
 * factor.
 */
#include "ui/core/drawing/pixel_blend.h"

namespace SkinUI
{

bool PremultiplyRgbaToBgra(const uint8_t* rgba, uint8_t* bgra, size_t count, uint32_t mask)
{
    bool hasAlpha = false;
    for (size_t i = 0; i < count; ++i, rgba += 4, bgra += 4) {
        const uint32_t a = rgba[3];
        uint32_t r = rgba[0], g = rgba[1], b = rgba[2];
        // Opaque pixels skip the multiply. For example, a = 128 and r = 200 give 200 * 128 / 255 =
        // 100, because integer division truncates.
        if (a != 255) {
            r = r * a / 255;
            g = g * a / 255;
            b = b * a / 255;
            hasAlpha = true;
        }
        const uint32_t value = a << 24 | r << 16 | g << 8 | b;
        // The mask is compared with the premultiplied value, so a mask for a partly transparent
        // colour must be given in premultiplied form.
        if (value == mask) {
            r = g = b = 0;
            bgra[3] = 0;
            hasAlpha = true;
        } else {
            bgra[3] = static_cast<uint8_t>(a);
        }
        bgra[0] = static_cast<uint8_t>(b);
        bgra[1] = static_cast<uint8_t>(g);
        bgra[2] = static_cast<uint8_t>(r);
    }
    return hasAlpha;
}

uint32_t BlendPixel(uint32_t c1, float a1, uint32_t c2, float a2)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        // The small bias keeps exact results (255 * 127 / 255) from truncating one below.
        const float v =
            static_cast<float>((c1 >> shift) & 0xFF) * a1 + static_cast<float>((c2 >> shift) & 0xFF) * a2 + 1e-3f;
        // A NaN (a NaN factor, inf * 0, +inf + -inf) fails both tests and
        // gives 0, never reaching the conversion, which would be undefined.
        const uint32_t byte = v >= 255.0f ? 255u : v > 0.0f ? static_cast<uint32_t>(v) : 0u;
        result |= byte << shift;
    }
    return result;
}

void BlendPremultipliedRow(const uint32_t* source, uint32_t* dest, size_t count, uint8_t opacity)
{
    const float constant = opacity / 255.0f;
    for (size_t i = 0; i < count; ++i) {
        // Example: source alpha 255 with opacity 128 gives constant ≈ 0.502 and alpha ≈ 0.502, so
        // the destination keeps about half of its value.
        const float alpha = static_cast<float>(source[i] >> 24) * constant / 255.0f;
        dest[i] = BlendPixel(source[i], constant, dest[i], 1.0f - alpha);
    }
}

} // namespace SkinUI
