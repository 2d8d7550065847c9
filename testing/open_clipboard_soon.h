#pragma once

#include <windows.h>

// Opens the clipboard for the tests and their helper programs, waiting for
// whoever holds it: Wine's desktop process opens it for a moment whenever it
// takes in an X change or hands the clipboard's data to an X program.
inline bool openClipboardSoon(HWND owner = nullptr, DWORD stepMs = 10, int attempts = 200)
{
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (OpenClipboard(owner))
            return true;
        Sleep(stepMs);
    }
    return false;
}
