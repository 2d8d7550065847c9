/*
 * Reads skin numbers without the C library: readSigned skips blanks and one sign, readMagnitude
 * adds up digits with saturation, and the public readers choose the base and the limit.
 */
#include "ui/core/skin/skin_number_text.h"

namespace SkinUI
{

namespace
{

int digitValue(wchar_t c, int base)
{
    int v = -1;
    if (c >= L'0' && c <= L'9')
        v = c - L'0';
    else if (c >= L'a' && c <= L'z')
        v = c - L'a' + 10;
    else if (c >= L'A' && c <= L'Z')
        v = c - L'A' + 10;
    // Letters give 10 to 35, so 'f' counts as a digit only in base 16 and above.
    return v < base ? v : -1;
}

bool isBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\v' || c == L'\f';
}

// The magnitude of the digits at p, saturated at limit; negative when there are none.
// A "0x" prefix is taken in base 16, as strtol takes it.
int64_t readMagnitude(const wchar_t*& p, int base, int64_t limit)
{
    // The prefix is taken only when a hex digit follows it, so "0x" alone reads as 0 and stops at
    // the 'x'.
    if (base == 16 && p[0] == L'0' && (p[1] == L'x' || p[1] == L'X') && digitValue(p[2], 16) >= 0)
        p += 2;
    if (digitValue(*p, base) < 0)
        return -1;
    int64_t value = 0;
    for (int d; (d = digitValue(*p, base)) >= 0; ++p) {
        value = value * base + d;
        // Clamping at each step keeps value at most limit, so value * base + d stays far inside
        // the int64 range.
        if (value > limit)
            value = limit;
    }
    return value;
}

int32_t readSigned(const wchar_t* text, const wchar_t** end, int base)
{
    const wchar_t* p = text;
    while (isBlank(*p))
        ++p;
    bool negative = false;
    if (*p == L'+' || *p == L'-')
        negative = *p++ == L'-';
    // A negative number gets a limit one larger, so "-2147483648" reads exactly; "-3000000000"
    // reads as -2147483648 and "3000000000" reads as 2147483647.
    const int64_t magnitude = readMagnitude(p, base, negative ? 0x80000000LL : 0x7FFFFFFFLL);
    if (end != nullptr)
        *end = magnitude < 0 ? text : p;
    if (magnitude < 0)
        return 0;
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

} // namespace

int32_t ReadSkinDecimal(const wchar_t* text, const wchar_t** end)
{
    return readSigned(text, end, 10);
}

int32_t ReadSkinSignedHex(const wchar_t* text, const wchar_t** end)
{
    return readSigned(text, end, 16);
}

uint32_t ReadSkinColor(const wchar_t* text)
{
    const wchar_t* p = text;
    if (*p == L'#')
        ++p;
    // The '#' must come first, and blanks may follow it.
    while (isBlank(*p))
        ++p;
    bool negative = false;
    if (*p == L'+' || *p == L'-')
        negative = *p++ == L'-';
    // Example: "-1" gives a magnitude of 1 and returns 0xFFFFFFFF; "-FFFFFFFFF" saturates at
    // 0xFFFFFFFF, which the sign leaves as it is.
    const int64_t magnitude = readMagnitude(p, 16, 0xFFFFFFFFLL);
    if (magnitude < 0)
        return 0;
    const uint32_t value = static_cast<uint32_t>(magnitude);
    // wcstoul negates in unsigned arithmetic unless the value overflowed.
    return negative && value != 0xFFFFFFFFu ? 0u - value : value;
}

} // namespace SkinUI
