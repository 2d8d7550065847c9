#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "image/windows/bgrx_rows.h"

namespace
{

// Every width up to a few vector steps past the shortest one, so each way a
// row can end is met; the byte after the row must stay untouched.
TEST(BgrxRows, PackEveryWidthExactlyAndNoFurther)
{
    for (auto pack : {PxPackBgrxRow, PxPackBgrxRowPortable}) {
        for (uint32_t width = 0; width <= 37; ++width) {
            std::vector<uint8_t> bgrx(4 * width);
            std::vector<uint8_t> expected;
            for (uint32_t x = 0; x < width; ++x) {
                for (uint32_t c = 0; c < 4; ++c)
                    bgrx[4 * x + c] = static_cast<uint8_t>(x * 29 + c * 83 + 7);
                expected.insert(expected.end(), bgrx.begin() + 4 * x, bgrx.begin() + 4 * x + 3);
            }
            expected.push_back(0xEE);
            std::vector<uint8_t> bgr(3 * width + 1, 0xEE);
            pack(bgrx.data(), bgr.data(), width);
            EXPECT_EQ(bgr, expected) << "width " << width << (pack == PxPackBgrxRow ? "" : ", portable");
        }
    }
}

} // namespace
