#pragma once

#include <cstddef>
#include <cstdint>

// PxBilinearAt over whole rows: a resize reads the same pixel pairs of a
// source row for every destination row that lands between it and the next,
// so the pairs are gathered once per source row into plain byte lanes
// (3 per column) and the weighted sum then runs lane by lane.

// For columns [0, count) whose base pixels start at byte offsets[x] of the
// row (the pixel and its right neighbour inside the row, the offsets
// rising): left[3x + c] = row[offsets[x] + c] and right[3x + c] =
// row[offsets[x] + 3 + c]. `readable` is how many bytes from `row` may be
// read; left and right take 3 * count + 1 bytes.
void PxGatherBilinearPairs(const uint8_t* row, size_t readable, const uint32_t* offsets, int32_t count, uint8_t* left,
                           uint8_t* right);

// PxBilinearAt's 8-bit weights and sum for every lane: `steps` holds each
// lane's horizontal step (0..255), `fy` the row's; left0/right0 are the
// gathered pairs of the lower row, left1/right1 of the upper one.
void PxMixBilinearLanes(const uint8_t* left0, const uint8_t* right0, const uint8_t* left1, const uint8_t* right1,
                        const uint16_t* steps, int32_t fy, uint8_t* out, size_t lanes);
