#include "foundation/time_ms.h"

namespace {

// FILETIME counts 100 ns units since 1601-01-01.
const int64_t kFileTimeOf1970 = 116444736000000000LL;
const int64_t kUnitsPerMs = 10000;

}  // namespace

int64_t SystemTimeToMs(const SYSTEMTIME& time)
{
    // A record the system rejects leaves the file time at zero, as documented.
    FILETIME fileTime = {};
    SystemTimeToFileTime(&time, &fileTime);
    ULARGE_INTEGER units;
    units.LowPart = fileTime.dwLowDateTime;
    units.HighPart = fileTime.dwHighDateTime;
    return (static_cast<int64_t>(units.QuadPart) - kFileTimeOf1970) / kUnitsPerMs;
}

int64_t GetLocalTimeMs()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    return SystemTimeToMs(now);
}

BOOL MsToSystemTime(int64_t ms, SYSTEMTIME* time)
{
    ULARGE_INTEGER units;
    units.QuadPart = static_cast<ULONGLONG>(ms * kUnitsPerMs + kFileTimeOf1970);
    FILETIME fileTime;
    fileTime.dwLowDateTime = units.LowPart;
    fileTime.dwHighDateTime = units.HighPart;
    return FileTimeToSystemTime(&fileTime, time);
}
