#pragma once

#include <cstdint>

// One row of 24-bit pixels (blue, green, red) into gray levels, weighing
// them 117/1024, 601/1024 and 306/1024 and truncating. Uses SSSE3 where the
// processor has it.
void PxGrayRow(const uint8_t* bgr, uint8_t* gray, uint32_t width);

// The same without SSSE3 (what PxGrayRow does on older processors).
void PxGrayRowPortable(const uint8_t* bgr, uint8_t* gray, uint32_t width);
