/*
 * Keeps one process-wide log file and writes each message to it as a single prefixed line, or to
 * the debugger output while no file is open. OpenLogFile sets up the lock once, closes any earlier
 * file and opens the new one. LogPrint and LogPrintW format into a growing buffer and pass the
 * text to writeLine, which writes the timestamp, process and thread ids, the message and an
 * optional line feed under the lock, then flushes. The file pointer, its path, the lock and the
 * lock's ready flag are shared by all these functions. The file pointer is only set while the lock
 * is ready, so writeLine can rely on both.
 */
#include "foundation/log_file.h"

#include <windows.h>

#include <share.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include "foundation/debug_output.h"
#include "foundation/text_convert.h"
#include "foundation/text_format.h"

namespace
{

// Kept after the file closes, so a later open with an empty directory can reuse its directory.
std::string CommonLogFilePath;
FILE* LogFile = nullptr;
CRITICAL_SECTION LogLock;
bool LogLockReady = false;

// Keeps the caller's last error code across a log call.
class LastErrorKeeper
{
public:
    // Captured before any logging call can change the error code, and restored on every way out of
    // the scope, including the early return for a null format.
    LastErrorKeeper() : saved_(GetLastError()) {}
    ~LastErrorKeeper() { SetLastError(saved_); }

private:
    DWORD saved_;
};

std::string directoryOf(const std::string& path)
{
    // Both separators count, and the result keeps the trailing one: "C:\logs\a.log" gives
    // "C:\logs\", and a bare "a.log" gives "".
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Formats with the Windows count-limited printf into a growing buffer, so
// long messages are written whole.
std::string vformNarrow(const char* format, va_list args)
{
    size_t size = 1024;
    for (;;) {
        std::string buffer(size, '\0');
        va_list copy;
        va_copy(copy, args);
        int n = _vsnprintf(&buffer[0], size, format, copy);
        va_end(copy);
        // _vsnprintf reports -1 when the text does not fit, and the exact count when it fits
        // without its terminator, so only n < size means the whole text and its NUL were written;
        // a 1500-character message gets -1 at 1024, fits at 2048 and is cut back to 1500.
        if (n >= 0 && static_cast<size_t>(n) < size) {
            buffer.resize(static_cast<size_t>(n));
            return buffer;
        }
        // A count of exactly 1024 retries with 1025; past the 64 Mi-character cap the loop stops
        // and keeps the text up to the first NUL written so far.
        size = n >= 0 ? static_cast<size_t>(n) + 1 : size * 2;
        if (size > (64u << 20)) {
            buffer.resize(std::strlen(buffer.c_str()));
            return buffer;
        }
    }
}

std::wstring vformWide(const wchar_t* format, va_list args)
{
    size_t size = 1024;
    for (;;) {
        std::wstring buffer(size, L'\0');
        va_list copy;
        va_copy(copy, args);
        int n = _vsnwprintf(&buffer[0], size, format, copy);
        va_end(copy);
        if (n >= 0 && static_cast<size_t>(n) < size) {
            buffer.resize(static_cast<size_t>(n));
            return buffer;
        }
        size = n >= 0 ? static_cast<size_t>(n) + 1 : size * 2;
        // Same loop for wide text, with half the character cap because each wchar_t takes two
        // bytes on Windows.
        if (size > (32u << 20)) {
            buffer.resize(std::wcslen(buffer.c_str()));
            return buffer;
        }
    }
}

void writeLine(const std::string& message, bool formatEndsWithLineFeed)
{
    // Prefix, message and line feed all go out inside one lock, so lines from different threads
    // never interleave; the flush pushes each line out of the stdio buffer before the lock is
    // released.
    EnterCriticalSection(&LogLock);
    WriteLogTimestamp();
    WriteLogThreadIds();
    std::fwrite(message.data(), 1, message.size(), LogFile);
    // Decided by the caller from the format, not from the formatted text, so LogPrint("%s", "x\n")
    // still gets a second line feed.
    if (!formatEndsWithLineFeed) {
        std::fputc('\n', LogFile);
    }
    std::fflush(LogFile);
    LeaveCriticalSection(&LogLock);
}

} // namespace

int OpenLogFile(std::string dir, std::string name)
{
    // The lock is set up once per open/close cycle. If that fails, the report goes to the
    // debugger, because no file can be open without a ready lock, and the open below fails as
    // well.
    if (!LogLockReady) {
        if (InitializeCriticalSectionAndSpinCount(&LogLock, 10000) != 1) {
            LogPrint("[common] init log file lock failed: %d \n", static_cast<int>(GetLastError()));
        } else {
            LogLockReady = true;
        }
    }
    // An empty name returns before the close below, so a file that is already open stays open and
    // the stored path is unchanged.
    if (name.empty()) {
        return -1;
    }
    if (LogFile != nullptr) {
        std::fclose(LogFile);
        LogFile = nullptr;
    }
    // With an empty dir, the previous path's directory is reused: after "C:\logs\a.log", the name
    // "b.log" opens "C:\logs\b.log". The stored path changes even if the open below fails.
    std::string directory = dir.empty() ? directoryOf(CommonLogFilePath) : dir;
    CommonLogFilePath = directory + name;
    // The UTF-8 path through its UTF-16 form, so names outside the ANSI code page work.
    std::wstring widePath = StringToWString(CommonLogFilePath, CP_UTF8);
    // Append mode keeps earlier content, and _SH_DENYNO lets other handles and processes read and
    // write the file while it is open.
    FILE* file = _wfsopen(widePath.c_str(), L"a+", _SH_DENYNO);
    // A file is never kept without a ready lock, because writeLine would then enter an
    // uninitialised critical section.
    if (file == nullptr || !LogLockReady) {
        if (file != nullptr) {
            std::fclose(file);
        }
        DebugPrint("open log file failed: %s", CommonLogFilePath.c_str());
        return -1;
    }
    LogFile = file;
    return 0;
}

int OpenLogFileW(std::wstring dir, std::wstring name)
{
    return OpenLogFile(WStringToString(dir, CP_UTF8), WStringToString(name, CP_UTF8));
}

void CloseLogFile()
{
    if (LogFile != nullptr) {
        std::fclose(LogFile);
        LogFile = nullptr;
    }
    if (LogLockReady) {
        // Once the lock is deleted, the next OpenLogFile initialises it again.
        DeleteCriticalSection(&LogLock);
        LogLockReady = false;
    }
}

void LogPrint(const char* format, ...)
{
    LastErrorKeeper keeper;
    if (format == nullptr) {
        return;
    }
    va_list args;
    va_start(args, format);
    if (LogFile != nullptr) {
        std::string message = vformNarrow(format, args);
        // The line-feed test looks at the last character of the raw format string.
        size_t len = std::strlen(format);
        writeLine(message, len > 0 && format[len - 1] == '\n');
    } else {
        LogToDebugger(format, args);
    }
    va_end(args);
}

void LogPrintW(const wchar_t* format, ...)
{
    LastErrorKeeper keeper;
    if (format == nullptr) {
        return;
    }
    va_list args;
    va_start(args, format);
    if (LogFile != nullptr) {
        std::wstring message = vformWide(format, args);
        size_t len = std::wcslen(format);
        // Wide messages are converted to UTF-8 before writing, so the file holds one encoding
        // whichever function logged.
        writeLine(WStringToString(message, CP_UTF8), len > 0 && format[len - 1] == L'\n');
    } else {
        LogToDebuggerW(format, args);
    }
    va_end(args);
}

void WriteLogTimestamp()
{
    if (LogFile == nullptr) {
        return;
    }
    SYSTEMTIME t;
    GetLocalTime(&t);
    // Local time with milliseconds padded to three digits, followed by a space.
    std::fprintf(LogFile, "[%04d-%02d-%02d %02d:%02d:%02d %03d] ", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                 t.wSecond, t.wMilliseconds);
}

void WriteLogThreadIds()
{
    if (LogFile == nullptr) {
        return;
    }
    // Ids are left-aligned in five columns, so the message column stays aligned for ids of up to
    // five digits.
    std::fprintf(LogFile, "[%-5d %-5d] ", static_cast<int>(GetCurrentProcessId()),
                 static_cast<int>(GetCurrentThreadId()));
}

std::string GetLogFilePath()
{
    return CommonLogFilePath;
}
