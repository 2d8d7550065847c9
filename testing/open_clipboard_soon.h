#pragma once

#include <windows.h>

// Opens the clipboard for the tests and their helper programs, waiting for
// whoever holds it: Wine's clipboard manager opens it for a moment after
// every change to hand it to X.
inline bool openClipboardSoon(HWND owner = nullptr, DWORD stepMs = 10, int attempts = 200)
{
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (OpenClipboard(owner))
            return true;
        Sleep(stepMs);
    }
    return false;
}
