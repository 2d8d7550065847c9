#pragma once

// Wall-clock times as milliseconds since 1970-01-01 00:00, in the time zone of
// the SYSTEMTIME given (local time for GetLocalTimeMs; nothing is converted to UTC).

#include <windows.h>

#include <cstdint>

int64_t GetLocalTimeMs();
int64_t SystemTimeToMs(const SYSTEMTIME& time);
BOOL MsToSystemTime(int64_t ms, SYSTEMTIME* time);
