#pragma once

// Rows of 24-bit pixels converted in place from RGB to YUV or HSL, eight
// pixels at a time in AVX2 lanes, with integer arithmetic that gives exactly
// PxImage::RgbToYuv's and PxImage::RgbToHsl's bytes for every colour. Each
// returns the number of pixels it converted from the start of the row (0
// without AVX2); the caller converts the rest one by one.
#include <cstdint>

int32_t PxRowRgbToYuv(uint8_t* bgr, int32_t width);
int32_t PxRowRgbToHsl(uint8_t* bgr, int32_t width);
