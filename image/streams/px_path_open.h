#pragma once

#include <cstdio>

// Opens a file by a wide-character path: _wfopen on Windows, the path as
// UTF-8 elsewhere. Null for a null path or mode.
FILE* PxOpenWidePath(const wchar_t* path, const wchar_t* mode);
