#pragma once

#include "ui/core/types/ui_win_types.h"

#include <cstdint>

namespace SkinUI
{

// FILETIME (100 ns steps since 1601) from calendar fields, which are taken
// as they are (no time-zone shift), like SystemTimeToFileTime. False for a
// field out of range.
bool FileTimeFromCivil(int year, int month, int day, int hour, int minute, int second, FILETIME& out);
// An archive's DOS date and time (date in the high half); an invalid one
// (such as the all-zero date) gives the zero time.
FILETIME FileTimeFromDos(uint32_t dosDateTime);
// A Unix time seen in the local time zone, as the DOS times are.
FILETIME FileTimeFromUnixLocal(int32_t unixTime);

} // namespace SkinUI
