/*
 * Turns a skin document's raw bytes into one null-terminated wide string in a malloc block.
 * DecodeMarkupText picks the path by encoding: UTF-8 (after dropping a leading EF BB BF) and ANSI
 * go through decodeBytes, and any other value goes to decodeUtf16, which needs a byte-order mark.
 * text is reset to null at the start and is set only by a successful allocation, so on false it is
 * null.
 */
#include "ui/core/skin/ui_markup_text.h"

#include "ui/core/skin/ui_markup.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#ifndef _WIN32
#include "foundation/utf8_portable.h"
#endif

namespace SkinUI
{

namespace
{

// One extra character for the terminator. The block is malloc'd, so it is released with free.
wchar_t* allocateText(size_t characters)
{
    return static_cast<wchar_t*>(std::malloc((characters + 1) * sizeof(wchar_t)));
}

bool decodeUtf16(const BYTE* data, DWORD size, wchar_t*& text)
{
    if (size < 2) {
        return false;
    }
    const bool bigEndian = data[0] == 0xFE && data[1] == 0xFF;
    if (!bigEndian && !(data[0] == 0xFF && data[1] == 0xFE)) {
        return false;
    }
    // The mark's unit is left out and an odd trailing byte is dropped: 7 bytes give 7 / 2 - 1 = 2
    // characters.
    const size_t units = size / 2 - 1;
    text = allocateText(units);
    if (!text) {
        return false;
    }
    // Byte by byte, so the caller's data stays as it was.
    const BYTE* unit = data + 2;
    for (size_t i = 0; i < units; ++i, unit += 2) {
        // FE FF 00 41 reads as big-endian, 0x00 << 8 | 0x41 = L'A'. The same pair after FF FE
        // would read as 0x4100.
        text[i] = static_cast<wchar_t>(bigEndian ? (unit[0] << 8) | unit[1] : unit[0] | (unit[1] << 8));
    }
    text[units] = L'\0';
    return true;
}

bool decodeBytes(const BYTE* data, DWORD size, bool utf8, wchar_t*& text)
{
#ifdef _WIN32
    // MultiByteToWideChar takes an int length, so larger inputs are refused instead of being cut.
    if (size > DWORD(INT_MAX)) {
        return false;
    }
    const UINT codePage = utf8 ? CP_UTF8 : CP_ACP;
    const auto* bytes = reinterpret_cast<const char*>(data);
    // The first call with no buffer only measures. Empty input skips it and gives an empty string.
    const int length = size ? MultiByteToWideChar(codePage, 0, bytes, int(size), nullptr, 0) : 0;
    text = allocateText(size_t(length));
    if (!text) {
        return false;
    }
    if (length > 0) {
        MultiByteToWideChar(codePage, 0, bytes, int(size), text, length);
    }
    text[length] = L'\0';
#else
    std::wstring decoded;
    if (utf8) {
        decoded = codePointsFromUtf8(std::string(reinterpret_cast<const char*>(data), size).c_str());
    } else {
        // Each byte is widened to the code point of the same value.
        decoded.assign(data, data + size);
    }
    text = allocateText(decoded.size());
    if (!text) {
        return false;
    }
    // The copy includes the terminator that c_str supplies.
    std::memcpy(text, decoded.c_str(), (decoded.size() + 1) * sizeof(wchar_t));
#endif
    return true;
}

} // namespace

bool DecodeMarkupText(const BYTE* data, DWORD size, int encoding, wchar_t*& text)
{
    text = nullptr;
    // Null data is read as empty input: an empty string for UTF-8 or ANSI, and false for UTF-16,
    // which needs at least the 2-byte mark.
    if (!data) {
        size = 0;
        data = reinterpret_cast<const BYTE*>("");
    }
    if (encoding == XMLENC_UTF8) {
        // A file of just the three mark bytes decodes to an empty string.
        if (size > 2 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
            data += 3;
            size -= 3;
        }
        return decodeBytes(data, size, true, text);
    }
    if (encoding == XMLENC_ANSI) {
        return decodeBytes(data, size, false, text);
    }
    return decodeUtf16(data, size, text);
}

} // namespace SkinUI
