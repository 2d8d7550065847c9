#pragma once

// Interleaved channel bytes of an image for the window filters: the image's
// own rows for 8-bit gray (one byte per pixel) and 24-bit images (blue,
// green, red), else a buffer of the palette colours (blue, green, red per
// pixel). Writing back goes through PxWriteChannelPixel, which keeps raw
// rows raw and maps colours of paletted images to their nearest index.
#include <cstdint>
#include <memory>
#include <new>

#include "image/core/px_image.h"

struct PxChannelRows {
    const uint8_t* base = nullptr; // stored row 0
    size_t stride = 0;             // bytes from one stored row to the next
    int32_t width = 0;
    int32_t height = 0;
    int32_t bytesPerPixel = 0; // 1 or 3
    bool raw = false;          // base points into the image's own rows
    std::unique_ptr<uint8_t[]> owned;

    const uint8_t* Row(int32_t y) const { return base + static_cast<size_t>(y) * stride; }
};

// False when a colour buffer is needed and cannot be allocated.
bool PxReadChannelRows(const PxImage& image, PxChannelRows& rows);

// Writes pixel x of a channel row (bytesPerPixel bytes) into the target, an
// image of the source's format.
void PxWriteChannelPixel(PxImage& target, const PxChannelRows& layout, int32_t x, int32_t y, const uint8_t* bytes);

// A buffer of n elements, or null; sizes beyond the address space are null.
template <typename T> std::unique_ptr<T[]> PxAllocate(uint64_t n)
{
    if (n == 0 || n > SIZE_MAX / sizeof(T))
        return nullptr;
    return std::unique_ptr<T[]>(new (std::nothrow) T[static_cast<size_t>(n)]);
}
