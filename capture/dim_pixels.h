#pragma once

// The selection window's dimming of the frozen desktop, on 32-bit pixels in
// memory: black at alpha 0x78 over every pixel, each of its four bytes
// becoming (c * 135 + 127) / 255, as GDI+ rounds that fill. Portable; SSE2
// where the compiler targets it.

#include <cstddef>
#include <cstdint>

namespace capture
{

void DimPixels(const uint32_t* from, uint32_t* to, size_t count);

// One byte of it.
inline uint8_t DimByte(uint32_t c)
{
    return static_cast<uint8_t>((c * 135 + 127) / 255);
}

} // namespace capture
