#pragma once

#include <windows.h>

// Scope owners for the clipboard and the global memory blocks on it, so that
// an exception (no memory for a very large text) cannot leave the clipboard
// open, which would break every other program's copy and paste, or a block
// locked.

// The clipboard, open for this scope. Other programs, and Wine's clipboard
// manager right after every change, hold it for a moment: the open is tried
// kAttempts times, kRetryMs apart, before it counts as failed.
class ClipboardOpen
{
public:
    static constexpr int kAttempts = 10;
    static constexpr DWORD kRetryMs = 10;

    explicit ClipboardOpen(HWND owner);
    ~ClipboardOpen();
    ClipboardOpen(const ClipboardOpen&) = delete;
    ClipboardOpen& operator=(const ClipboardOpen&) = delete;

    bool isOpen() const { return open; }
    // The system's error code of the last failed attempt.
    DWORD error() const { return lastError; }

private:
    bool open = false;
    DWORD lastError = 0;
};

// GlobalLock of a block for this scope; data() is null when the lock failed.
class GlobalBlockLock
{
public:
    explicit GlobalBlockLock(HGLOBAL block) : block(block), bytes(GlobalLock(block)) {}
    ~GlobalBlockLock()
    {
        if (bytes)
            GlobalUnlock(block);
    }
    GlobalBlockLock(const GlobalBlockLock&) = delete;
    GlobalBlockLock& operator=(const GlobalBlockLock&) = delete;

    void* data() const { return bytes; }

private:
    HGLOBAL block;
    void* bytes;
};
