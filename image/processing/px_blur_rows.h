#pragma once

// The Gaussian blur's weighted sums of whole lines: for every position j of
// n, sum = 0 + lines[0][j] x weights[0] + lines[1][j] x weights[1] + ...,
// each product and sum in single precision in that order (the products
// table's arithmetic), optionally divided by a scale, then rounded as
// PxRoundToByte. The same bytes on every vector path: AVX2 where the
// processor has it (without FMA), SSE2 otherwise.
//
// What the blur's lines and kernel guarantee, and the AVX2 path relies on:
// the line values are whole numbers 0..255 and the weights are non-negative
// with a sum within 1 + count x 2^-24 (a normalised kernel), the scale being
// the sum of the weights used. Every sum then lies in 0 .. 255 (1 + (2 count
// + 3) 2^-24), below 255.5 for up to 4096 lines, where PxRoundToByte's
// clamps change nothing; with more lines the clamps are applied.
#include <cstddef>
#include <cstdint>

// trunc(value + 0.5) clamped to 0..255, in single precision; NaN gives 0.
inline uint8_t PxRoundToByte(float value)
{
    float v = value + 0.5f;
    v = v > 0.0f ? v : 0.0f;
    v = v < 255.0f ? v : 255.0f;
    return static_cast<uint8_t>(static_cast<int32_t>(v));
}

struct PxWeightedLines {
    const float* const* lines;
    const float* weights;
    int32_t count;
    const float* scale; // divides every sum when not null
};

// The rounded sums as bytes, or as floats holding the same whole values.
void PxSumLinesToBytes(const PxWeightedLines& sums, size_t n, uint8_t* out);
void PxSumLinesToWholes(const PxWeightedLines& sums, size_t n, float* out);

// out[i] = in[i] as floats (exact).
void PxBytesToFloats(const uint8_t* in, float* out, size_t n);

// Asks the processor to bring n bytes into the cache ahead of their use.
void PxPrefetchLine(const uint8_t* line, size_t n);
