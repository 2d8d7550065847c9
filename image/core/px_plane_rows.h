#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

// Helpers for the alpha and selection planes: width x height bytes, one per
// pixel, in stored-row order without padding.

inline size_t PxPlaneBytes(int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0)
        return 0;
    return static_cast<size_t>(width) * static_cast<size_t>(height);
}

// Swaps row i with row height - 1 - i through one row buffer; the middle row
// of an odd height stays. False when the buffer cannot be allocated.
inline bool PxSwapRowsTopToBottom(uint8_t* rows, size_t rowBytes, int32_t height)
{
    auto* spare = static_cast<uint8_t*>(malloc(rowBytes != 0 ? rowBytes : 1));
    if (spare == nullptr)
        return false;
    for (int32_t i = 0; i < height / 2; ++i) {
        uint8_t* low = rows + static_cast<size_t>(i) * rowBytes;
        uint8_t* high = rows + static_cast<size_t>(height - 1 - i) * rowBytes;
        memcpy(spare, low, rowBytes);
        memcpy(low, high, rowBytes);
        memcpy(high, spare, rowBytes);
    }
    free(spare);
    return true;
}

// A new plane holding every row of `plane` reversed; null when memory runs out.
inline uint8_t* PxMirrorPlaneRows(const uint8_t* plane, int32_t width, int32_t height)
{
    const size_t bytes = PxPlaneBytes(width, height);
    auto* mirrored = static_cast<uint8_t*>(malloc(bytes != 0 ? bytes : 1));
    if (mirrored == nullptr)
        return nullptr;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* from = plane + static_cast<size_t>(y) * width;
        uint8_t* to = mirrored + static_cast<size_t>(y) * width;
        for (int32_t x = 0; x < width; ++x)
            to[x] = from[width - 1 - x];
    }
    return mirrored;
}
