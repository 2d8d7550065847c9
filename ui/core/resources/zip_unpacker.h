#pragma once

#include "ui/core/resources/zip_archive.h"
#include "ui/core/resources/zip_resource.h"

#include <memory>
#include <string>

namespace SkinUI
{

// An entry as the unpacker reports it: the archive's own (ANSI) name.
struct CZipEntry {
    int index;
    char name[260];
    DWORD attributes;
    FILETIME accessTime;
    FILETIME creationTime;
    FILETIME modificationTime;
    DWORD compressedSize;
    DWORD uncompressedSize;
};

// Entry-level access to one archive: lookups by index and name (the last
// description is cached), and extraction into memory, a handle or a file.
// At most one entry is open for memory reading; any other lookup or
// extraction closes it.
class CZipUnpacker
{
public:
    CZipUnpacker();
    ~CZipUnpacker();
    CZipUnpacker(const CZipUnpacker&) = delete;
    CZipUnpacker& operator=(const CZipUnpacker&) = delete;

    ZRESULT Open(const void* source, unsigned length, int mode);
    // Index -1: the archive itself (index = number of entries).
    ZRESULT GetEntry(int index, CZipEntry& entry);
    ZRESULT Find(const wchar_t* name, bool ignoreCase, int& index, CZipEntry* entry);
    ZRESULT Unzip(int index, void* destination, unsigned length, int mode);
    ZRESULT Close();

    int GetEntryCount() const { return archive ? archive->GetEntryCount() : 0; }
    uint64_t GetBytesBefore() const { return archive ? archive->GetBytesBefore() : 0; }

private:
    void CloseMemoryEntry();
    ZRESULT UnzipToMemory(int index, void* destination, unsigned length);
    ZRESULT UnzipToFile(int index, void* destination, int mode);
    // Creates a directory below the base directory, its parents first.
    bool MakeDirectories(const std::wstring& relative);

    std::unique_ptr<CZipArchive> archive;
    int openIndex;
    CZipEntry cached;
    int cachedIndex;
    std::wstring baseDirectory;
};

// True for a name that stays below the directory it is joined to: not
// absolute (no leading slash or backslash, no drive), no ".." component.
bool IsRelativeZipPath(const std::wstring& path);

} // namespace SkinUI
