/*
 * Loads a skin file's bytes into the caller's vector, either from a plain file or from one entry
 * of a zip archive, and answers null on success or a fixed wide failure message. A process-wide
 * reader pointer lets other code put its own loader in place, and GetMarkupFileReader falls back
 * to ReadMarkupFile while none is set. The plain-file read has a Windows branch on CreateFileW and
 * a portable branch on fopen with the path converted to UTF-8. Both branches refuse empty files
 * and files over kMaxMarkupFileBytes before reading, and a scoped FileHandle closes the file on
 * every return.
 */
#include "ui/core/skin/ui_markup_file.h"

#include <cstdio>

#ifndef _WIN32
#include "foundation/utf8_portable.h"
#endif

namespace SkinUI
{

namespace
{

// Null means no reader is installed, so GetMarkupFileReader answers ReadMarkupFile.
MarkupFileReader installedReader = nullptr;

#ifdef _WIN32
// Closes the handle on every way out.
struct FileHandle {
    HANDLE handle;
    ~FileHandle()
    {
        // CreateFileW reports a failed open as INVALID_HANDLE_VALUE, and that value must not be
        // closed.
        if (handle != INVALID_HANDLE_VALUE) {
            CloseHandle(handle);
        }
    }
};
#else
struct FileHandle {
    std::FILE* file;
    ~FileHandle()
    {
        // fopen answers null when the open fails, so there is nothing to close.
        if (file) {
            std::fclose(file);
        }
    }
};
#endif

} // namespace

void SetMarkupFileReader(MarkupFileReader reader)
{
    installedReader = reader;
}

MarkupFileReader GetMarkupFileReader()
{
    return installedReader ? installedReader : ReadMarkupFile;
}

const wchar_t* ReadMarkupFile(const wchar_t* path, std::vector<BYTE>& bytes)
{
    // Cleared first, so a failure never hands back bytes from an earlier call.
    bytes.clear();
#ifdef _WIN32
    // OPEN_EXISTING makes a missing path fail instead of creating a file, and FILE_SHARE_READ
    // still lets other readers open it.
    FileHandle file{
        CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (file.handle == INVALID_HANDLE_VALUE) {
        return L"Error opening file";
    }
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(file.handle, &size)) {
        return L"Could not read file";
    }
    if (size.QuadPart == 0) {
        return L"File is empty";
    }
    // With the limit at 0x400000, a file of 4,194,305 bytes is refused here before any memory is
    // taken.
    if (size.QuadPart > kMaxMarkupFileBytes) {
        return L"File too large";
    }
    // The size is at most the limit, so the DWORD cast in the read below cannot cut it short.
    bytes.resize(size_t(size.QuadPart));
    DWORD read = 0;
    // A short read counts as a failure, and the vector is emptied so no partial file reaches the
    // parser.
    if (!ReadFile(file.handle, bytes.data(), DWORD(bytes.size()), &read, nullptr) || read < bytes.size()) {
        bytes.clear();
        return L"Could not read file";
    }
#else
    // fopen takes a narrow path, so the wide path goes through UTF-8. "rb" keeps the bytes
    // untranslated.
    FileHandle file{std::fopen(utf8FromCodePoints(path).c_str(), "rb")};
    if (!file.file) {
        return L"Error opening file";
    }
    if (std::fseek(file.file, 0, SEEK_END) != 0) {
        return L"Could not read file";
    }
    // ftell answers -1 on failure. The position must then go back to the start before fread.
    const long size = std::ftell(file.file);
    if (size < 0 || std::fseek(file.file, 0, SEEK_SET) != 0) {
        return L"Could not read file";
    }
    if (size == 0) {
        return L"File is empty";
    }
    if (size > long(kMaxMarkupFileBytes)) {
        return L"File too large";
    }
    bytes.resize(size_t(size));
    if (std::fread(bytes.data(), 1, bytes.size(), file.file) < bytes.size()) {
        bytes.clear();
        return L"Could not read file";
    }
#endif
    // Null tells the caller that bytes holds the whole file.
    return nullptr;
}

const wchar_t* ReadMarkupZipEntry(HZIP zip, const wchar_t* name, std::vector<BYTE>& bytes)
{
    bytes.clear();
    if (!zip) {
        return L"Error opening zip file";
    }
    int index = -1;
    CZipResourceItem item;
    // ZIP_NOT_FOUND is told apart from other results so that a missing entry gets its own message.
    const ZRESULT found = FindZipResourceItem(zip, name, true, index, item);
    if (found == ZIP_NOT_FOUND) {
        return L"Could not find ziped file";
    }
    if (found != ZIP_OK) {
        return L"Could not unzip file";
    }
    // The entry's uncompressed size is checked before inflating, and the limit is passed on to the
    // read as well.
    if (item.uncompressedSize == 0) {
        return L"File is empty";
    }
    if (item.uncompressedSize > kMaxMarkupFileBytes) {
        return L"File too large";
    }
    if (ReadZipResourceItem(zip, index, bytes, kMaxMarkupFileBytes) != ZIP_OK) {
        return L"Could not unzip file";
    }
    return nullptr;
}

const wchar_t* ReadMarkupZipFile(const wchar_t* zipPath, const wchar_t* name, std::vector<BYTE>& bytes)
{
    // A failed open gives a null handle, which ReadMarkupZipEntry reports. The handle is closed
    // only when the open succeeded.
    HZIP zip = OpenZipResource(zipPath, 0, ZIP_SOURCE_FILE);
    const wchar_t* failure = ReadMarkupZipEntry(zip, name, bytes);
    if (zip) {
        CloseZipResource(zip);
    }
    return failure;
}

} // namespace SkinUI
