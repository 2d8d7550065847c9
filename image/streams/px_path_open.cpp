/*
 * Opens a file from a wide-character path and mode: Windows hands both to _wfopen, other systems
 * convert both to UTF-8 for fopen.
 */
#include "image/streams/px_path_open.h"

#include <string>

#ifndef _WIN32
#include "foundation/utf8_portable.h"
#endif

FILE* PxOpenWidePath(const wchar_t* path, const wchar_t* mode)
{
    if (path == nullptr || mode == nullptr)
        return nullptr;
#ifdef _WIN32
    return _wfopen(path, mode);
#else
    return fopen(utf8FromCodePoints(path).c_str(), utf8FromCodePoints(mode).c_str());
#endif
}
