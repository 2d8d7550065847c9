// printf-style formatting into a 4096-character buffer: the
// result is at most 4095 characters; longer output is cut, not dropped.
// Formats follow the Windows printf family: in a wide format %s takes a wide
// string, in a narrow one a narrow string. Windows only.
#pragma once

#include <cstdarg>
#include <string>

const size_t kFormatBufferChars = 4096;

std::string FormatCString(const char* format, ...);
std::wstring FormatWCString(const wchar_t* format, ...);
std::string FormatCStringV(const char* format, va_list args);
std::wstring FormatWCStringV(const wchar_t* format, va_list args);

// The std::string / std::wstring format forms.
template <typename... Args> std::string FormatString(std::string format, Args... args)
{
    return FormatCString(format.c_str(), args...);
}
template <typename... Args> std::wstring FormatWString(std::wstring format, Args... args)
{
    return FormatWCString(format.c_str(), args...);
}

// Formats into buffer (count characters, count >= 1) with the Windows
// count-limited printf; always terminated, cut after count - 1 characters.
// Returns the number of characters in the buffer.
size_t FormatIntoBuffer(char* buffer, size_t count, const char* format, va_list args);
size_t FormatIntoBufferW(wchar_t* buffer, size_t count, const wchar_t* format, va_list args);
