#pragma once

// UTF-8 to and from wchar_t text where wchar_t holds whole code points (the
// native builds; Windows converts with its own calls). Invalid input becomes
// U+FFFD; both stop at the first NUL.

#include <string>

std::string utf8FromCodePoints(const wchar_t* text);
std::wstring codePointsFromUtf8(const char* text);
