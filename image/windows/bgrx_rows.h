#pragma once

#include <cstdint>

// Packs a row of 32-bit pixels (blue, green, red, unused) into 24-bit pixels
// (blue, green, red): the screen's format into the image's. Writes exactly
// 3 * width bytes. Uses SSSE3 where the processor has it.
void PxPackBgrxRow(const uint8_t* bgrx, uint8_t* bgr, uint32_t width);

// The same without SSSE3 (what PxPackBgrxRow does on older processors).
void PxPackBgrxRowPortable(const uint8_t* bgrx, uint8_t* bgr, uint32_t width);
