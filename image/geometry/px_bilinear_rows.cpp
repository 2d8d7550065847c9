#include "image/geometry/px_bilinear_rows.h"

#include <cstring>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the pair gatherer reads pixels as little-endian words");

void PxGatherBilinearPairs(const uint8_t* row, size_t readable, const uint32_t* offsets, int32_t count, uint8_t* left,
                           uint8_t* right)
{
    // The columns whose 8 bytes from the base lie inside: a leading run,
    // as the offsets rise.
    int32_t words = count;
    while (words > 0 && offsets[words - 1] + size_t{8} > readable)
        --words;
    for (int32_t x = 0; x < words; ++x, left += 3, right += 3) {
        // One word holds both pixels; each 4-byte store runs a byte into the
        // next column, which that column overwrites (the buffers have the
        // spare byte for the last one).
        uint64_t both = 0;
        memcpy(&both, row + offsets[x], 8);
        const auto first = static_cast<uint32_t>(both);
        const auto second = static_cast<uint32_t>(both >> 24);
        memcpy(left, &first, 4);
        memcpy(right, &second, 4);
    }
    for (int32_t x = words; x < count; ++x, left += 3, right += 3) {
        memcpy(left, row + offsets[x], 3);
        memcpy(right, row + offsets[x] + 3, 3);
    }
}

void PxMixBilinearLanes(const uint8_t* left0, const uint8_t* right0, const uint8_t* left1, const uint8_t* right1,
                        const uint16_t* steps, int32_t fy, uint8_t* out, size_t lanes)
{
    // Steps are below 256, so every weight is at most 256 and the weighted
    // sum at most 256 * 255: the same integers as PxBilinearAt's 32-bit
    // sums, held in 16-bit lanes (eight to an SSE2 register).
    const auto v = static_cast<uint16_t>(fy);
    for (size_t i = 0; i < lanes; ++i) {
        const uint16_t u = steps[i];
        const auto w11 = static_cast<uint16_t>(static_cast<uint16_t>(u * v) >> 8);
        const auto w10 = static_cast<uint16_t>(u - w11);
        const auto w01 = static_cast<uint16_t>(v - w11);
        const auto w00 = static_cast<uint16_t>(256 - u - v + w11);
        const auto sum = static_cast<uint16_t>(w00 * left0[i] + w10 * right0[i] + w01 * left1[i] + w11 * right1[i]);
        out[i] = static_cast<uint8_t>(sum >> 8);
    }
}
