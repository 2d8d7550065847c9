/*
 * Finds where a module's file lives and splits paths into directory and file name, for char and
 * wchar_t alike. The Narrow and Wide structs wrap the CRT and Windows calls for one character
 * width, so splitPath and moduleDir are written only once, as templates. The first
 * InitGlobalCommonForModule call fills a process-wide cache with the module's full path, file name
 * and directory in both widths. The GetApp functions only copy from that cache, so before that
 * call, or after a failed one, they return empty text and 0. GetModuleDir and GetModuleName read
 * the module afresh on each call.
 */
#include "foundation/module_path.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace {

// Narrow and wide twins of the CRT calls the splitters are made of.
struct Narrow {
    using Char = char;
    // Each of the four parts gets its own MAX_PATH buffer; a nonzero result means the path could
    // not be split.
    static errno_t split(const char* path, char* drive, char* dir, char* name, char* ext)
    {
        return _splitpath_s(path, drive, MAX_PATH, dir, MAX_PATH, name, MAX_PATH, ext, MAX_PATH);
    }
    static void copy(char* out, const char* a, const char* b)
    {
        strcpy_s(out, MAX_PATH, a);
        strcat_s(out, MAX_PATH, b);
    }
    static int length(const char* s) { return static_cast<int>(std::strlen(s)); }
    static DWORD moduleFileName(HMODULE m, char* out) { return GetModuleFileNameA(m, out, MAX_PATH); }
};

struct Wide {
    using Char = wchar_t;
    static errno_t split(const wchar_t* path, wchar_t* drive, wchar_t* dir, wchar_t* name, wchar_t* ext)
    {
        return _wsplitpath_s(path, drive, MAX_PATH, dir, MAX_PATH, name, MAX_PATH, ext, MAX_PATH);
    }
    static void copy(wchar_t* out, const wchar_t* a, const wchar_t* b)
    {
        wcscpy_s(out, MAX_PATH, a);
        wcscat_s(out, MAX_PATH, b);
    }
    static int length(const wchar_t* s) { return static_cast<int>(std::wcslen(s)); }
    static DWORD moduleFileName(HMODULE m, wchar_t* out) { return GetModuleFileNameW(m, out, MAX_PATH); }
};

enum class Part { FileName, Dir };

// Splits `path` and writes name+extension or drive+directory into `out`.
template <typename T>
int splitPath(const typename T::Char* path, typename T::Char* out, Part part)
{
    using Char = typename T::Char;
    // For "C:\app\bin\tool.exe" the parts are "C:", "\app\bin\", "tool" and ".exe", so Dir writes
    // "C:\app\bin\" (length 11) and FileName writes "tool.exe" (length 8).
    Char drive[MAX_PATH] = {}, dir[MAX_PATH] = {}, name[MAX_PATH] = {}, ext[MAX_PATH] = {};
    if (T::split(path, drive, dir, name, ext) != 0) {
        // On a split error the output is made empty, so callers that ignore the 0 still read a
        // terminated string.
        out[0] = 0;
        return 0;
    }
    if (part == Part::FileName)
        T::copy(out, name, ext);
    else
        T::copy(out, drive, dir);
    return T::length(out);
}

template <typename T>
int moduleDir(HMODULE module, typename T::Char* out)
{
    typename T::Char path[MAX_PATH] = {};
    // A zero from GetModuleFileName means the path could not be read; the output buffer is then
    // left untouched.
    if (T::moduleFileName(module, path) == 0)
        return 0;
    return splitPath<T>(path, out, Part::Dir);
}

int copyCached(const char* cached, char* out)
{
    // Returns the length of the copied text, which is 0 while the cache is unfilled.
    strcpy_s(out, MAX_PATH, cached);
    return static_cast<int>(std::strlen(out));
}

int copyCached(const wchar_t* cached, wchar_t* out)
{
    wcscpy_s(out, MAX_PATH, cached);
    return static_cast<int>(std::wcslen(out));
}

struct ModulePathCache {
    char pathA[MAX_PATH];
    wchar_t pathW[MAX_PATH];
    char fileNameA[MAX_PATH];
    wchar_t fileNameW[MAX_PATH];
    char dirA[MAX_PATH];
    wchar_t dirW[MAX_PATH];
    // Records that a fill was tried, whatever its outcome.
    bool attempted;
    bool filled;  // the first attempt's result, answered to every later request
};
ModulePathCache cache;  // zero-initialised: every text empty

bool fillCache(HMODULE module)
{
    // The && chain stops at the first failure, leaving every later field empty and the cache
    // marked unfilled; a split that yields an empty name or directory also counts as a failure,
    // because its length is 0.
    return GetModuleFileNameA(module, cache.pathA, MAX_PATH) != 0 &&
           GetModuleFileNameW(module, cache.pathW, MAX_PATH) != 0 &&
           SplitFileNameA(cache.pathA, cache.fileNameA) != 0 &&
           SplitFileNameW(cache.pathW, cache.fileNameW) != 0 &&
           SplitDirA(cache.pathA, cache.dirA) != 0 && SplitDirW(cache.pathW, cache.dirW) != 0;
}

}  // namespace

bool InitGlobalCommonForModule(HMODULE module)
{
    // Filled once per process, by the first caller, before other threads read it.
    if (!cache.attempted) {
        // Set before filling, so a failed fill is never retried, and a later call with another
        // module gets the first result rather than looking at its own module.
        cache.attempted = true;
        cache.filled = fillCache(module);
    }
    return cache.filled;
}

// A null module handle makes GetModuleFileName report the executable that started the process.
bool InitGlobalCommon() { return InitGlobalCommonForModule(nullptr); }

int GetAppPathA(char* out) { return copyCached(cache.pathA, out); }
int GetAppPathW(wchar_t* out) { return copyCached(cache.pathW, out); }
int GetAppFileNameA(char* out) { return copyCached(cache.fileNameA, out); }
int GetAppFileNameW(wchar_t* out) { return copyCached(cache.fileNameW, out); }
int GetAppDirA(char* out) { return copyCached(cache.dirA, out); }
int GetAppDirW(wchar_t* out) { return copyCached(cache.dirW, out); }

// These read the given module on each call and leave the cache untouched.
int GetModuleDirA(HMODULE module, char* out) { return moduleDir<Narrow>(module, out); }
int GetModuleDirW(HMODULE module, wchar_t* out) { return moduleDir<Wide>(module, out); }

int GetModuleNameW(HMODULE module, wchar_t* out)
{
    wchar_t path[MAX_PATH] = {};
    if (GetModuleFileNameW(module, path, MAX_PATH) == 0)
        return 0;
    // Only the name with its extension is written, e.g. "tool.exe" for "C:\app\bin\tool.exe".
    return SplitFileNameW(path, out);
}

// A null path returns 0 without writing to out.
int SplitFileNameA(const char* path, char* out) { return path ? splitPath<Narrow>(path, out, Part::FileName) : 0; }
int SplitFileNameW(const wchar_t* path, wchar_t* out) { return path ? splitPath<Wide>(path, out, Part::FileName) : 0; }
int SplitDirA(const char* path, char* out) { return path ? splitPath<Narrow>(path, out, Part::Dir) : 0; }
int SplitDirW(const wchar_t* path, wchar_t* out) { return path ? splitPath<Wide>(path, out, Part::Dir) : 0; }

// Unlike SplitDir, an empty path leaves the caller's buffer as it was.
int GetPathDirA(const char* path, char* out) { return path && *path ? SplitDirA(path, out) : 0; }
int GetPathDirW(const wchar_t* path, wchar_t* out) { return path && *path ? SplitDirW(path, out) : 0; }
