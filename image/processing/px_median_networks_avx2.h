#pragma once

// The AVX2 paths of the median networks (px_median_networks.h), for
// processors that have AVX2; each does whole blocks of 32 bytes or 8 keys
// and returns the first column it did not reach.
#include <cstdint>

int32_t PxMedianOf9BytesAvx2(const uint8_t* const rows[3], uint8_t* out, int32_t first, int32_t last);
int32_t PxMedianOf25BytesAvx2(const uint8_t* const rows[5], uint8_t* out, int32_t first, int32_t last);
int32_t PxMedianOf9KeysAvx2(const int32_t* const rows[3], int32_t* out, int32_t first, int32_t last);
int32_t PxMedianOf25KeysAvx2(const int32_t* const rows[5], int32_t* out, int32_t first, int32_t last);

// Blocks shorter than these are left to the SSE2 paths.
constexpr int32_t kPxAvx2ByteLanes = 32;
constexpr int32_t kPxAvx2KeyLanes = 8;
