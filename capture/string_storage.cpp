/*
 * Keeps wide and narrow text in vectors that always end in a NUL, so getString is never null and
 * getLength is the vector size less one. Each setter replaces the whole vector, and a null input
 * gives the one-NUL empty state.
 */
#include "capture/string_storage.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>

StringStorage::StringStorage() : buffer(1, L'\0') {}

StringStorage::StringStorage(const wchar_t* text) : StringStorage()
{
    setString(text);
}

void StringStorage::setString(const wchar_t* text)
{
    if (text == nullptr)
        text = L"";
    // Copies the terminator too (the + 1), which keeps the vector one element longer than the
    // text.
    buffer.assign(text, text + wcslen(text) + 1);
}

void StringStorage::format(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    // Counting uses up a va_list, so the length is measured on a copy and args is left unread for
    // the write.
    va_list counting;
    va_copy(counting, args);
    const int length = _vscwprintf(format, counting);
    va_end(counting);
    if (length < 0) {
        va_end(args);
        setString(L"");
        return;
    }
    buffer.assign(static_cast<size_t>(length) + 1, L'\0');
    vswprintf_s(buffer.data(), buffer.size(), format, args);
    va_end(args);
}

bool StringStorage::isEqualTo(const wchar_t* other) const
{
    return other != nullptr && wcscmp(getString(), other) == 0;
}

AnsiStringStorage::AnsiStringStorage() : buffer(1, '\0') {}

void AnsiStringStorage::setString(const char* text)
{
    if (text == nullptr)
        text = "";
    buffer.assign(text, text + strlen(text) + 1);
}
