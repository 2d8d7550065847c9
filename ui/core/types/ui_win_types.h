#pragma once

// The Windows structures and names the UI framework's portable parts use.
// The Windows builds take them from <windows.h>; the native build (tests,
// sanitizers, fuzzers) gets stand-ins with the same layouts from the image
// library's header, plus the few the UI adds.

#include "image/core/win_types.h"

#ifndef _WIN32
struct SIZE {
    LONG cx;
    LONG cy;
};
typedef uint32_t ULONG;

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

enum : DWORD {
    FILE_ATTRIBUTE_READONLY = 0x1,
    FILE_ATTRIBUTE_HIDDEN = 0x2,
    FILE_ATTRIBUTE_SYSTEM = 0x4,
    FILE_ATTRIBUTE_DIRECTORY = 0x10,
    FILE_ATTRIBUTE_ARCHIVE = 0x20,
    FILE_ATTRIBUTE_NORMAL = 0x80,
};
#endif

static_assert(sizeof(SIZE) == 8, "SIZE is two 32-bit values");
static_assert(sizeof(POINT) == 8, "POINT is two 32-bit values");
