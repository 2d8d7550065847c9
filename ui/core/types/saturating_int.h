// Integer arithmetic on skin numbers. A skin can write any number 32 bits
// hold ("dest='2147483647,0,10,10'", "height='-2147483648'"), so sums,
// differences and scaled values of skin numbers and the rectangles made from
// them are computed in 64 bits and saturated at the int32 limits: a hostile
// skin gets an absurd rectangle, never an overflow. Portable.
#pragma once

#include <cstdint>

namespace SkinUI
{

inline int32_t SatInt(int64_t value)
{
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int32_t>(value);
}

inline int32_t SatAdd(int64_t a, int64_t b)
{
    return SatInt(a + b);
}

inline int32_t SatSub(int64_t a, int64_t b)
{
    return SatInt(a - b);
}

// a * b / divisor, truncated toward zero; 0 for a divisor of 0. The product
// must fit in 64 bits: factors of 32 bits and one of 33 do.
inline int32_t SatMulDiv(int64_t a, int64_t b, int64_t divisor)
{
    return divisor == 0 ? 0 : SatInt(a * b / divisor);
}

// A measured or scaled real number as a coordinate: truncated toward zero and
// held at the int32 limits (NaN reads as 0).
inline int32_t SatFromReal(double value)
{
    if (!(value == value))
        return 0;
    return value >= INT32_MAX ? INT32_MAX : value <= INT32_MIN ? INT32_MIN : static_cast<int32_t>(value);
}

} // namespace SkinUI
