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
#include <share.h>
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
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) {
        return std::string();
    }
    std::string buffer(static_cast<size_t>(n) + 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &buffer[0], n, nullptr, nullptr);
    buffer.resize(std::strlen(buffer.c_str()));
    return buffer;
}

std::wstring utf8ToWide(const char* text)
{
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
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%lu", static_cast<unsigned long>(GetCurrentThreadId()));
    return buffer;
}

bool localTime(std::time_t t, std::tm& out)
{
    return localtime_s(&out, &t) == 0;
}

int openFile(const std::string& utf8Name, int flags, int mode)
{
    return _wsopen(utf8ToWide(utf8Name.c_str()).c_str(), flags, _SH_DENYNO, mode);
}

int closeFile(int fd)
{
    return _close(fd);
}

long long writeFile(int fd, const void* data, size_t size)
{
    return _write(fd, data, static_cast<unsigned>(size));
}

long long seekToEnd(int fd)
{
    return _lseeki64(fd, 0, SEEK_END);
}

int removeFile(const std::string& utf8Name)
{
    return _wremove(utf8ToWide(utf8Name.c_str()).c_str());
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

std::string wideToUtf8(const wchar_t* text) { return utf8FromCodePoints(text); }

std::wstring utf8ToWide(const char* text) { return codePointsFromUtf8(text); }

std::string currentThreadName()
{
    return std::to_string(static_cast<long>(::syscall(SYS_gettid)));
}

bool localTime(std::time_t t, std::tm& out)
{
    return localtime_r(&t, &out) != nullptr;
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
    std::string line = wideToUtf8(text.c_str());
    std::fprintf(stderr, "%s\n", line.c_str());
}

#endif

} // namespace platform
} // namespace log4cpp
