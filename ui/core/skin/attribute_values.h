// Reading skin attribute values: lists of decimal numbers, ARGB colours,
// booleans and attribute lists. Free of Windows types.
#pragma once

#include <cstdint>
#include <functional>

namespace SkinUI
{

// Reads up to `count` decimal numbers, each followed by exactly one separator
// character. A value that ends early stops there: the missing numbers read as 0
// (never a read past the terminator). Answers how many numbers had digits.
int ReadIntList(const wchar_t* value, int* out, int count);

// An ARGB colour in hexadecimal after one optional '#'. With skipBlanks the
// characters up to 32 before it are skipped first.
uint32_t ReadColor(const wchar_t* value, bool skipBlanks);

// Skin booleans: only the exact text "true" is true.
bool IsTrueText(const wchar_t* value);

// Walks an attribute list (name="value" pairs separated by exactly one blank)
// and calls `apply` for each pair; the first malformed pair ends the walk.
using AttributeFn = std::function<void(const wchar_t* name, const wchar_t* value)>;
void ForEachAttribute(const wchar_t* list, const AttributeFn& apply);

} // namespace SkinUI
