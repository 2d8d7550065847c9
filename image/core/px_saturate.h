#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Float-to-integer conversions that cannot overflow: out-of-range values
// saturate at the int32 limits, NaN gives 0. Callers that must refuse NaN
// test std::isnan first.

// Truncation toward zero, as a C cast does for values in range.
inline int32_t PxTruncToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

inline int32_t PxFloorToInt(double value)
{
    return PxTruncToInt(std::floor(value));
}
