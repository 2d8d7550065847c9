#pragma once

#include "ui/core/resources/zip_stream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace SkinUI
{

// The archive walker's own result codes.
enum ZipArchiveCode {
    ZIPARC_OK = 0,
    ZIPARC_READ_ERROR = -1,
    ZIPARC_END_OF_LIST = -100,
    ZIPARC_BAD_PARAMETER = -102, // also: no current or open entry
    ZIPARC_BAD_ARCHIVE = -103,
    ZIPARC_NO_MEMORY = -104,
    ZIPARC_CRC_ERROR = -105,
};

// FindEntry's ways of comparing names.
enum { ZIPARC_CASE_EXACT = 1, ZIPARC_CASE_FOLD = 2 };

// An entry's central file header.
struct ZipCentralHeader {
    uint16_t versionMadeBy;
    uint16_t versionNeeded;
    uint16_t flags;
    uint16_t method;
    uint32_t dosDateTime; // time in the low half, date in the high half
    uint32_t crc32;
    uint32_t compressedSize;
    uint32_t uncompressedSize;
    uint16_t nameLength;
    uint16_t extraLength;
    uint16_t commentLength;
    uint16_t diskStart;
    uint16_t internalAttributes;
    uint32_t externalAttributes;
    uint32_t localHeaderOffset;
};

// Names in archives are kept in the ANSI code page (UTF-8 natively); a
// wide name's backslashes become slashes.
std::string ArchiveNameFromWide(const wchar_t* name);
std::wstring WideFromArchiveName(const char* name);

// Walks one archive's central directory: one current entry at a time, which
// can be opened and read (stored or deflated, CRC-32 checked). One disk, no
// ZIP64. Every offset is summed in 64 bits, and an entry whose headers or
// data would lie outside the archive is refused as a bad archive.
class CZipArchive
{
public:
    enum { kInputBufferBytes = 16384, kMaxNameBytes = 260 };

    CZipArchive();
    ~CZipArchive();
    CZipArchive(const CZipArchive&) = delete;
    CZipArchive& operator=(const CZipArchive&) = delete;

    // Takes the stream; it is closed when opening fails. Positions on the
    // first entry.
    int Open(std::unique_ptr<CZipStream> stream);
    void Close();

    int GetEntryCount() const { return int(entryCount); }
    uint64_t GetBytesBefore() const { return bytesBefore; }
    bool HasCurrentEntry() const { return currentValid; }
    int GetCurrentIndex() const { return currentIndex; }
    const ZipCentralHeader& GetCurrentHeader() const { return current; }
    // The current entry's name, terminated, cut at kMaxNameBytes - 1 bytes.
    const char* GetCurrentName() const { return currentName; }
    CZipStream& GetStream() { return *stream; }

    int FirstEntry();
    // ZIPARC_END_OF_LIST after the last entry.
    int NextEntry();
    int GoToEntry(int index);
    // Makes the entry of that name current (mode ZIPARC_CASE_EXACT or
    // ZIPARC_CASE_FOLD, ASCII letters only); backslashes match slashes. When
    // none matches, the current entry stays and ZIPARC_END_OF_LIST is answered.
    int FindEntry(const wchar_t* name, int mode);

    // The current entry's local header must agree with its central one and
    // lie, with the entry's data, inside the archive. Encrypted entries are
    // refused. Gives the local extra field's position (from the archive's
    // start) and size.
    int CheckLocalHeader(uint64_t& extraPosition, uint32_t& extraSize);
    // The current entry's local extra field.
    int ReadLocalExtra(std::vector<uint8_t>& extra);

    int OpenEntry();
    bool IsEntryOpen() const { return reader != nullptr; }
    // Bytes delivered (0 at the end), or a negative code: no open entry,
    // unreadable input, corrupt or truncated data, or a CRC-32 mismatch when
    // the last byte is delivered. Never a partial count for a failed read.
    int ReadEntry(void* buffer, unsigned length);
    // ZIPARC_CRC_ERROR when the whole entry was delivered with a wrong CRC-32.
    int CloseEntry();

private:
    struct EntryReader;

    // Position of the end record, 0 when there is none; -1 when reading fails.
    int64_t FindEndRecord();
    int ReadEntryInfo();
    // The archive's bytes start at bytesBefore; the directory ends the data.
    bool SeekInArchive(uint64_t offset);

    std::unique_ptr<CZipStream> stream;
    uint32_t entryCount;
    uint64_t bytesBefore;
    uint64_t headerPosition;
    int currentIndex;
    uint32_t directorySize;
    uint32_t directoryOffset;
    ZipCentralHeader current;
    char currentName[kMaxNameBytes];
    bool currentValid;
    std::unique_ptr<EntryReader> reader;
};

} // namespace SkinUI
