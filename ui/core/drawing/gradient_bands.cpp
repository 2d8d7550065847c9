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
        // In 64 bits: a span wider than INT_MAX overflows int. Every offset
        // lies in 0..length, so both edges lie in [start, end] and fit.
        const int64_t bandStart = end - (((i + 1) * length) >> shift);
        const int64_t bandEnd = end - ((i * length) >> shift);
        if (bandEnd > bandStart)
            bands.push_back(GradientBand{static_cast<int>(bandStart), static_cast<int>(bandEnd), color});
    }
}

} // namespace SkinUI
