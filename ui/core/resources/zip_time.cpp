/*
 * Converts dates into Windows FILETIME values, which count 100 ns ticks from 1601-01-01.
 * FileTimeFromCivil checks the ranges and does the arithmetic, and the DOS and local Unix
 * converters unpack their inputs into civil fields and call it. Any input that fails the checks
 * gives the zero FILETIME.
 */
#include "ui/core/resources/zip_time.h"

#include <ctime>

namespace SkinUI
{

namespace
{

bool isLeap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Days from 1601-01-01 to the given date (proleptic Gregorian).
int64_t daysSince1601(int year, int month, int day)
{
    static const int before[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const int64_t years = year - 1601;
    // Adds one day for each leap year before year. For year 2001, years is 400, so the count is
    // 400*365 + 100 - 4 + 1 = 146097 days.
    int64_t days = years * 365 + years / 4 - years / 100 + years / 400;
    days += before[month - 1] + (month > 2 && isLeap(year) ? 1 : 0);
    return days + day - 1;
}

} // namespace

bool FileTimeFromCivil(int year, int month, int day, int hour, int minute, int second, FILETIME& out)
{
    static const int monthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1601 || year > 30827 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59) {
        return false;
    }
    // February gets a 29th day only in leap years, so 2023-02-29 is refused and 2024-02-29 is
    // accepted.
    if (day > monthDays[month - 1] + (month == 2 && isLeap(year) ? 1 : 0)) {
        return false;
    }
    const int64_t seconds = daysSince1601(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    const uint64_t ticks = uint64_t(seconds) * 10000000u;
    out.dwLowDateTime = DWORD(ticks & 0xFFFFFFFFu);
    out.dwHighDateTime = DWORD(ticks >> 32);
    return true;
}

FILETIME FileTimeFromDos(uint32_t dosDateTime)
{
    const uint32_t time = dosDateTime & 0xFFFF;
    const uint32_t date = dosDateTime >> 16;
    FILETIME out = {0, 0};
    // The DOS date holds the year since 1980 in bits 15-9, the month in 8-5 and the day in 4-0.
    // The DOS time holds the hour in bits 15-11, the minute in 10-5 and half the seconds in 4-0. A
    // zeroed month or day fails the range check.
    if (!FileTimeFromCivil(int(date >> 9) + 1980, int((date >> 5) & 0xF), int(date & 0x1F), int(time >> 11),
                           int((time >> 5) & 0x3F), int(time & 0x1F) * 2, out)) {
        out = FILETIME{0, 0};
    }
    return out;
}

FILETIME FileTimeFromUnixLocal(int32_t unixTime)
{
    FILETIME out = {0, 0};
    const std::time_t seconds = unixTime;
    std::tm local = {};
#ifdef _WIN32
    // msvcrt keeps localtime's result per thread.
    const std::tm* converted = std::localtime(&seconds);
    if (!converted) {
        return out;
    }
    local = *converted;
#else
    if (!localtime_r(&seconds, &local)) {
        return out;
    }
#endif
    // A leap second (tm_sec 60) is clamped to 59 so that the range check passes.
    if (!FileTimeFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                           local.tm_sec > 59 ? 59 : local.tm_sec, out)) {
        out = FILETIME{0, 0};
    }
    return out;
}

} // namespace SkinUI
