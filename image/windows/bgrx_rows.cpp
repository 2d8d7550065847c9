#include "image/windows/bgrx_rows.h"

#include <cstring>

#include "image/core/px_cpu_features.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the row packer reads pixels as little-endian words");

namespace
{

void packTail(const uint8_t* bgrx, uint8_t* bgr, uint32_t count)
{
    for (uint32_t x = 0; x < count; ++x, bgrx += 4, bgr += 3) {
        bgr[0] = bgrx[0];
        bgr[1] = bgrx[1];
        bgr[2] = bgrx[2];
    }
}

#ifdef PX_HAVE_SSSE3_PATH
// One byte shuffle turns 4 pixels into 12 bytes. Each 16-byte store runs 4
// bytes past its pixels (the next store overwrites them), so the last pixels
// of a row, where that would leave the row, go through packTail.
__attribute__((target("ssse3"))) void packSsse3(const uint8_t* bgrx, uint8_t* bgr, uint32_t width)
{
    const __m128i dropFourthBytes = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    uint32_t x = 0;
    for (; x + 6 <= width; x += 4, bgrx += 16, bgr += 12) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bgrx));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bgr), _mm_shuffle_epi8(pixels, dropFourthBytes));
    }
    packTail(bgrx, bgr, width - x);
}
#endif

} // namespace

void PxPackBgrxRowPortable(const uint8_t* bgrx, uint8_t* bgr, uint32_t width)
{
    // 4 pixels as two 64-bit words in, 12 bytes as a 64-bit and a 32-bit word out.
    uint32_t x = 0;
    for (; x + 4 <= width; x += 4, bgrx += 16, bgr += 12) {
        uint64_t first, second;
        std::memcpy(&first, bgrx, 8);
        std::memcpy(&second, bgrx + 8, 8);
        const uint64_t low = (first & 0xFFFFFF) | (first >> 8 & 0xFFFFFF000000) | second << 48;
        const auto high = static_cast<uint32_t>((second >> 16 & 0xFF) | (second >> 24 & 0xFFFFFF00));
        std::memcpy(bgr, &low, 8);
        std::memcpy(bgr + 8, &high, 4);
    }
    packTail(bgrx, bgr, width - x);
}

void PxPackBgrxRow(const uint8_t* bgrx, uint8_t* bgr, uint32_t width)
{
#ifdef PX_HAVE_SSSE3_PATH
    if (PxCpuHasSsse3()) {
        packSsse3(bgrx, bgr, width);
        return;
    }
#endif
    PxPackBgrxRowPortable(bgrx, bgr, width);
}
