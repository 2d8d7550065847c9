/*
 * Reads a zip archive through a CZipStream. Open finds and checks the end record, works out how
 * many bytes precede the archive, and moves to the first central-directory entry. FirstEntry,
 * NextEntry, GoToEntry and FindEntry step through the directory headers, keeping the current one
 * in current and currentName. OpenEntry checks the entry's local header against it and makes an
 * EntryReader for stored or deflated data. ReadEntry then fills caller buffers until the entry's
 * size is reached, checking the CRC at the end, and CloseEntry drops the reader. An entry must be
 * selected before OpenEntry, and ReadEntry needs an open reader.
 */
#include "ui/core/resources/zip_archive.h"

#include <zlib.h>

#include <cstring>
#include <new>
#include <string>

#ifndef _WIN32
#include "foundation/utf8_portable.h"
#endif

namespace SkinUI
{

namespace
{

// The zip format's central-directory and local-header signatures and fixed header sizes, plus the
// general-purpose flag bits for encryption and a trailing data descriptor.
const uint32_t kCentralSignature = 0x02014b50;
const uint32_t kLocalSignature = 0x04034b50;
const uint32_t kCentralHeaderBytes = 46;
const uint32_t kLocalHeaderBytes = 30;
const uint16_t kFlagEncrypted = 0x1;
const uint16_t kFlagDataDescriptor = 0x8;

char upperAscii(char ch)
{
    return ch >= 'a' && ch <= 'z' ? char(ch - 'a' + 'A') : ch;
}

// Lengths must match first. Case folding touches only ASCII a to z, so other bytes must be equal.
bool namesMatch(const char* entry, const std::string& wanted, int mode)
{
    // Entry names are compared over their first 255 bytes.
    const size_t length = strnlen(entry, 255);
    if (length != wanted.size()) {
        return false;
    }
    for (size_t i = 0; i < length; ++i) {
        const char a = entry[i];
        const char b = wanted[i];
        if (mode == ZIPARC_CASE_FOLD ? upperAscii(a) != upperAscii(b) : a != b) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string ArchiveNameFromWide(const wchar_t* name)
{
#ifdef _WIN32
    // On Windows the name goes to the ANSI code page within kMaxNameBytes - 1 bytes; a name that
    // does not fit makes the conversion answer 0 and so gives an empty string.
    char bytes[CZipArchive::kMaxNameBytes] = {};
    const int length = WideCharToMultiByte(CP_ACP, 0, name, -1, bytes, sizeof(bytes) - 1, nullptr, nullptr);
    std::string out(bytes, length > 0 ? std::strlen(bytes) : 0);
#else
    std::string out = utf8FromCodePoints(name);
    if (out.size() > CZipArchive::kMaxNameBytes - 1) {
        out.resize(CZipArchive::kMaxNameBytes - 1);
    }
#endif
    // Backslashes become slashes to match archive names, so "img\a.png" looks up "img/a.png".
    for (char& ch : out) {
        if (ch == '\\') {
            ch = '/';
        }
    }
    return out;
}

std::wstring WideFromArchiveName(const char* name)
{
#ifdef _WIN32
    const int length = MultiByteToWideChar(CP_ACP, 0, name, -1, nullptr, 0);
    // Sized to include the terminator; the resize then drops it. A failed conversion ends as an
    // empty string.
    std::wstring out(length > 0 ? size_t(length) : 1, L'\0');
    if (length > 0) {
        MultiByteToWideChar(CP_ACP, 0, name, -1, &out[0], length);
    }
    out.resize(std::wcslen(out.c_str()));
    return out;
#else
    return codePointsFromUtf8(name);
#endif
}

// State of one open entry. For stored entries the inflater's next_in and avail_in serve only as
// the cursor into the input buffer.
struct CZipArchive::EntryReader {
    uint8_t input[kInputBufferBytes];
    z_stream inflater;
    bool inflating = false;
    uint64_t dataPosition = 0; // from the archive's start
    // Compressed bytes already read, added to dataPosition to find the next chunk.
    uint64_t consumed = 0;
    uint32_t crc = 0;
    uint32_t expectedCrc = 0;
    uint64_t compressedLeft = 0;
    uint64_t uncompressedLeft = 0;
    uint16_t method = 0;

    ~EntryReader()
    {
        if (inflating) {
            inflateEnd(&inflater);
        }
    }
};

CZipArchive::CZipArchive()
    : entryCount(0), bytesBefore(0), headerPosition(0), currentIndex(0), directorySize(0), directoryOffset(0),
      current(), currentName(), currentValid(false)
{
}

CZipArchive::~CZipArchive()
{
    Close();
}

void CZipArchive::Close()
{
    reader.reset();
    stream.reset();
    entryCount = 0;
    currentValid = false;
}

bool CZipArchive::SeekInArchive(uint64_t offset)
{
    // Offsets count from the archive's start, and bytesBefore moves them past data prepended to
    // it. The signed limit suits Seek's int64_t.
    const uint64_t absolute = bytesBefore + offset;
    return absolute <= uint64_t(INT64_MAX) && stream->Seek(int64_t(absolute), CZipStream::kBegin);
}

int64_t CZipArchive::FindEndRecord()
{
    const int64_t size = stream->Size();
    if (size < 0) {
        return -1;
    }
    const uint64_t fileSize = uint64_t(size);
    // The end record is looked for at most 0xFFFF bytes back from the file's end.
    const uint64_t maxBack = fileSize < 0xFFFF ? fileSize : 0xFFFF;
    uint8_t chunk[1024 + 4];
    uint64_t back = 4;
    while (back < maxBack) {
        // Steps back 1024 bytes at a time but reads 1028, so a signature lying across two reads is
        // still seen. For example, a 3000-byte file reads 1972 to 2999, then 948 to 1975, then 0
        // to 1027.
        back = back + 1024 > maxBack ? maxBack : back + 1024;
        const uint64_t readPosition = fileSize - back;
        const uint64_t left = fileSize - readPosition;
        const size_t readSize = size_t(left < sizeof(chunk) ? left : sizeof(chunk));
        if (!stream->Seek(int64_t(readPosition), CZipStream::kBegin) || stream->Read(chunk, readSize) != readSize) {
            return -1;
        }
        // Scans each chunk from its end, so the record nearest the file's end is found first.
        for (size_t i = readSize - 3; i-- > 0;) {
            if (chunk[i] == 0x50 && chunk[i + 1] == 0x4b && chunk[i + 2] == 0x05 && chunk[i + 3] == 0x06) {
                // Position 0 counts as none.
                return int64_t(readPosition + i);
            }
        }
    }
    // Also reached for files of 4 bytes or fewer, where the loop never runs.
    return 0;
}

int CZipArchive::Open(std::unique_ptr<CZipStream> source)
{
    Close();
    stream = std::move(source);
    if (!stream) {
        return ZIPARC_BAD_PARAMETER;
    }
    const int64_t found = FindEndRecord();
    int result = ZIPARC_OK;
    uint32_t signature = 0, cdSize = 0, cdOffset = 0;
    uint16_t disk = 0, cdDisk = 0, entriesHere = 0, entriesTotal = 0, commentLength = 0;
    if (found < 0) {
        result = ZIPARC_READ_ERROR;
    } else if (found == 0) {
        result = ZIPARC_BAD_ARCHIVE;
    } else if (!stream->Seek(found, CZipStream::kBegin) || !stream->ReadU32(signature) || !stream->ReadU16(disk) ||
               !stream->ReadU16(cdDisk) || !stream->ReadU16(entriesHere) || !stream->ReadU16(entriesTotal) ||
               !stream->ReadU32(cdSize) || !stream->ReadU32(cdOffset) || !stream->ReadU16(commentLength)) {
        result = ZIPARC_READ_ERROR;
    } else if (disk != 0 || cdDisk != 0 || entriesHere != entriesTotal ||
               uint64_t(found) + stream->GetInitialOffset() < uint64_t(cdOffset) + cdSize ||
               uint64_t(entriesTotal) * kCentralHeaderBytes > cdSize) {
        // The directory must end where the end record starts (or before, with
        // bytes before the archive), and hold at least its entries' headers.
        result = ZIPARC_BAD_ARCHIVE;
    }
    if (result != ZIPARC_OK) {
        // A failed open drops the stream, so later calls answer ZIPARC_BAD_PARAMETER.
        stream.reset();
        return result;
    }
    entryCount = entriesTotal;
    directorySize = cdSize;
    directoryOffset = cdOffset;
    // Bytes between where the directory should end and where the end record sits. For example, a
    // record found at 800 with cdOffset 500 and cdSize 200 gives 100, so directory offset 500 is
    // read at 600.
    bytesBefore = stream->GetInitialOffset() + uint64_t(found) - cdOffset - cdSize;
    stream->ClearInitialOffset();
    // Its result is not checked, so Open succeeds even when the first header cannot be read;
    // currentValid then stays false.
    FirstEntry();
    return ZIPARC_OK;
}

int CZipArchive::ReadEntryInfo()
{
    // Cleared first, so any failure below leaves no current entry.
    currentValid = false;
    uint32_t signature = 0;
    ZipCentralHeader h = {};
    if (!SeekInArchive(headerPosition) || !stream->ReadU32(signature)) {
        return ZIPARC_READ_ERROR;
    }
    if (signature != kCentralSignature) {
        return ZIPARC_BAD_ARCHIVE;
    }
    if (!stream->ReadU16(h.versionMadeBy) || !stream->ReadU16(h.versionNeeded) || !stream->ReadU16(h.flags) ||
        !stream->ReadU16(h.method) || !stream->ReadU32(h.dosDateTime) || !stream->ReadU32(h.crc32) ||
        !stream->ReadU32(h.compressedSize) || !stream->ReadU32(h.uncompressedSize) || !stream->ReadU16(h.nameLength) ||
        !stream->ReadU16(h.extraLength) || !stream->ReadU16(h.commentLength) || !stream->ReadU16(h.diskStart) ||
        !stream->ReadU16(h.internalAttributes) || !stream->ReadU32(h.externalAttributes) ||
        !stream->ReadU32(h.localHeaderOffset)) {
        return ZIPARC_READ_ERROR;
    }
    const uint64_t headerEnd =
        headerPosition + kCentralHeaderBytes + uint64_t(h.nameLength) + h.extraLength + h.commentLength;
    // A header running past the directory's end is refused.
    if (headerEnd > uint64_t(directoryOffset) + directorySize) {
        return ZIPARC_BAD_ARCHIVE;
    }
    // At most kMaxNameBytes - 1 bytes of the name are kept over a zero-filled buffer, so
    // currentName is always terminated. The extra field and comment are skipped.
    const size_t kept = h.nameLength < kMaxNameBytes - 1 ? h.nameLength : kMaxNameBytes - 1;
    std::memset(currentName, 0, sizeof(currentName));
    if (stream->Read(currentName, kept) != kept) {
        return ZIPARC_READ_ERROR;
    }
    current = h;
    currentValid = true;
    return ZIPARC_OK;
}

int CZipArchive::FirstEntry()
{
    if (!stream) {
        return ZIPARC_BAD_PARAMETER;
    }
    headerPosition = directoryOffset;
    currentIndex = 0;
    if (entryCount == 0) {
        currentValid = false;
        return ZIPARC_END_OF_LIST;
    }
    return ReadEntryInfo();
}

int CZipArchive::NextEntry()
{
    // Needs a valid current entry, since the next header's position comes from the current
    // header's lengths; the last index answers end of list.
    if (!stream || !currentValid || uint32_t(currentIndex) + 1 >= entryCount) {
        return ZIPARC_END_OF_LIST;
    }
    headerPosition += kCentralHeaderBytes + uint64_t(current.nameLength) + current.extraLength + current.commentLength;
    ++currentIndex;
    return ReadEntryInfo();
}

int CZipArchive::GoToEntry(int index)
{
    if (!stream || index < 0 || uint32_t(index) >= entryCount) {
        return ZIPARC_BAD_PARAMETER;
    }
    // Moving backwards, or from no valid entry, restarts at the first header; forward moves
    // continue from the current one. For example, going from 5 to 2 reads headers 0, 1 and 2.
    if (!currentValid || index < currentIndex) {
        const int result = FirstEntry();
        if (result != ZIPARC_OK) {
            return result;
        }
    }
    while (currentIndex < index) {
        const int result = NextEntry();
        if (result != ZIPARC_OK) {
            return result;
        }
    }
    return ZIPARC_OK;
}

int CZipArchive::FindEntry(const wchar_t* name, int mode)
{
    if (!stream || !name || std::wcslen(name) >= 256 || (mode != ZIPARC_CASE_EXACT && mode != ZIPARC_CASE_FOLD)) {
        return ZIPARC_BAD_PARAMETER;
    }
    const std::string wanted = ArchiveNameFromWide(name);
    // Kept, so a miss leaves the current entry as it was.
    const uint64_t savedPosition = headerPosition;
    const int savedIndex = currentIndex;
    const bool savedValid = currentValid;
    const ZipCentralHeader savedHeader = current;
    char savedName[kMaxNameBytes];
    std::memcpy(savedName, currentName, sizeof(savedName));

    // A linear scan from the first header. A read error mid-scan also ends it, and is reported as
    // end of list with the old entry restored.
    for (int result = FirstEntry(); result == ZIPARC_OK; result = NextEntry()) {
        if (namesMatch(currentName, wanted, mode)) {
            return ZIPARC_OK;
        }
    }
    headerPosition = savedPosition;
    currentIndex = savedIndex;
    currentValid = savedValid;
    current = savedHeader;
    std::memcpy(currentName, savedName, sizeof(savedName));
    return ZIPARC_END_OF_LIST;
}

int CZipArchive::CheckLocalHeader(uint64_t& extraPosition, uint32_t& extraSize)
{
    if (!currentValid) {
        return ZIPARC_BAD_PARAMETER;
    }
    uint32_t signature = 0, crc = 0, compressed = 0, uncompressed = 0, dosDateTime = 0;
    uint16_t version = 0, flags = 0, method = 0, nameLength = 0, extraLength = 0;
    if (!SeekInArchive(current.localHeaderOffset) || !stream->ReadU32(signature) || signature != kLocalSignature ||
        !stream->ReadU16(version) || !stream->ReadU16(flags) || !stream->ReadU16(method) ||
        !stream->ReadU32(dosDateTime) || !stream->ReadU32(crc) || !stream->ReadU32(compressed) ||
        !stream->ReadU32(uncompressed) || !stream->ReadU16(nameLength) || !stream->ReadU16(extraLength)) {
        return ZIPARC_BAD_ARCHIVE;
    }
    // Only method 0 (stored) and method 8 (deflate) are read, and encrypted entries are refused by
    // either header's flag.
    if (method != current.method || (method != 0 && method != 8) || nameLength != current.nameLength ||
        (current.flags & kFlagEncrypted) || (flags & kFlagEncrypted)) {
        return ZIPARC_BAD_ARCHIVE;
    }
    // With a data descriptor the local CRC and sizes may not be filled in, so they are compared
    // only without one.
    if (!(current.flags & kFlagDataDescriptor) &&
        (crc != current.crc32 || compressed != current.compressedSize || uncompressed != current.uncompressedSize)) {
        return ZIPARC_BAD_ARCHIVE;
    }
    // The header, its name and extra field and the data lie before the directory.
    const uint64_t dataEnd =
        uint64_t(current.localHeaderOffset) + kLocalHeaderBytes + nameLength + extraLength + current.compressedSize;
    // Uses the local name and extra lengths with the central compressed size.
    if (dataEnd > directoryOffset) {
        return ZIPARC_BAD_ARCHIVE;
    }
    extraPosition = uint64_t(current.localHeaderOffset) + kLocalHeaderBytes + nameLength;
    extraSize = extraLength;
    return ZIPARC_OK;
}

int CZipArchive::ReadLocalExtra(std::vector<uint8_t>& extra)
{
    uint64_t position = 0;
    uint32_t size = 0;
    const int result = CheckLocalHeader(position, size);
    if (result != ZIPARC_OK) {
        return result;
    }
    extra.assign(size, 0);
    if (!SeekInArchive(position) || stream->Read(extra.data(), size) != size) {
        return ZIPARC_READ_ERROR;
    }
    return ZIPARC_OK;
}

int CZipArchive::OpenEntry()
{
    if (reader) {
        CloseEntry();
    }
    uint64_t extraPosition = 0;
    uint32_t extraSize = 0;
    // Any local-header failure, including a missing current entry, is answered as
    // ZIPARC_BAD_ARCHIVE.
    if (CheckLocalHeader(extraPosition, extraSize) != ZIPARC_OK) {
        return ZIPARC_BAD_ARCHIVE;
    }
    std::unique_ptr<EntryReader> entry(new (std::nothrow) EntryReader());
    if (!entry) {
        return ZIPARC_NO_MEMORY;
    }
    entry->method = current.method;
    if (entry->method == 8) {
        std::memset(&entry->inflater, 0, sizeof(entry->inflater));
        // Negative window bits tell zlib the data is raw deflate without a zlib header. If this
        // fails, the reader is discarded with inflating still false, so inflateEnd is never called
        // on it.
        if (inflateInit2(&entry->inflater, -MAX_WBITS) != Z_OK) {
            return ZIPARC_NO_MEMORY;
        }
        entry->inflating = true;
    } else {
        entry->inflater.next_in = nullptr;
        entry->inflater.avail_in = 0;
    }
    // Entry data starts right after the local extra field.
    entry->dataPosition = extraPosition + extraSize;
    entry->compressedLeft = current.compressedSize;
    entry->uncompressedLeft = current.uncompressedSize;
    entry->expectedCrc = current.crc32;
    reader = std::move(entry);
    return ZIPARC_OK;
}

int CZipArchive::ReadEntry(void* buffer, unsigned length)
{
    if (!reader) {
        return ZIPARC_BAD_PARAMETER;
    }
    EntryReader& r = *reader;
    // The count is answered as an int.
    uint64_t room = length < r.uncompressedLeft ? length : r.uncompressedLeft;
    if (room > uint64_t(INT32_MAX)) {
        room = INT32_MAX;
    }
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint64_t delivered = 0;
    bool ended = false;
    while (delivered < room && !ended) {
        if (r.inflater.avail_in == 0 && r.compressedLeft > 0) {
            const uint64_t bufferBytes = kInputBufferBytes;
            const size_t chunk = size_t(r.compressedLeft < bufferBytes ? r.compressedLeft : bufferBytes);
            // Seeks on every refill, so reading resumes correctly even if other calls moved the
            // stream between ReadEntry calls.
            if (!SeekInArchive(r.dataPosition + r.consumed) || stream->Read(r.input, chunk) != chunk) {
                return ZIPARC_READ_ERROR;
            }
            r.consumed += chunk;
            r.compressedLeft -= chunk;
            r.inflater.next_in = r.input;
            r.inflater.avail_in = uInt(chunk);
        }
        uint64_t produced = 0;
        if (r.method == 0) {
            if (r.inflater.avail_in == 0) {
                ended = true;
                break;
            }
            const uint64_t want = room - delivered;
            produced = want < r.inflater.avail_in ? want : r.inflater.avail_in;
            std::memcpy(out + delivered, r.inflater.next_in, size_t(produced));
            r.inflater.next_in += produced;
            r.inflater.avail_in -= uInt(produced);
        } else {
            r.inflater.next_out = out + delivered;
            r.inflater.avail_out = uInt(room - delivered);
            const uLong before = r.inflater.total_out;
            // Writes straight into the caller's buffer; the amount produced comes from the change
            // in total_out.
            const int status = inflate(&r.inflater, Z_SYNC_FLUSH);
            produced = r.inflater.total_out - before;
            if (status == Z_STREAM_END) {
                ended = true;
            } else if (status == Z_BUF_ERROR || (status == Z_OK && produced == 0)) {
                // No progress: only more input could help.
                ended = r.inflater.avail_in == 0 && r.compressedLeft == 0;
                if (!ended && status == Z_BUF_ERROR) {
                    return ZIPARC_BAD_ARCHIVE;
                }
            } else if (status != Z_OK) {
                return ZIPARC_BAD_ARCHIVE; // corrupt data
            }
        }
        // The running CRC covers exactly the bytes handed out.
        r.crc = uint32_t(crc32(r.crc, out + delivered, uInt(produced)));
        delivered += produced;
        r.uncompressedLeft -= produced;
    }
    // The CRC is checked once the entry's full size has been delivered. For example, a 10000-byte
    // entry read with length 4096 answers 4096, 4096 and then 1808, with the check on the third
    // call.
    if (r.uncompressedLeft == 0) {
        if (r.crc != r.expectedCrc) {
            return ZIPARC_CRC_ERROR;
        }
    } else if (delivered < room) {
        return ZIPARC_BAD_ARCHIVE; // the data ended before the entry's size
    }
    return int(delivered);
}

int CZipArchive::CloseEntry()
{
    if (!reader) {
        return ZIPARC_BAD_PARAMETER;
    }
    // A CRC mismatch is reported only when the whole entry was read; closing early answers
    // ZIPARC_OK.
    const bool mismatch = reader->uncompressedLeft == 0 && reader->crc != reader->expectedCrc;
    reader.reset();
    return mismatch ? ZIPARC_CRC_ERROR : ZIPARC_OK;
}

} // namespace SkinUI
