/*
 * Writes wide text to the clipboard as CF_UNICODETEXT and reads such a block back as UTF-8 (code
 * page 65001), with the scope guards holding the locks.
 */
#include "host/clipboard_text.h"

#include "foundation/text_convert.h"
#include "host/clipboard_guards.h"

#include <cstring>

bool putClipboardUnicodeText(const std::wstring& text, ClipboardWriteError& error)
{
    auto fail = [&error](const wchar_t* call) {
        error.call = call;
        error.code = GetLastError();
        return false;
    };
    // Counts the terminating zero: "ab" needs 3 * 2 = 6 bytes.
    const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    if (!block)
        return fail(L"GlobalAlloc");
    {
        GlobalBlockLock target(block);
        if (!target.data()) {
            fail(L"GlobalLock");
            GlobalFree(block);
            return false;
        }
        std::memcpy(target.data(), text.c_str(), bytes);
    }
    // The block is unlocked once the scope above closes. On success the system owns it; on failure
    // it is freed here.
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
    std::wstring text;
    {
        GlobalBlockLock lock(block);
        const auto* chars = static_cast<const wchar_t*>(lock.data());
        if (!chars)
            return {};
        // Bounded by the block's size, so text without a zero stops at the block's end: a 10-byte
        // block holds at most 5 characters.
        const SIZE_T capacity = GlobalSize(block) / sizeof(wchar_t);
        SIZE_T length = 0;
        while (length < capacity && chars[length] != L'\0')
            ++length;
        text.assign(chars, length);
    }
    return WStringToString(text, 65001);
}
