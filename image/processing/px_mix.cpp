// Mixing: combining this image with another pixel by pixel at an offset by
// one of eleven operations (PxMixOp), and painting one image over another.
// Both work in place, without a working copy, on the pixels selected in both
// images.
//
// Refused silently (the operations have no result): an operation number
// outside 0..10 ends the mix at the first pixel it would change; positions
// outside either image are skipped.
#include <cstdlib>

#include "image/processing/px_processing.h"

namespace
{

// Indices 0, 1 and 2 are blue, green and red; any other index is the alpha byte.
uint8_t Channel(RGBQUAD c, int i)
{
    switch (i) {
    case 0: return c.rgbBlue;
    case 1: return c.rgbGreen;
    case 2: return c.rgbRed;
    default: return c.rgbReserved;
    }
}

void SetChannel(RGBQUAD& c, int i, uint8_t v)
{
    switch (i) {
    case 0: c.rgbBlue = v; break;
    case 1: c.rgbGreen = v; break;
    case 2: c.rgbRed = v; break;
    default: c.rgbReserved = v; break;
    }
}

// One rule on blue, green, red and the alpha byte.
template <typename Rule> RGBQUAD PerChannel(RGBQUAD d, RGBQUAD s, Rule rule)
{
    RGBQUAD out;
    for (int i = 0; i < 4; ++i)
        SetChannel(out, i, static_cast<uint8_t>(rule(Channel(d, i), Channel(s, i))));
    return out;
}

// Blends the source into pixels close to the background colour; each channel
// takes the source's own channel.
RGBQUAD BackgroundBlend(RGBQUAD d, RGBQUAD s, RGBQUAD bg)
{
    // e is the mean absolute distance of the colour channels from the background. For example, d =
    // (100, 100, 100) against bg = (90, 90, 90) gives e = 10, and each channel becomes d × 10/16 +
    // s × 6/16. At e = 0 the source replaces the pixel entirely.
    const int32_t e =
        (std::abs(d.rgbRed - bg.rgbRed) + std::abs(d.rgbGreen - bg.rgbGreen) + std::abs(d.rgbBlue - bg.rgbBlue)) / 3;
    if (e >= 17)
        return d;
    // The alpha byte stays the destination's.
    RGBQUAD out = d;
    for (int i = 0; i < 3; ++i)
        SetChannel(out, i, PxSaturateByte(Channel(d, i) * e / 16.0 + (16 - e) / 16.0 * Channel(s, i)));
    return out;
}

} // namespace

void PxImage::MixWith(PxImage& other, PxMixOp op, int32_t xOffset, int32_t yOffset, bool mixAlpha)
{
    if (dibBlock == nullptr || !other.HasPixels())
        return;
    const auto extent = [](int32_t own, int32_t others, int32_t offset) {
        // The unsigned cast also catches negative offsets. An offset that is negative or past the
        // other image's size leaves this image's own extent. For example, own = 100, others = 80
        // and offset = 30 gives 50.
        if (static_cast<uint32_t>(offset) > static_cast<uint32_t>(others))
            return own;
        return std::min(own, others - offset);
    };
    const int32_t w = extent(header.biWidth, other.GetWidth(), xOffset);
    const int32_t h = extent(header.biHeight, other.GetHeight(), yOffset);
    const bool alphaInEffect = mixAlpha && other.HasAlpha();
    // Alpha is mixed only when it is asked for and the other image has it. A failure to create it
    // stops the mix before any pixel changes.
    if (alphaInEffect && !CreateAlpha())
        return;
    const RGBQUAD bg = GetTransparentColor();

    for (int32_t y = 0; y < h && !PxCancelled(*this); ++y) {
        // Progress is reported against the full height, even when h is smaller.
        PxReportProgress(*this, y, header.biHeight);
        const int64_t sy = static_cast<int64_t>(y) + yOffset;
        for (int32_t x = 0; x < w; ++x) {
            const int64_t sx = static_cast<int64_t>(x) + xOffset;
            if (sx < INT32_MIN || sx > INT32_MAX || sy < INT32_MIN || sy > INT32_MAX)
                continue;
            const auto ox = static_cast<int32_t>(sx);
            const auto oy = static_cast<int32_t>(sy);
            if (!IsSelected(x, y) || !other.IsSelected(ox, oy))
                continue;
            const RGBQUAD d = GetPixelColor(x, y, true);
            const RGBQUAD s = other.GetPixelColor(ox, oy, true);
            RGBQUAD result;
            switch (op) {
            case MixAdd: result = PerChannel(d, s, [](int a, int b) { return std::min(255, a + b); }); break;
            case MixAnd: result = PerChannel(d, s, [](int a, int b) { return a & b; }); break;
            case MixXor: result = PerChannel(d, s, [](int a, int b) { return a ^ b; }); break;
            case MixOr: result = PerChannel(d, s, [](int a, int b) { return a | b; }); break;
            // A source pixel whose colour channels are all zero turns the destination into the
            // background colour; any other source pixel keeps the destination.
            case MixMask: result = (s.rgbRed | s.rgbGreen | s.rgbBlue) != 0 ? d : bg; break;
            case MixIntoTransparent: result = IsTransparentAt(x, y) ? s : d; break;
            case MixOpaqueSource: result = other.IsTransparentAt(ox, oy) ? d : s; break;
            case MixSubtract: result = PerChannel(d, s, [](int a, int b) { return std::max(0, a - b); }); break;
            case MixBackgroundBlend: result = IsTransparentAt(x, y) ? s : BackgroundBlend(d, s, bg); break;
            case MixAlphaBlend: {
                int32_t a;
                if (other.IsTransparentAt(ox, oy)) {
                    result = d;
                    a = 0;
                } else if (other.HasAlpha()) {
                    // The source alpha is scaled by the other image's alpha maximum. For example,
                    // 200 with a maximum of 128 gives 100.
                    a = other.GetAlphaAt(ox, oy) * other.GetAlphaMax() / 255;
                    if (a == 0) {
                        result = d;
                    } else if (a == 255) {
                        result = s;
                    } else {
                        result = d;
                        for (int i = 0; i < 3; ++i)
                            SetChannel(result, i,
                                       static_cast<uint8_t>((Channel(d, i) * (255 - a) + Channel(s, i) * a) / 255));
                    }
                } else {
                    result = s;
                    a = 255;
                }
                if (alphaInEffect)
                    result.rgbReserved = static_cast<uint8_t>(a * d.rgbReserved / 255);
                break;
            }
            case MixAverage: result = PerChannel(d, s, [](int a, int b) { return (a + b) >> 1; }); break;
            default: return;
            }
            // The flag is the same one that decided whether rgbReserved was set above.
            SetPixelColor(x, y, result, alphaInEffect);
        }
    }
}

void PxImage::OverlayImage(PxImage& source, int32_t x0, int32_t y0)
{
    if (dibBlock == nullptr || !source.HasPixels())
        return;
    // Transparent pixels are skipped only when the source has transparency; otherwise every pixel
    // is copied.
    const bool keyed = source.HasTransparency();
    for (int32_t x = 0; x < source.GetWidth(); ++x) {
        for (int32_t y = 0; y < source.GetHeight(); ++y) {
            if (keyed && source.IsTransparentAt(x, y))
                continue;
            const int64_t tx = static_cast<int64_t>(x0) + x;
            const int64_t ty = static_cast<int64_t>(y0) + y;
            // The 64-bit sums keep large offsets from overflowing before the bounds test.
            if (tx < 0 || ty < 0 || tx >= header.biWidth || ty >= header.biHeight)
                continue;
            // The source colour is written with false as the last argument, unlike the mix, which
            // passes its alpha flag.
            SetPixelColor(static_cast<int32_t>(tx), static_cast<int32_t>(ty), source.GetPixelColor(x, y, true), false);
        }
    }
}
