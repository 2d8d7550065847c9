// Numbers as skins write them, read the way the C library's wcstol/wcstoul
// read them on Windows (32-bit long): leading blanks skipped, an optional
// sign, digits while they last, and a value out of range saturated. Portable,
// so the native tree reads skins exactly as the Windows builds do.
#pragma once

#include <cstdint>

namespace SkinUI
{

// Decimal; *end (when given) points behind the last digit read, or at text when there was none.
int32_t ReadSkinDecimal(const wchar_t* text, const wchar_t** end = nullptr);
// Hexadecimal as a signed 32-bit value: 80000000 and more read as 7FFFFFFF.
int32_t ReadSkinSignedHex(const wchar_t* text, const wchar_t** end = nullptr);
// A colour: one optional leading number sign, then hexadecimal as an unsigned
// 32-bit value (more than eight digits read as FFFFFFFF).
uint32_t ReadSkinColor(const wchar_t* text);

} // namespace SkinUI
