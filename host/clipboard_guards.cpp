/*
 * Opens the clipboard with up to 10 tries, sleeping 10 ms between them, and closes it at scope
 * exit only if it was opened.
 */
#include "host/clipboard_guards.h"

ClipboardOpen::ClipboardOpen(HWND owner)
{
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (attempt > 0)
            Sleep(kRetryMs);
        if (OpenClipboard(owner)) {
            open = true;
            return;
        }
        lastError = GetLastError();
    }
}

ClipboardOpen::~ClipboardOpen()
{
    if (open)
        CloseClipboard();
}
