#pragma once

#include <cstdint>

// Colour-space numbers of the processing operations. A non-RGB colour keeps
// its first component in the red byte, the second in the green byte and the
// third in the blue byte of an RGBQUAD.
enum PxColorSpace : int32_t {
    ColorSpaceRgb = 0,
    ColorSpaceHsl = 1, // hue 0..255 for a full turn, saturation, lightness
    ColorSpaceYuv = 2, // Y, U + 128, V + 128
    ColorSpaceYiq = 3, // Y, I + 128, Q + 128
    ColorSpaceXyz = 4,
};

// How PxImage::MixWith combines this image's pixel d with the other's s.
enum PxMixOp : int32_t {
    MixAdd = 0,             // min(255, d + s)
    MixAnd = 1,             // d AND s
    MixXor = 2,             // d XOR s
    MixOr = 3,              // d OR s
    MixMask = 4,            // d where s is not black, else the transparent colour
    MixIntoTransparent = 5, // s where this image is transparent
    MixOpaqueSource = 6,    // s where the other image is not transparent
    MixSubtract = 7,        // max(0, d - s)
    MixBackgroundBlend = 8, // s blended in where d is near the transparent colour
    MixAlphaBlend = 9,      // s over d by the other image's alpha
    MixAverage = 10,        // (d + s) / 2
};
