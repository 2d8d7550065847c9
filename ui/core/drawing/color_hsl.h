// Colour arithmetic of the skin: RGB to hue/saturation/luminance and back, and
// the "colorhsl" adjustment. Colours are 32-bit ARGB words, except that the HSL
// conversion reads red from the LOW byte and blue from the third, as the
// framework always has (so a plain ARGB colour comes back with red and blue
// swapped in meaning but unchanged in value). Portable.
#pragma once

#include <cstdint>

namespace SkinUI
{

// hue in degrees [0, 360), saturation and luminance in [0, 1]; the alpha byte is ignored.
void ColorToHsl(uint32_t color, float& hue, float& saturation, float& luminance);
// Red into the low byte, green into the second, blue into the third; alpha 0.
uint32_t HslToColor(float hue, float saturation, float luminance);
// Shifts the hue by (hue - 180) degrees and scales saturation and luminance by
// percent; (180, 100, 100) answers the colour unchanged. The alpha byte stays.
uint32_t AdjustColorHsl(uint32_t color, short hue, short saturation, short luminance);

} // namespace SkinUI
