/*
 * Converts between UTF-8 and wchar_t text holding one code point per element, up to the first NUL.
 * Surrogates, values above U+10FFFF, and malformed or overlong sequences each become U+FFFD.
 */
#include "foundation/utf8_portable.h"

#include <cstdint>

std::string utf8FromCodePoints(const wchar_t* text)
{
    std::string out;
    for (const wchar_t* p = text; *p != 0; ++p) {
        uint32_t c = static_cast<uint32_t>(*p);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // Two bytes carry 11 bits: U+00E9 gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::wstring codePointsFromUtf8(const char* text)
{
    std::wstring out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0) {
        uint32_t c = *p;
        // The lead byte's top bits give the number of continuation bytes. A stray continuation
        // byte, or any byte from 0xF8 to 0xFF, gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0) {
            out += static_cast<wchar_t>(0xFFFD);
            ++p;
            continue;
        }
        uint32_t value = extra == 0 ? c : (c & (0x3F >> extra));
        int i = 1;
        for (; i <= extra; ++i) {
            // The terminating NUL fails this test too, so reading never goes past it.
            if ((p[i] & 0xC0) != 0x80) {
                break;
            }
            value = (value << 6) | (p[i] & 0x3F);
        }
        static const uint32_t minimum[4] = {0, 0x80, 0x800, 0x10000};
        if (i <= extra || value < minimum[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            out += static_cast<wchar_t>(0xFFFD);
            // Skips only the lead byte and the valid continuations; the byte that broke the
            // sequence is read again as a new start.
            p += i;
            continue;
        }
        out += static_cast<wchar_t>(value);
        p += extra + 1;
    }
    return out;
}
