#pragma once

#include <cstdint>

// The bilinear arithmetic of the samplers in 8-bit fixed point, shared by the
// point sampler and the row loops of the resizers so both give the same bytes.

// The fraction t (0 <= t < 1) in 1/256.
inline int32_t PxBilinearStep(float t)
{
    return static_cast<int32_t>(t * 256.0f);
}

// One channel from the four neighbours: (x, y), (x + 1, y), (x, y + 1),
// (x + 1, y + 1). The four weights sum to exactly 256.
inline uint8_t PxBilinearMix(int32_t fx, int32_t fy, uint8_t c00, uint8_t c10, uint8_t c01, uint8_t c11)
{
    const int32_t w11 = (fx * fy) >> 8;
    const int32_t w10 = fx - w11;
    const int32_t w01 = fy - w11;
    const int32_t w00 = 256 - fx - fy + w11;
    return static_cast<uint8_t>((w00 * c00 + w10 * c10 + w01 * c01 + w11 * c11) >> 8);
}
