/*
 * Returns the full executable path of another process by its id, or empty text when the process
 * cannot be opened or queried. It prefers QueryFullProcessImageNameW, looked up from kernel32 at
 * load time, and falls back to GetModuleFileNameExW when that export is absent.
 */
#include "foundation/process_path.h"

#include <psapi.h>

namespace {

using QueryFullProcessImageNameWFn = BOOL(WINAPI*)(HANDLE, DWORD, LPWSTR, PDWORD);

// Looked up before the entry function runs; null where the system lacks it.
const QueryFullProcessImageNameWFn queryFullProcessImageName =
    reinterpret_cast<QueryFullProcessImageNameWFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32"), "QueryFullProcessImageNameW")));

}  // namespace

std::wstring GetProcessImagePath(DWORD processId)
{
    HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, processId);
    if (!process)
        return std::wstring();

    const DWORD capacity = 1024;
    wchar_t buffer[capacity] = {};
    DWORD length = capacity;
    // length goes in as the capacity in characters, and flag 0 asks for a Win32-style path.
    DWORD result = queryFullProcessImageName ? queryFullProcessImageName(process, 0, buffer, &length)
                                             : GetModuleFileNameExW(process, nullptr, buffer, capacity);
    // The handle is closed on both the success and the failure path, before the result is built.
    CloseHandle(process);
    return result ? std::wstring(buffer) : std::wstring();
}
