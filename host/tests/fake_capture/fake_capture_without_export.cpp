// A capture library that lacks the export `startScreenShot`.
#include <windows.h>

extern "C" __declspec(dllexport) int startScreenCapture(HMODULE)
{
    return 0;
}
