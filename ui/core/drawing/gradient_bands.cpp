#include "ui/core/drawing/gradient_bands.h"

namespace SkinUI
{

int GradientBandCount(int steps)
{
    int n = 2;
    while (n < 64 && n * 2 <= steps)
        n *= 2;
    return n;
}

void PlanGradientBands(int start, int end, uint32_t color1, uint32_t color2, int steps,
                       std::vector<GradientBand>& bands)
{
    const int n = GradientBandCount(steps);
    int shift = 0;
    while ((1 << shift) < n)
        ++shift;
    const int64_t length = int64_t{end} - start;
    for (int i = 0; i < n; ++i) {
        uint32_t color = 0;
        for (int byte = 0; byte < 3; ++byte) {
            const uint32_t c1 = (color1 >> (8 * byte)) & 0xFF;
            const uint32_t c2 = (color2 >> (8 * byte)) & 0xFF;
            color |= (((n - i) * c2 + i * c1) >> shift) << (8 * byte);
        }
        const int bandStart = end - static_cast<int>(((i + 1) * length) >> shift);
        const int bandEnd = end - static_cast<int>((i * length) >> shift);
        if (bandEnd > bandStart)
            bands.push_back(GradientBand{bandStart, bandEnd, color});
    }
}

} // namespace SkinUI
