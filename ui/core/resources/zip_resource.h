#pragma once

// The zip resource reader's entry points: an archive held open behind a
// handle, entries found by name and unpacked into memory, a handle or a file.
// Skin files and images come from here when a resource zip is set.

#include "ui/core/types/ui_win_types.h"

#include <vector>

namespace SkinUI
{

typedef int ZRESULT;

enum : ZRESULT {
    ZIP_OK = 0,
    ZIP_HANDLE_ERROR = 0x100,   // the caller's handle cannot be duplicated
    ZIP_FILE_ERROR = 0x200,     // the archive cannot be opened, or a target cannot be created
    ZIP_WRITE_ERROR = 0x400,    // writing an extracted entry failed
    ZIP_NOT_FOUND = 0x500,      // no entry of that name
    ZIP_MORE_DATA = 0x600,      // data delivered into memory; call again until ZIP_OK
    ZIP_CORRUPT = 0x700,        // the entry's local header contradicts the directory
    ZIP_READ_ERROR = 0x800,     // the entry's local extra field cannot be read
    ZIP_BAD_ARGUMENT = 0x10000, // null handle, unknown mode, index out of range
    ZIP_NOT_A_HANDLE = 0x80000,
    ZIP_ALREADY_OPEN = 0x1000000,
    ZIP_NOT_SEEKABLE = 0x2000000,
    ZIP_INFLATE_ERROR = 0x5000000, // reading, inflating or checking the entry failed
};

// Where an archive comes from, and where an entry goes.
enum {
    ZIP_SOURCE_HANDLE = 1, // a handle (its value as the pointer); natively a file descriptor
    ZIP_SOURCE_FILE = 2,   // a wide file name
    ZIP_SOURCE_MEMORY = 3, // a buffer and its length
};

// An entry as the lookups describe it. Index -1 with GetZipResourceItem
// describes the archive: the index is then the number of entries.
struct CZipResourceItem {
    int index;
    wchar_t name[260];
    DWORD attributes; // FILE_ATTRIBUTE_* bits
    FILETIME accessTime;
    FILETIME creationTime;
    FILETIME modificationTime;
    DWORD compressedSize;
    DWORD uncompressedSize;
};

struct ZipResource;
typedef ZipResource* HZIP;

// Null on failure; GetLastZipResult then tells why (a ZIP_ code, or the
// archive walker's -1 for a read failure and -103 for a bad archive).
HZIP OpenZipResource(const void* source, unsigned length, int mode);
// ZIP_OK with the entry's index and description, or ZIP_NOT_FOUND (index -1).
// Backslashes in name match the archive's slashes; ignoreCase folds ASCII
// letters only.
ZRESULT FindZipResourceItem(HZIP zip, const wchar_t* name, bool ignoreCase, int& index, CZipResourceItem& item);
// The description of the entry at index (-1: the archive).
ZRESULT GetZipResourceItem(HZIP zip, int index, CZipResourceItem& item);
// Into memory (ZIP_SOURCE_MEMORY: destination holds length bytes): answers
// ZIP_MORE_DATA while it delivers bytes, and ZIP_OK once the entry is done;
// a buffer as large as the entry takes it whole with one ZIP_MORE_DATA.
// ZIP_SOURCE_HANDLE: a writable handle; ZIP_SOURCE_FILE: a wide file name
// (relative names are placed below the directory that was current when the
// archive was opened, and may not climb out of it with "..").
ZRESULT UnzipZipResourceItem(HZIP zip, int index, void* destination, unsigned length, int mode);
ZRESULT CloseZipResource(HZIP zip);
// The result of the most recent call above (shared by all handles).
ZRESULT GetLastZipResult();

// The whole entry into bytes (resized to its size), checked to its last
// byte. An entry larger than maxBytes, one that cannot be allocated, or one
// that declares 0xFFFFFFFF bytes (its buffer, one byte longer, would not fit
// one call's length) answers ZIP_INFLATE_ERROR without reading.
ZRESULT ReadZipResourceItem(HZIP zip, int index, std::vector<BYTE>& bytes, DWORD maxBytes);

} // namespace SkinUI
