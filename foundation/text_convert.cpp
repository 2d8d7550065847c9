/*
 * Converts text between UTF-16 and any code page through the Windows converters. Each conversion
 * asks first for the needed size, then converts into a zero-filled heap buffer and copies the
 * result into a string. ConvertCodePage chains the two steps through UTF-16. The pointer forms
 * turn null into empty, and the new[]-buffer forms return a one-character empty buffer on any
 * failure.
 */
#include "foundation/text_convert.h"

#include <windows.h>

#include <climits>
#include <cstring>
#include <cwchar>
#include <new>

namespace
{

std::string wideToMultiByte(const wchar_t* text, unsigned int codePage)
{
    // A length of -1 makes the call read up to the NUL and count it in n: for two Chinese
    // characters to UTF-8, n is 7. A failure, for example an unknown code page, returns 0, and the
    // function then returns "".
    int n = WideCharToMultiByte(codePage, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) {
        return std::string();
    }
    // One spare element plus zero filling makes the buffer terminated whatever the second call
    // writes.
    char* buffer = new char[static_cast<size_t>(n) + 1]();
    WideCharToMultiByte(codePage, 0, text, -1, buffer, n, nullptr, nullptr);
    // The string copy stops at the first NUL, so 7 bytes become a 6-byte string.
    std::string result(buffer);
    delete[] buffer;
    return result;
}

std::wstring multiByteToWide(const char* text, unsigned int codePage)
{
    int n = MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
    if (n <= 0) {
        return std::wstring();
    }
    wchar_t* buffer = new wchar_t[static_cast<size_t>(n) + 1]();
    MultiByteToWideChar(codePage, 0, text, -1, buffer, n);
    std::wstring result(buffer);
    delete[] buffer;
    return result;
}

} // namespace

std::string ConvertCodePage(std::string text, unsigned int sourceCodePage, unsigned int targetCodePage)
{
    // There is no direct route between two code pages: the source is decoded to UTF-16 and then
    // encoded again, and a failure at either step gives "".
    std::wstring wide = multiByteToWide(text.c_str(), sourceCodePage);
    return wideToMultiByte(wide.c_str(), targetCodePage);
}

std::string WStringToString(std::wstring text, unsigned int codePage)
{
    return wideToMultiByte(text.c_str(), codePage);
}

std::string WCharToString(const wchar_t* text, unsigned int codePage)
{
    // Null is checked before a std::wstring is built from the pointer.
    if (text == nullptr) {
        return std::string();
    }
    return WStringToString(std::wstring(text), codePage);
}

std::wstring StringToWString(std::string text, unsigned int codePage)
{
    return multiByteToWide(text.c_str(), codePage);
}

std::wstring CharToWString(const char* text, unsigned int codePage)
{
    if (text == nullptr) {
        return std::wstring();
    }
    return StringToWString(std::string(text), codePage);
}

char* wideToUtf8Buffer(const wchar_t* text)
{
    if (text != nullptr) {
        // n includes the terminator, and the buffer is allocated exactly that size.
        int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
        if (n > 0) {
            char* buffer = new char[n];
            // The result is kept only when the second call writes the full count; the last element
            // is set to NUL anyway.
            if (WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, n, nullptr, nullptr) == n) {
                buffer[n - 1] = '\0';
                return buffer;
            }
            delete[] buffer;
        }
    }
    // Any failure, null input included, falls through to this allocated empty text, so the caller
    // always gets a buffer to delete[].
    char* empty = new char[1];
    empty[0] = '\0';
    return empty;
}

wchar_t* utf8ToWideBuffer(const char* text)
{
    if (text != nullptr) {
        int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
        if (n > 0) {
            wchar_t* buffer = new wchar_t[n];
            if (MultiByteToWideChar(CP_UTF8, 0, text, -1, buffer, n) == n) {
                buffer[n - 1] = L'\0';
                return buffer;
            }
            delete[] buffer;
        }
    }
    wchar_t* empty = new wchar_t[1];
    empty[0] = L'\0';
    return empty;
}
