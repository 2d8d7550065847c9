// The capture library's module until the UI framework's window base lands:
// no export yet, so the host answers "screenshot" with a failed reply.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
