/*
 * Wraps the operating-system calls the logging core needs: one implementation for Windows, built
 * on Win32 and its C runtime, and one for POSIX. File names arrive as UTF-8 and are converted to
 * UTF-16 before each Windows call; on POSIX they pass through unchanged. On Windows, openFile
 * opens a file with full sharing and hands the handle to a C runtime descriptor, and writeFile,
 * isSameFile and closeFile then work through that descriptor.
 */
#include "Platform.hh"

#include "foundation/utf8_portable.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <iostream>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace log4cpp
{
namespace platform
{

#ifdef _WIN32

int vsnprintfNarrow(char* buffer, size_t count, const char* format, va_list args)
{
    return _vsnprintf(buffer, count, format, args);
}

int vsnprintfWide(wchar_t* buffer, size_t count, const wchar_t* format, va_list args)
{
    return _vsnwprintf(buffer, count, format, args);
}

std::string wideToUtf8(const wchar_t* text)
{
    // With a length of -1 the input is read up to its terminator, and this first call returns the
    // size needed including that terminator; a result of 0 means failure and gives an empty
    // string.
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) {
        return std::string();
    }
    std::string buffer(static_cast<size_t>(n) + 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &buffer[0], n, nullptr, nullptr);
    // The buffer also receives the converted terminator, so its length is cut back to the text in
    // front of it.
    buffer.resize(std::strlen(buffer.c_str()));
    return buffer;
}

std::wstring utf8ToWide(const char* text)
{
    // The same two-call sizing as wideToUtf8, in the other direction.
    int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (n <= 0) {
        return std::wstring();
    }
    std::wstring buffer(static_cast<size_t>(n) + 1, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, &buffer[0], n);
    buffer.resize(std::wcslen(buffer.c_str()));
    return buffer;
}

std::string currentThreadName()
{
    // Sixteen characters hold any 32-bit thread id in decimal, which is at most ten digits.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%lu", static_cast<unsigned long>(GetCurrentThreadId()));
    return buffer;
}

bool localTime(std::time_t t, std::tm& out)
{
    // localtime_s returns 0 on success and writes into out.
    return localtime_s(&out, &t) == 0;
}

std::string currentProcessId()
{
    return std::to_string(static_cast<unsigned long>(GetCurrentProcessId()));
}

// Opened with read, write and delete sharing, which _wsopen cannot give: a
// second host writing the same log renames the file at its roll-over while
// this one has it open. The C runtime's default (text) mode is kept.
int openFile(const std::string& utf8Name, int flags, int mode)
{
    const std::wstring name = utf8ToWide(utf8Name.c_str());
    DWORD access = GENERIC_WRITE;
    // _O_RDONLY is 0, so a flag set with neither write bit means read-only.
    if ((flags & (_O_WRONLY | _O_RDWR)) == 0) {
        access = GENERIC_READ;
    } else if (flags & _O_RDWR) {
        access = GENERIC_READ | GENERIC_WRITE;
    }
    DWORD disposition = OPEN_EXISTING;
    if (flags & _O_CREAT) {
        // _O_CREAT|_O_EXCL gives CREATE_NEW, _O_CREAT|_O_TRUNC gives CREATE_ALWAYS, _O_CREAT alone
        // gives OPEN_ALWAYS, _O_TRUNC alone gives TRUNCATE_EXISTING, and neither gives
        // OPEN_EXISTING.
        disposition = (flags & _O_EXCL) ? CREATE_NEW : (flags & _O_TRUNC) ? CREATE_ALWAYS : OPEN_ALWAYS;
    } else if (flags & _O_TRUNC) {
        disposition = TRUNCATE_EXISTING;
    }
    // As with _open, a mode without _S_IWRITE asks for a read-only file.
    const DWORD attributes = (mode & _S_IWRITE) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
    HANDLE file = CreateFileW(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              disposition, attributes, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return -1;
    }
    // Only the flags a C runtime descriptor keeps are passed on, and without _O_BINARY the
    // descriptor is put in text mode.
    int crtFlags = flags & (_O_APPEND | _O_RDONLY | _O_BINARY | _O_TEXT);
    if ((crtFlags & _O_BINARY) == 0) {
        crtFlags |= _O_TEXT;
    }
    // On success the descriptor owns the handle, and closeFile releases both.
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), crtFlags);
    if (fd == -1) {
        // Closing the handle would overwrite the error, so it is saved and restored for lastError.
        const DWORD error = GetLastError();
        CloseHandle(file);
        SetLastError(error);
    }
    return fd;
}

int closeFile(int fd)
{
    return _close(fd);
}

long long writeFile(int fd, const void* data, size_t size)
{
    // The C runtime appends by a seek to the end and then a write: two hosts
    // writing one log could both write at the same end, one line over the
    // other. A lock on a byte far beyond any log's end makes the pair whole.
    HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    OVERLAPPED beyondEnd = {};
    beyondEnd.Offset = 0xFFFFFFFF;
    beyondEnd.OffsetHigh = 0x7FFFFFFF;
    // Without the fail-immediately flag, LockFileEx waits until another process releases its lock
    // on that byte; if the lock cannot be taken, the write still goes ahead without it.
    const bool locked = file != INVALID_HANDLE_VALUE && LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &beyondEnd);
    const long long written = _write(fd, data, static_cast<unsigned>(size));
    if (locked)
        UnlockFileEx(file, 0, 1, 0, &beyondEnd);
    return written;
}

long long seekToEnd(int fd)
{
    return _lseeki64(fd, 0, SEEK_END);
}

int removeFile(const std::string& utf8Name)
{
    return _wremove(utf8ToWide(utf8Name.c_str()).c_str());
}

bool fileExists(const std::string& utf8Name)
{
    return GetFileAttributesW(utf8ToWide(utf8Name.c_str()).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool isSameFile(int fd, const std::string& utf8Name)
{
    BY_HANDLE_FILE_INFORMATION open = {}, named = {};
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &open)) {
        return true; // cannot tell: behave as with one process
    }
    HANDLE other =
        CreateFileW(utf8ToWide(utf8Name.c_str()).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    // A name that cannot be opened, for example one already renamed away, is not the open file.
    if (other == INVALID_HANDLE_VALUE) {
        return false;
    }
    const bool known = GetFileInformationByHandle(other, &named) != 0;
    CloseHandle(other);
    // If the named file's information cannot be read, the answer is "same file"; otherwise the
    // volume serial and both halves of the file index must match.
    return !known || (open.dwVolumeSerialNumber == named.dwVolumeSerialNumber &&
                      open.nFileIndexHigh == named.nFileIndexHigh && open.nFileIndexLow == named.nFileIndexLow);
}

int renameFile(const std::string& from, const std::string& to)
{
    return _wrename(utf8ToWide(from.c_str()).c_str(), utf8ToWide(to.c_str()).c_str());
}

unsigned long lastError()
{
    return GetLastError();
}

void debugOutput(const std::wstring& text)
{
    OutputDebugStringW(text.c_str());
}

#else // POSIX: wchar_t holds UTF-32

int vsnprintfNarrow(char* buffer, size_t count, const char* format, va_list args)
{
    return std::vsnprintf(buffer, count, format, args);
}

int vsnprintfWide(wchar_t* buffer, size_t count, const wchar_t* format, va_list args)
{
    return std::vswprintf(buffer, count, format, args);
}

std::string wideToUtf8(const wchar_t* text)
{
    return utf8FromCodePoints(text);
}

std::wstring utf8ToWide(const char* text)
{
    return codePointsFromUtf8(text);
}

std::string currentThreadName()
{
    // This is the kernel thread id from the gettid system call, not a pthread id.
    return std::to_string(static_cast<long>(::syscall(SYS_gettid)));
}

bool localTime(std::time_t t, std::tm& out)
{
    return localtime_r(&t, &out) != nullptr;
}

std::string currentProcessId()
{
    return std::to_string(static_cast<long>(::getpid()));
}

int openFile(const std::string& utf8Name, int flags, int mode)
{
    return ::open(utf8Name.c_str(), flags, static_cast<mode_t>(mode));
}

int closeFile(int fd)
{
    return ::close(fd);
}

long long writeFile(int fd, const void* data, size_t size)
{
    return ::write(fd, data, size);
}

long long seekToEnd(int fd)
{
    return ::lseek(fd, 0, SEEK_END);
}

int removeFile(const std::string& utf8Name)
{
    return std::remove(utf8Name.c_str());
}

bool fileExists(const std::string& utf8Name)
{
    struct stat info;
    return ::stat(utf8Name.c_str(), &info) == 0;
}

bool isSameFile(int fd, const std::string& utf8Name)
{
    struct stat open, named;
    if (::fstat(fd, &open) != 0) {
        return true; // cannot tell: behave as with one process
    }
    // A name that stat cannot find is not the open file; otherwise device and inode must both
    // match.
    return ::stat(utf8Name.c_str(), &named) == 0 && open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

int renameFile(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str());
}

unsigned long lastError()
{
    return static_cast<unsigned long>(errno);
}

void debugOutput(const std::wstring& text)
{
    // Unlike on Windows, each text is given its own line on standard error.
    std::string line = wideToUtf8(text.c_str());
    std::fprintf(stderr, "%s\n", line.c_str());
}

#endif

} // namespace platform
} // namespace log4cpp
