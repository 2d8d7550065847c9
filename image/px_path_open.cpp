/*
 * Opens a file from a wide-character path: Windows passes path and mode straight to _wfopen, other
 * systems convert both to UTF-8 for fopen. A null path or mode gives null.
 */
#include "image/px_path_open.h"

#include <string>

#ifndef _WIN32
namespace
{

// wchar_t holds whole code points outside Windows.
std::string ToUtf8(const wchar_t* text)
{
    std::string utf8;
    for (; *text != L'\0'; ++text) {
        auto c = static_cast<uint32_t>(*text);
        // Surrogate halves and values beyond U+10FFFF have no UTF-8 form and become U+FFFD.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | (c >> 18));
            utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

} // namespace
#endif

FILE* PxOpenWidePath(const wchar_t* path, const wchar_t* mode)
{
    if (path == nullptr || mode == nullptr)
        return nullptr;
#ifdef _WIN32
    return _wfopen(path, mode);
#else
    return fopen(ToUtf8(path).c_str(), ToUtf8(mode).c_str());
#endif
}
