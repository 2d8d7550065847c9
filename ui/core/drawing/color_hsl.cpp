/*
 * Converts colours between RGB and HSL, and applies the skin's hue, saturation and luminance
 * adjustment by going to HSL and back. Neither conversion keeps alpha, so AdjustColorHsl carries
 * that byte across itself.
 */
#include "ui/core/drawing/color_hsl.h"

#include <algorithm>

namespace SkinUI
{

void ColorToHsl(uint32_t color, float& hue, float& saturation, float& luminance)
{
    const float r = static_cast<float>(color & 0xFF) / 255.0f;
    const float g = static_cast<float>((color >> 8) & 0xFF) / 255.0f;
    const float b = static_cast<float>((color >> 16) & 0xFF) / 255.0f;
    const float mx = std::max(r, std::max(g, b));
    const float mn = std::min(r, std::min(g, b));
    luminance = (mx + mn) / 2.0f;
    if (mx == mn) {
        hue = 0.0f;
        saturation = 0.0f;
        return;
    }
    const float d = mx - mn;
    float h;
    // Hue is counted in sixths of the circle from the smallest channel. Pure red (g is the
    // minimum) gives 5 - (0 - 1) / 1 = 6, which the wrap below turns into 0°. Pure green gives 3 -
    // 1 = 2, which is 120°.
    if (r == mn)
        h = 3.0f - (g - b) / d;
    else if (g == mn)
        h = 5.0f - (b - r) / d;
    else
        h = 1.0f - (r - g) / d;
    if (h >= 6.0f)
        h -= 6.0f;
    hue = h * 60.0f;
    saturation = luminance <= 0.5f ? d / (mx + mn) : d / (2.0f - mx - mn);
}

namespace
{

float hueChannel(float p, float q, float t)
{
    if (t < 0.0f)
        t += 1.0f;
    else if (t > 1.0f)
        t -= 1.0f;
    if (6.0f * t < 1.0f)
        return p + (q - p) * 6.0f * t;
    if (2.0f * t < 1.0f)
        return q;
    if (3.0f * t < 2.0f)
        return p + (q - p) * 6.0f * (2.0f / 3.0f - t);
    return p;
}

uint32_t channelByte(float value)
{
    // A saturation or luminance scaled past 100 percent can push a channel above 1, so the value
    // is clamped. The cast truncates: 0.5 gives 127, not 128.
    const float scaled = std::min(255.0f, std::max(0.0f, value * 255.0f));
    return static_cast<uint32_t>(scaled);
}

} // namespace

uint32_t HslToColor(float hue, float saturation, float luminance)
{
    const float q =
        luminance < 0.5f ? luminance * (1.0f + saturation) : luminance + saturation - luminance * saturation;
    const float p = 2.0f * luminance - q;
    const float t = hue / 360.0f;
    // Red sits a third of the circle ahead of the hue and blue a third behind. For hue 0, l 0.5
    // and s 1 (q 1, p 0), red reads q and gives 255, while green and blue give 0.
    const uint32_t r = channelByte(hueChannel(p, q, t + 1.0f / 3.0f));
    const uint32_t g = channelByte(hueChannel(p, q, t));
    const uint32_t b = channelByte(hueChannel(p, q, t - 1.0f / 3.0f));
    return r | g << 8 | b << 16;
}

uint32_t AdjustColorHsl(uint32_t color, short hue, short saturation, short luminance)
{
    if (hue == 180 && saturation == 100 && luminance == 100)
        return color;
    float h, s, l;
    ColorToHsl(color, h, s, l);
    h += static_cast<float>(hue - 180);
    // For example, hue 0 on pure red gives -180, which becomes 180.
    if (h <= 0.0f)
        h += 360.0f;
    s = s * saturation / 100.0f;
    l = l * luminance / 100.0f;
    return HslToColor(h, s, l) | (color & 0xFF000000u);
}

} // namespace SkinUI
