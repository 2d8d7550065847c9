// Conversions between UTF-16 and multi-byte code pages.
// Code page 65001 is UTF-8, 0 the system's ANSI code page. Every conversion
// stops at the input's first NUL; a text that cannot be converted gives an
// empty result. Windows only.
#pragma once

#include <string>

std::string ConvertCodePage(std::string text, unsigned int sourceCodePage, unsigned int targetCodePage);
std::string WStringToString(std::wstring text, unsigned int codePage);
// A null pointer gives "".
std::string WCharToString(const wchar_t* text, unsigned int codePage);
std::wstring StringToWString(std::string text, unsigned int codePage);
// A null pointer gives an empty text.
std::wstring CharToWString(const char* text, unsigned int codePage);

// new[] buffers holding the converted text and its terminator; the caller
// frees them with delete[]. A null or unconvertible input gives an empty,
// terminated text (never an unterminated buffer, never null).
char* wideToUtf8Buffer(const wchar_t* text);
wchar_t* utf8ToWideBuffer(const char* text);
