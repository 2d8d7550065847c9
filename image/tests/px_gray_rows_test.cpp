#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "image/processing/px_gray_rows.h"

namespace
{

// Random pixels (and the extremes) at every width up to a few vector steps:
// the vector path gives each pixel's weighted sum, and no byte past the row.
TEST(GrayRows, EveryWidthGivesEachPixelsLevel)
{
    std::mt19937 random(5);
    for (uint32_t width = 0; width <= 53; ++width) {
        std::vector<uint8_t> bgr(3 * width);
        for (auto& byte : bgr)
            byte = static_cast<uint8_t>(width % 3 == 0 ? 255 : random());
        std::vector<uint8_t> expected(width + 1, 0xEE);
        for (uint32_t x = 0; x < width; ++x)
            expected[x] = static_cast<uint8_t>((117 * bgr[3 * x] + 601 * bgr[3 * x + 1] + 306 * bgr[3 * x + 2]) >> 10);
        for (auto convert : {PxGrayRow, PxGrayRowPortable}) {
            std::vector<uint8_t> gray(width + 1, 0xEE);
            convert(bgr.data(), gray.data(), width);
            EXPECT_EQ(gray, expected) << "width " << width << (convert == PxGrayRow ? "" : ", portable");
        }
    }
}

} // namespace
