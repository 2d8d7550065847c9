/*
 * Implements the zipio calls twice, over Win32 handles when _WIN32 is defined and over POSIX
 * descriptors otherwise, with the same contract on both sides. Reading opens a file shared for
 * reading, seeks with origins 0 to 2, and reads in capped chunks that a caller can loop over.
 * Writing creates or truncates a file, writes until every byte is out, and stamps its times. The
 * POSIX side turns each wide path into UTF-8 with slashes before the system call, and turns
 * FILETIME values into Unix timespecs.
 */
#include "ui/core/resources/zip_file_io.h"

#ifndef _WIN32
#include "foundation/utf8_portable.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#endif

namespace SkinUI
{
namespace zipio
{

#ifdef _WIN32

OsFile noFile()
{
    return INVALID_HANDLE_VALUE;
}

bool isOpen(OsFile file)
{
    // Both INVALID_HANDLE_VALUE and a null handle count as no file, so close never hands either to
    // CloseHandle.
    return file != INVALID_HANDLE_VALUE && file != nullptr;
}

bool duplicate(OsFile file, OsFile& copy)
{
    copy = INVALID_HANDLE_VALUE;
    HANDLE process = GetCurrentProcess();
    // DUPLICATE_SAME_ACCESS gives the copy the source's access rights, so the 0 access argument is
    // ignored, and FALSE keeps the copy from being inherited. On failure copy is reset so the
    // caller never keeps a half-set value.
    if (!DuplicateHandle(process, file, process, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
        copy = INVALID_HANDLE_VALUE;
        return false;
    }
    return true;
}

bool isDiskFile(OsFile file)
{
    return GetFileType(file) == FILE_TYPE_DISK;
}

OsFile openForReading(const wchar_t* path)
{
    return CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

int64_t seek(OsFile file, int64_t offset, int origin)
{
    // Indexed by origin, so 0, 1 and 2 map to begin, current and end; any other origin is refused
    // before the table is indexed.
    static const DWORD methods[] = {FILE_BEGIN, FILE_CURRENT, FILE_END};
    if (origin < 0 || origin > 2) {
        return -1;
    }
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    LARGE_INTEGER position = {};
    if (!SetFilePointerEx(file, distance, &position, methods[origin])) {
        return -1;
    }
    return position.QuadPart;
}

int64_t read(OsFile file, void* buffer, size_t size)
{
    DWORD got = 0;
    // ReadFile takes a 32-bit count, so one call asks for at most 0x40000000 bytes (1 GiB). A
    // larger request comes back short, and CZipStream::Read loops for the rest.
    const DWORD asked = size > 0x40000000 ? 0x40000000 : DWORD(size);
    if (!ReadFile(file, buffer, asked, &got, nullptr)) {
        return -1;
    }
    return got;
}

void close(OsFile file)
{
    if (isOpen(file)) {
        CloseHandle(file);
    }
}

OsFile createForWriting(const wchar_t* path, DWORD attributes)
{
    return CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, attributes, nullptr);
}

bool writeAll(OsFile file, const void* data, size_t size)
{
    const auto* bytes = static_cast<const BYTE*>(data);
    while (size > 0) {
        DWORD written = 0;
        const DWORD chunk = size > 0x40000000 ? 0x40000000 : DWORD(size);
        // A write that succeeds but moves 0 bytes would repeat forever, so it counts as failure.
        if (!WriteFile(file, bytes, chunk, &written, nullptr) || written == 0) {
            return false;
        }
        bytes += written;
        size -= written;
    }
    return true;
}

void setTimes(OsFile file, const FILETIME& creation, const FILETIME& access, const FILETIME& modification)
{
    SetFileTime(file, &creation, &access, &modification);
}

bool makeDirectory(const wchar_t* path)
{
    return CreateDirectoryW(path, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

std::wstring currentDirectory()
{
    std::wstring path(MAX_PATH, L'\0');
    // GetCurrentDirectoryW returns the length without the terminator when the path fits, or the
    // size it needs with the terminator when it doesn't. For a 300-character path the first call
    // returns 301, the buffer grows to 301, and the second call returns 300.
    DWORD length = GetCurrentDirectoryW(DWORD(path.size()), &path[0]);
    if (length >= path.size()) {
        path.resize(length);
        length = GetCurrentDirectoryW(DWORD(path.size()), &path[0]);
    }
    // Trims to the characters written, dropping the terminator and any unused space before the
    // backslash is added.
    path.resize(length);
    return path + L"\\";
}

#else

namespace
{

// Backslashes become slashes so Windows-style paths from archives and callers name the same files
// natively.
std::string nativePath(const wchar_t* path)
{
    std::string out = utf8FromCodePoints(path);
    for (char& ch : out) {
        if (ch == '\\') {
            ch = '/';
        }
    }
    return out;
}

} // namespace

OsFile noFile()
{
    return -1;
}

bool isOpen(OsFile file)
{
    return file >= 0;
}

bool duplicate(OsFile file, OsFile& copy)
{
    // The dup'd descriptor shares the caller's open file description, including its file offset.
    copy = ::dup(file);
    return copy >= 0;
}

bool isDiskFile(OsFile file)
{
    struct stat info;
    // Only regular files pass S_ISREG, so pipes, devices and directories do not count, and a
    // failing fstat also means not a disk file.
    return ::fstat(file, &info) == 0 && S_ISREG(info.st_mode);
}

OsFile openForReading(const wchar_t* path)
{
    const OsFile file = ::open(nativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    // O_CLOEXEC keeps the descriptor out of child processes. Anything other than a regular file is
    // closed again and reported as not opened.
    if (file >= 0 && !isDiskFile(file)) {
        ::close(file);
        return -1;
    }
    return file;
}

int64_t seek(OsFile file, int64_t offset, int origin)
{
    static const int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (origin < 0 || origin > 2) {
        return -1;
    }
    return ::lseek(file, off_t(offset), whence[origin]);
}

int64_t read(OsFile file, void* buffer, size_t size)
{
    for (;;) {
        // One call is capped at INT_MAX bytes. A read interrupted by a signal (EINTR) is retried,
        // and any other result, including -1, is returned as it is.
        const ssize_t got = ::read(file, buffer, size > size_t(INT_MAX) ? size_t(INT_MAX) : size);
        if (got >= 0 || errno != EINTR) {
            return got;
        }
    }
}

void close(OsFile file)
{
    if (file >= 0) {
        ::close(file);
    }
}

OsFile createForWriting(const wchar_t* path, DWORD attributes)
{
    // Only the read-only attribute maps to permission bits, 0444 or 0644, and both are further
    // masked by the process umask.
    const mode_t mode = (attributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0644;
    return ::open(nativePath(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
}

bool writeAll(OsFile file, const void* data, size_t size)
{
    const auto* bytes = static_cast<const BYTE*>(data);
    while (size > 0) {
        const ssize_t written = ::write(file, bytes, size);
        // A write of 0 bytes for a nonzero size counts as failure so the loop cannot spin. An
        // EINTR retries the same remaining bytes.
        if (written <= 0) {
            if (written < 0 && errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes += written;
        size -= size_t(written);
    }
    return true;
}

// POSIX has no settable creation time, so it is ignored. futimens takes access and then
// modification time, and its result is not checked.
void setTimes(OsFile file, const FILETIME& /*creation*/, const FILETIME& access, const FILETIME& modification)
{
    // 100 ns steps since 1601 to seconds and nanoseconds since 1970.
    auto toTimespec = [](const FILETIME& time) {
        const uint64_t ticks = (uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime;
        // 116444736000000000 is the number of 100 ns ticks between 1601-01-01 and 1970-01-01,
        // which is 11644473600 seconds.
        const int64_t sinceUnix = int64_t(ticks) - 116444736000000000LL;
        timespec out;
        out.tv_sec = time_t(sinceUnix / 10000000);
        out.tv_nsec = long((sinceUnix % 10000000) * 100);
        // Division truncates toward zero, so a time before 1970 leaves a negative remainder. For
        // example, sinceUnix -5 gives tv_sec 0 and tv_nsec -500, which becomes tv_sec -1 and
        // tv_nsec 999999500.
        if (out.tv_nsec < 0) {
            out.tv_nsec += 1000000000L;
            out.tv_sec -= 1;
        }
        return out;
    };
    const timespec times[2] = {toTimespec(access), toTimespec(modification)};
    ::futimens(file, times);
}

bool makeDirectory(const wchar_t* path)
{
    // The mode 0755 is masked by the umask, and EEXIST counts as success.
    return ::mkdir(nativePath(path).c_str(), 0755) == 0 || errno == EEXIST;
}

std::wstring currentDirectory()
{
    std::vector<char> buffer(4096);
    // If the working directory is too long for 4096 bytes or getcwd fails, the relative "./" is
    // used instead.
    if (!::getcwd(buffer.data(), buffer.size())) {
        return L"./";
    }
    return codePointsFromUtf8(buffer.data()) + L"/";
}

#endif

} // namespace zipio
} // namespace SkinUI
