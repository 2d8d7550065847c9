/*
 * Makes a uniquely named folder under the temporary path and lets tests write files into it. The
 * folder is deleted with its contents when the TempFolder goes out of scope.
 */
#include "capture_test_util.h"

#include <shellapi.h>

#include <cstdio>

TempFolder::TempFolder()
{
    wchar_t base[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, base);
    static unsigned counter = 0;
    for (;;) {
        wchar_t name[MAX_PATH] = {};
        // The process id and a counter shared by every instance in the process keep the names
        // apart; a name that cannot be created is skipped in favour of the next counter value.
        wsprintfW(name, L"%scapture-test-%lu-%u\\", base, GetCurrentProcessId(), counter++);
        if (CreateDirectoryW(name, nullptr)) {
            folder = name;
            break;
        }
    }
}

TempFolder::~TempFolder()
{
    // SHFileOperation wants a double-NUL-terminated list without the trailing backslash.
    std::wstring from = folder.substr(0, folder.size() - 1);
    // c_str supplies the second NUL after this one.
    from.push_back(L'\0');
    SHFILEOPSTRUCTW op = {};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NO_UI;
    SHFileOperationW(&op);
}

std::wstring TempFolder::write(const std::wstring& name, const std::string& bytes) const
{
    const std::wstring path = folder + name;
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (f != nullptr) {
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    return path;
}

std::string readFileBytes(const std::wstring& path)
{
    std::string bytes;
    FILE* f = _wfopen(path.c_str(), L"rb");
    if (f == nullptr)
        return bytes;
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.append(chunk, n);
    fclose(f);
    return bytes;
}
