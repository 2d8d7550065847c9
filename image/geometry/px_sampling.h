#pragma once

#include <cstdint>

// What reading a pixel outside the image gives (PxImage::GetEdgePixelColor).
// Values not listed behave as EDGE_NONE.
enum PxEdgeMode : int32_t {
    EDGE_NONE = 0,        // the replacement colour
    EDGE_COLOR = 1,       // the replacement colour
    EDGE_BACKGROUND = 2,  // the transparent palette entry or colour, else the replacement
    EDGE_TRANSPARENT = 3, // the replacement with alpha 0 when there is an alpha plane
    EDGE_WRAP = 4,        // tiles the image
    EDGE_REPEAT = 5,      // repeats the edge pixels
    EDGE_MIRROR = 6,      // reflects at the edges
};

// How PxImage::SampleColor weighs the pixels around a fractional position.
// Values not listed sample as SAMPLE_BILINEAR.
enum PxSampleMethod : int32_t {
    SAMPLE_NEAREST = 1,
    SAMPLE_BILINEAR = 2,
    SAMPLE_CUBIC_SPLINE = 3,
    SAMPLE_CUBIC_SHARP = 4,
    SAMPLE_CUBIC_KEYS = 5,
    SAMPLE_LANCZOS = 6,
    SAMPLE_BOX = 7,
    SAMPLE_HERMITE = 8,
    SAMPLE_DAMPED_HERMITE = 9,
    SAMPLE_SINC = 10,
    SAMPLE_BLACKMAN = 11,
    SAMPLE_JINC = 12,
    SAMPLE_GAUSSIAN = 13,
    SAMPLE_QUADRATIC_SPLINE = 14,
    SAMPLE_MITCHELL = 15,
    SAMPLE_CATMULL_ROM = 16,
    SAMPLE_HANNING = 17,
    SAMPLE_PARABOLA = 18,
};
