#include "host/clipboard_text.h"

#include "foundation/text_convert.h"

#include <cstring>

bool putClipboardUnicodeText(const std::wstring& text, ClipboardWriteError& error)
{
    auto fail = [&error](const wchar_t* call) {
        error.call = call;
        error.code = GetLastError();
        return false;
    };
    const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    if (!block)
        return fail(L"GlobalAlloc");
    void* target = GlobalLock(block);
    if (!target) {
        fail(L"GlobalLock");
        GlobalFree(block);
        return false;
    }
    std::memcpy(target, text.c_str(), bytes);
    GlobalUnlock(block);
    EmptyClipboard();
    if (!SetClipboardData(CF_UNICODETEXT, block)) {
        fail(L"SetClipboardData");
        GlobalFree(block);
        return false;
    }
    return true;
}

std::string unicodeTextOfBlock(HANDLE block)
{
    const auto* chars = static_cast<const wchar_t*>(GlobalLock(block));
    if (!chars)
        return {};
    const SIZE_T capacity = GlobalSize(block) / sizeof(wchar_t);
    SIZE_T length = 0;
    while (length < capacity && chars[length] != L'\0')
        ++length;
    std::wstring text(chars, length);
    GlobalUnlock(block);
    return WStringToString(text, 65001);
}
