// The capture library's module. The host loads it from its own folder and
// calls its one operational export, startScreenShot, which comes with the
// capture application and the UI framework it drives.

#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
