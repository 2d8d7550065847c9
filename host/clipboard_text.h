#pragma once

#include <windows.h>

#include <string>

// Unicode text on the Windows clipboard, for a caller that has it open.

// The call that failed while writing, and the system's error code.
struct ClipboardWriteError {
    const wchar_t* call = L"";
    DWORD code = 0;
};

// Empties the clipboard and puts text on it as CF_UNICODETEXT. On success the
// clipboard owns the memory block; on failure the block is freed and error
// names the failed step.
bool putClipboardUnicodeText(const std::wstring& text, ClipboardWriteError& error);

// The UTF-8 text of a CF_UNICODETEXT block. Another program may have put it
// there without a terminator, so the block's own size bounds the read. Throws
// std::bad_alloc when a very large text finds no memory; the block is unlocked
// again in every case.
std::string unicodeTextOfBlock(HANDLE block);
