/*
 * Finds kernel32 calls by name at run time, so a system that lacks them can still load the
 * library. These calls tell the system's processor width and switch the WOW64 file-system
 * redirection off around one existence check. IsSystem64Bit decides whether either redirection
 * step runs at all. HasSkinFolder disables redirection, checks, and then always calls the restore.
 */
#include "capture/system_utils.h"

#include <io.h>
#include <stdlib.h>

#include <string>

namespace
{

using GetNativeSystemInfoProc = void(WINAPI*)(LPSYSTEM_INFO);
using Wow64DisableProc = BOOL(WINAPI*)(PVOID*);
using Wow64RevertProc = BOOL(WINAPI*)(PVOID);

template <typename Proc> Proc kernelProc(const char* name)
{
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (kernel == nullptr)
        return nullptr;
    // The cast through void* turns the FARPROC into the wanted signature; an export that is
    // missing gives null.
    return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(kernel, name)));
}

Wow64DisableProc disableRedirection()
{
    // Looked up once per process and kept; null when the system lacks the call.
    static const Wow64DisableProc proc = kernelProc<Wow64DisableProc>("Wow64DisableWow64FsRedirection");
    return proc;
}

Wow64RevertProc revertRedirection()
{
    static const Wow64RevertProc proc = kernelProc<Wow64RevertProc>("Wow64RevertWow64FsRedirection");
    return proc;
}

// The folder "skin" in the directory of the module's file.
bool skinFolderExists(HINSTANCE instance)
{
    wchar_t file[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(instance, file, MAX_PATH);
    // A result of MAX_PATH means the name was cut short, so it is refused just as a failure is.
    if (length == 0 || length >= MAX_PATH)
        return false;
    wchar_t drive[_MAX_DRIVE] = {}, dir[_MAX_DIR] = {};
    if (_wsplitpath_s(file, drive, _MAX_DRIVE, dir, _MAX_DIR, nullptr, 0, nullptr, 0) != 0)
        return false;
    std::wstring folder = std::wstring(drive) + dir;
    if (folder.empty() || folder.size() >= MAX_PATH)
        return false;
    folder += L"skin";
    return _waccess(folder.c_str(), 0) != -1;
}

} // namespace

int IsSystem64Bit()
{
    static int cached = -1;
    if (cached == -1) {
        // Set to 0 before the lookup, so a system without GetNativeSystemInfo counts as 32-bit and
        // the lookup is never repeated.
        cached = 0;
        if (auto proc = kernelProc<GetNativeSystemInfoProc>("GetNativeSystemInfo")) {
            SYSTEM_INFO info = {};
            proc(&info);
            const WORD arch = info.wProcessorArchitecture;
            cached = arch == PROCESSOR_ARCHITECTURE_AMD64 || arch == PROCESSOR_ARCHITECTURE_IA64 ? 1 : 0;
        }
    }
    return cached;
}

int RestoreFsRedirection(PVOID saved)
{
    if (!IsSystem64Bit())
        return 1;
    Wow64RevertProc revert = revertRedirection();
    return revert != nullptr ? revert(saved) : 0;
}

bool HasSkinFolder(HINSTANCE instance)
{
    // Stays null when the disable call is missing, and is passed to the restore either way.
    PVOID saved = nullptr;
    if (IsSystem64Bit()) {
        if (Wow64DisableProc disable = disableRedirection())
            disable(&saved);
    }
    const bool found = skinFolderExists(instance);
    RestoreFsRedirection(saved);
    return found;
}
