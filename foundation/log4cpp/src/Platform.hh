// Internal: the few operating-system calls of the log4cpp-compatible core.
#ifndef TAV_LOG4CPP_PLATFORM_HH
#define TAV_LOG4CPP_PLATFORM_HH

#include <cstdarg>
#include <cstdint>
#include <ctime>
#include <string>

namespace log4cpp
{
namespace platform
{

// Count-limited printf with the platform's conventions (Windows: msvcrt's
// _vsnprintf / _vsnwprintf, where %s in a wide format is a wide string).
// Returns the length, or -1 when the output did not fit (Windows) / the
// needed length (elsewhere, narrow).
int vsnprintfNarrow(char* buffer, size_t count, const char* format, va_list args);
int vsnprintfWide(wchar_t* buffer, size_t count, const wchar_t* format, va_list args);

std::string wideToUtf8(const wchar_t* text);
std::wstring utf8ToWide(const char* text);

// Decimal ids of the calling thread and process.
std::string currentThreadName();
std::string currentProcessId();

bool localTime(std::time_t t, std::tm& out);

// Files by UTF-8 name (UTF-16 on Windows).
int openFile(const std::string& utf8Name, int flags, int mode);
int closeFile(int fd);
long long writeFile(int fd, const void* data, size_t size);
long long seekToEnd(int fd);
int removeFile(const std::string& utf8Name);
bool fileExists(const std::string& utf8Name);
// Whether the open descriptor and the name are the same file.
bool isSameFile(int fd, const std::string& utf8Name);
int renameFile(const std::string& from, const std::string& to);
unsigned long lastError();

// The debugger output on Windows, standard error elsewhere.
void debugOutput(const std::wstring& text);

} // namespace platform
} // namespace log4cpp

#endif
