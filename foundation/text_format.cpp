/*
 * Formats printf-style text into fixed-size buffers and turns it into strings. The two
 * FormatIntoBuffer forms zero the buffer, let the count-limited formatter write at most count
 * characters, and force the last element to NUL. The string forms use a kFormatBufferChars buffer,
 * so longer output is cut rather than lost. The variadic forms start the va_list, pass it on once
 * and end it.
 */
#include "foundation/text_format.h"

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <vector>

// _vsnprintf / _vsnwprintf are msvcrt's count-limited printf: Windows
// semantics for %s, -1 and no terminator when the output does not fit.

size_t FormatIntoBuffer(char* buffer, size_t count, const char* format, va_list args)
{
    // With no room at all there is nowhere to write even a terminator, so the result is length 0.
    if (buffer == nullptr || count == 0) {
        return 0;
    }
    // Zero filling leaves an empty text when the format is null, and fills the rest after shorter
    // output.
    std::memset(buffer, 0, count);
    if (format != nullptr) {
        _vsnprintf(buffer, count, format, args);
    }
    // Output that fills all count elements has no terminator, so the last element is overwritten:
    // with count 8, "0123456789" leaves "0123456" and returns 7.
    buffer[count - 1] = '\0';
    return std::strlen(buffer);
}

size_t FormatIntoBufferW(wchar_t* buffer, size_t count, const wchar_t* format, va_list args)
{
    if (buffer == nullptr || count == 0) {
        return 0;
    }
    std::wmemset(buffer, 0, count);
    if (format != nullptr) {
        _vsnwprintf(buffer, count, format, args);
    }
    buffer[count - 1] = L'\0';
    return std::wcslen(buffer);
}

std::string FormatCStringV(const char* format, va_list args)
{
    // The result holds at most kFormatBufferChars - 1 characters.
    std::vector<char> buffer(kFormatBufferChars);
    size_t n = FormatIntoBuffer(buffer.data(), buffer.size(), format, args);
    return std::string(buffer.data(), n);
}

std::wstring FormatWCStringV(const wchar_t* format, va_list args)
{
    std::vector<wchar_t> buffer(kFormatBufferChars);
    size_t n = FormatIntoBufferW(buffer.data(), buffer.size(), format, args);
    return std::wstring(buffer.data(), n);
}

std::string FormatCString(const char* format, ...)
{
    va_list args;
    // args is handed on only once, so it need not be copied.
    va_start(args, format);
    std::string result = FormatCStringV(format, args);
    va_end(args);
    return result;
}

std::wstring FormatWCString(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    std::wstring result = FormatWCStringV(format, args);
    va_end(args);
    return result;
}
