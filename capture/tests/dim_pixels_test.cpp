/*
 * Checks DimPixels byte by byte against b * 135 / 255 rounded to nearest, and checks that pixels
 * past the count keep their marker value.
 */
#include "capture/dim_pixels.h"

#include <gtest/gtest.h>

#include <vector>

using namespace capture;

namespace
{

// Every byte value in every lane, through the vector loop and its tail alike.
TEST(DimPixels, EveryByteRoundsAsTheFillDoes)
{
    std::vector<uint32_t> from;
    for (uint32_t v = 0; v < 256; ++v)
        from.push_back(v | (255 - v) << 8 | (v * 7 & 255) << 16 | v << 24);
    for (size_t count : {from.size(), size_t{3}, size_t{5}, size_t{0}}) {
        std::vector<uint32_t> to(from.size(), 0xDEADBEEF);
        DimPixels(from.data(), to.data(), count);
        for (size_t i = 0; i < from.size(); ++i) {
            uint32_t want = 0xDEADBEEF;
            if (i < count) {
                want = 0;
                for (int shift = 0; shift < 32; shift += 8)
                    want |= uint32_t((from[i] >> shift & 255) * 135 + 127) / 255 << shift;
            }
            ASSERT_EQ(to[i], want) << "pixel " << i << " of " << count;
        }
    }
    // For example, 255 gives (34425 + 127) / 255 = 135, and 2 gives 397 / 255 = 1.
    EXPECT_EQ(DimByte(255), 135);
    EXPECT_EQ(DimByte(1), 1);
    EXPECT_EQ(DimByte(2), 1);
}

} // namespace
