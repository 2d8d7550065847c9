#pragma once

// A 32-bit library on a 64-bit Windows: telling the system's width, and
// looking for the skin folder beside the library with the file-system
// redirection of the system folder switched off.

#include <windows.h>

// 1 on a 64-bit system (AMD64 or IA64), else 0; asked once per process.
int IsSystem64Bit();
// Turns redirection back on after Wow64DisableWow64FsRedirection gave saved.
// 1 on a 32-bit system; 0 when the system lacks the call.
int RestoreFsRedirection(PVOID saved);
// Whether the folder "skin" sits beside the module of instance.
bool HasSkinFolder(HINSTANCE instance);
