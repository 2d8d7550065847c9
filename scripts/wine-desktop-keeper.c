/* Keeps a Wine prefix's desktop process (explorer.exe /desktop) alive while
 * programs come and go.
 *
 * Wine starts the desktop process for the first program that needs a window
 * and ends it about a second after the last such program. Each new desktop
 * process inherits the standard error of the program that caused it and holds
 * it open for its whole life, so a test runner reading that program's output
 * waits for the desktop rather than for the program. Started once, detached,
 * by scripts/wine-env.sh (tav_start_wine), this program holds the desktop so
 * that it is never started again by a test. It ends after <linger> seconds
 * without any other program of the prefix, or with the prefix's server.
 *
 *   wine-desktop-keeper.exe <linger seconds> <file made once the desktop is held>
 */
#include <windows.h>
/* after windows.h, whose types it uses */
#include <tlhelp32.h>

#include <stdlib.h>
#include <wchar.h>

/* Wine's own processes, which run whether or not anything else does. */
static int is_system_process(const wchar_t* name)
{
    static const wchar_t* const names[] = {
        L"services.exe", L"winedevice.exe", L"plugplay.exe", L"svchost.exe", L"rpcss.exe",
        L"explorer.exe", L"wineboot.exe",   L"conhost.exe",  L"tabtip.exe",  L"winemenubuilder.exe",
    };
    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i)
        if (_wcsicmp(name, names[i]) == 0)
            return 1;
    return 0;
}

static int other_programs_running(void)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 1;
    PROCESSENTRY32W entry = {.dwSize = sizeof entry};
    int others = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !others; more = Process32NextW(snapshot, &entry))
        others = entry.th32ProcessID != GetCurrentProcessId() && !is_system_process(entry.szExeFile);
    CloseHandle(snapshot);
    return others;
}

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3)
        return 2;
    const DWORD linger_ms = 1000 * (DWORD)wcstoul(argv[1], NULL, 10);
    GetDesktopWindow(); /* starts the desktop process and makes this one of its users */
    HANDLE ready = CreateFileW(argv[2], GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (ready == INVALID_HANDLE_VALUE)
        return 1;
    CloseHandle(ready);

    const DWORD step_ms = 2000;
    DWORD idle_ms = 0;
    while (idle_ms < linger_ms) {
        Sleep(step_ms);
        idle_ms = other_programs_running() ? 0 : idle_ms + step_ms;
    }
    DeleteFileW(argv[2]); /* the desktop is no longer held */
    return 0;
}
