/*
 * Reads entries of one ZIP archive through CZipArchive. Open wraps a handle, a file or a memory
 * block in a CZipStream; GetEntry and Find describe entries from the central and local headers;
 * Unzip extracts either piece by piece into caller memory or whole into a handle or file. The
 * walker has one current entry, so every lookup moves it and closes any entry open for memory
 * reading, which openIndex tracks. The last description is cached by index. Names that the archive
 * or caller supplies for relative targets must stay below the directory that was current at Open.
 */
#include "ui/core/resources/zip_unpacker.h"

#include "ui/core/resources/zip_time.h"

#include <cstring>

namespace SkinUI
{

namespace
{

// Size of the buffer that UnzipToFile reads each chunk into before writing it; one buffer is
// allocated for each extraction.
const unsigned kCopyBlockBytes = 16384;

// Deflate cannot expand past about 1032:1; stored data does not expand at all.
bool sizesAreJustified(const ZipCentralHeader& h)
{
    // Method 0 is stored data, so its two sizes must match exactly.
    if (h.method == 0) {
        return h.uncompressedSize == h.compressedSize;
    }
    // Any other method is held to the deflate bound plus 1024 bytes of slack, computed in 64 bits
    // so the product cannot wrap. For example, 100 compressed bytes may claim up to 100*1032+1024
    // = 104224 uncompressed bytes, and a claim of 104225 is treated as corrupt.
    return uint64_t(h.uncompressedSize) <= uint64_t(h.compressedSize) * 1032 + 1024;
}

// Maps an entry's external attributes to Windows flags by testing fixed bits;
// FILE_ATTRIBUTE_NORMAL stays in the result even when other flags are added.
DWORD windowsAttributes(uint32_t external)
{
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    if (external & (0x40000000 | 0x10)) {
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    }
    if (external & 0x20) {
        attributes |= FILE_ATTRIBUTE_ARCHIVE;
    }
    if (external & 0x2) {
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    }
    // Read-only is the default. The flag is left off only when bit 0x800000 is set and bit 0x1 is
    // clear, so an external value of 0 gives a read-only entry.
    if (!(external & 0x800000) || (external & 0x1)) {
        attributes |= FILE_ATTRIBUTE_READONLY;
    }
    if (external & 0x4) {
        attributes |= FILE_ATTRIBUTE_SYSTEM;
    }
    return attributes;
}

// Little-endian read of four bytes; the caller makes sure all four lie inside the buffer.
uint32_t readLe32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// The "UT" block of a local extra field: modification, access and creation
// times by its flag bits. Every block's length is checked against the field.
void applyUnixTimes(const std::vector<uint8_t>& extra, CZipEntry& entry)
{
    size_t at = 0;
    // Each block is a 2-byte id and a 2-byte length, both little-endian, followed by that many
    // bytes. The step below never moves at past extra.size(), so this subtraction cannot wrap.
    while (extra.size() - at >= 5) {
        const uint16_t id = uint16_t(extra[at] | (extra[at + 1] << 8));
        const size_t size = size_t(extra[at + 2] | (extra[at + 3] << 8));
        // A block claiming more bytes than the field holds ends the scan, which leaves the DOS
        // times in place.
        if (size > extra.size() - at - 4) {
            return;
        }
        const uint8_t* data = extra.data() + at + 4;
        if (id == 0x5455) { // "UT"
            const uint8_t flags = data[0];
            size_t offset = 1;
            FILETIME* targets[3] = {&entry.modificationTime, &entry.accessTime, &entry.creationTime};
            // Flag bits 0, 1 and 2 select the modification, access and creation times, and each
            // time that is present takes the next 4 bytes. With flags 0x5, the bytes at offset 5
            // are the creation time.
            for (int bit = 0; bit < 3; ++bit) {
                if (!(flags & (1 << bit))) {
                    continue;
                }
                // A time the block is too short to hold stops the reading; any times already read
                // stay.
                if (offset + 4 > size) {
                    break;
                }
                *targets[bit] = FileTimeFromUnixLocal(int32_t(readLe32(data + offset)));
                offset += 4;
            }
            // Only the first UT block is used.
            return;
        }
        at += 4 + size;
    }
}

bool isSeparator(wchar_t ch)
{
    return ch == L'/' || ch == L'\\';
}

} // namespace

// "img/a.png" passes. A leading slash or backslash, a drive such as "C:x", "../x" and "a/../b" all
// fail. A component is rejected only when it is exactly "..", so "..x" passes.
bool IsRelativeZipPath(const std::wstring& path)
{
    if (path.empty() || isSeparator(path[0]) || (path.size() > 1 && path[1] == L':')) {
        return false;
    }
    size_t start = 0;
    // Using start <= size lets the last component be checked, even when it is empty after a
    // trailing separator.
    while (start <= path.size()) {
        size_t end = start;
        while (end < path.size() && !isSeparator(path[end])) {
            ++end;
        }
        if (path.compare(start, end - start, L"..") == 0) {
            return false;
        }
        // For "a/..", the loop compares "a", then "..", and returns false. After the last
        // component of a passing path, start becomes size+1 and the loop ends.
        start = end + 1;
    }
    return true;
}

// A value of -1 in openIndex and cachedIndex means no entry is open for memory reading and no
// description is cached.
CZipUnpacker::CZipUnpacker() : openIndex(-1), cached(), cachedIndex(-1) {}

CZipUnpacker::~CZipUnpacker()
{
    Close();
}

ZRESULT CZipUnpacker::Open(const void* source, unsigned length, int mode)
{
    // A second Open without Close is refused, and the open archive is left as it is.
    if (archive) {
        return ZIP_ALREADY_OPEN;
    }
    // The current directory is captured now. Relative targets and directory entries are later
    // joined to it, whatever the process's current directory has become by then.
    baseDirectory = zipio::currentDirectory();
    std::unique_ptr<CZipStream> stream(new CZipStream());
    switch (mode) {
    case ZIP_SOURCE_HANDLE: {
#ifdef _WIN32
        // On Windows the pointer is the HANDLE itself; elsewhere it carries the descriptor number
        // as an integer.
        const zipio::OsFile handle = const_cast<void*>(source);
#else
        const zipio::OsFile handle = zipio::OsFile(reinterpret_cast<intptr_t>(source));
#endif
        // Only a disk file is accepted, because the reader must seek in it.
        if (!zipio::isDiskFile(handle)) {
            return ZIP_NOT_SEEKABLE;
        }
        if (!stream->OpenHandle(handle)) {
            return ZIP_HANDLE_ERROR;
        }
        break;
    }
    case ZIP_SOURCE_FILE:
        if (!source || !stream->OpenFile(static_cast<const wchar_t*>(source))) {
            return ZIP_FILE_ERROR;
        }
        break;
    case ZIP_SOURCE_MEMORY: stream->OpenMemory(source, length); break;
    default: return ZIP_BAD_ARGUMENT;
    }
    std::unique_ptr<CZipArchive> opened(new CZipArchive());
    // The archive takes ownership of the stream. On failure its own result code is returned, and
    // this unpacker stays closed.
    const int result = opened->Open(std::move(stream));
    if (result != ZIPARC_OK) {
        return result;
    }
    archive = std::move(opened);
    openIndex = -1;
    cachedIndex = -1;
    return ZIP_OK;
}

ZRESULT CZipUnpacker::Close()
{
    // The open entry is closed while the archive still exists. Afterwards GetEntryCount reports 0,
    // and lookups and extraction refuse to run.
    CloseMemoryEntry();
    archive.reset();
    cachedIndex = -1;
    return ZIP_OK;
}

void CZipUnpacker::CloseMemoryEntry()
{
    if (openIndex != -1 && archive) {
        archive->CloseEntry();
    }
    openIndex = -1;
}

ZRESULT CZipUnpacker::GetEntry(int index, CZipEntry& entry)
{
    // Valid indices run from -1 to count-1; a rejected index leaves entry untouched.
    if (!archive || index < -1 || index >= archive->GetEntryCount()) {
        return ZIP_BAD_ARGUMENT;
    }
    // Describing an entry moves the walker, so any memory extraction in progress is abandoned.
    CloseMemoryEntry();
    // The cache is keyed only by index and holds the last entry that was fully described; index -1
    // never comes from it.
    if (index != -1 && index == cachedIndex) {
        entry = cached;
        return ZIP_OK;
    }
    // From here entry is zeroed first. If a later step fails, the caller sees a partial
    // description and the cache keeps its previous content.
    std::memset(&entry, 0, sizeof(entry));
    if (index == -1) {
        entry.index = archive->GetEntryCount();
        return ZIP_OK;
    }
    if (archive->GoToEntry(index) != ZIPARC_OK) {
        return ZIP_CORRUPT;
    }
    const ZipCentralHeader& h = archive->GetCurrentHeader();
    entry.index = index;
    const char* name = archive->GetCurrentName();
    // A name of 259 bytes or more is cut to 259.
    std::memcpy(entry.name, name, strnlen(name, sizeof(entry.name) - 1)); // entry is zeroed: stays terminated
    uint64_t extraPosition = 0;
    uint32_t extraSize = 0;
    // The local header must pass CheckLocalHeader, and the sizes must pass sizesAreJustified,
    // before anything more is filled in.
    if (archive->CheckLocalHeader(extraPosition, extraSize) != ZIPARC_OK || !sizesAreJustified(h)) {
        return ZIP_CORRUPT;
    }
    std::vector<uint8_t> extra;
    if (archive->ReadLocalExtra(extra) != ZIPARC_OK) {
        return ZIP_READ_ERROR;
    }
    entry.attributes = windowsAttributes(h.externalAttributes);
    // All three times start as the DOS time; applyUnixTimes then replaces only those the UT flags
    // name.
    entry.accessTime = entry.creationTime = entry.modificationTime = FileTimeFromDos(h.dosDateTime);
    applyUnixTimes(extra, entry);
    entry.compressedSize = h.compressedSize;
    entry.uncompressedSize = h.uncompressedSize;
    cached = entry;
    cachedIndex = index;
    return ZIP_OK;
}

ZRESULT CZipUnpacker::Find(const wchar_t* name, bool ignoreCase, int& index, CZipEntry* entry)
{
    // Without an archive or a name, no lookup runs and found is -1.
    const int found =
        archive && name ? archive->FindEntry(name, ignoreCase ? ZIPARC_CASE_FOLD : ZIPARC_CASE_EXACT) : -1;
    // On a miss, the optional entry is cleared with index -1.
    if (found != ZIPARC_OK) {
        index = -1;
        if (entry) {
            std::memset(entry, 0, sizeof(*entry));
            entry->index = -1;
        }
        return ZIP_NOT_FOUND;
    }
    CloseMemoryEntry();
    // A successful FindEntry leaves the walker on the match, and the index is read from there.
    index = archive->GetCurrentIndex();
    CZipEntry local;
    // When the caller wants no description, a local one is filled, so the cache is still
    // refreshed.
    return GetEntry(index, entry ? *entry : local);
}

ZRESULT CZipUnpacker::Unzip(int index, void* destination, unsigned length, int mode)
{
    if (!archive) {
        return ZIP_BAD_ARGUMENT;
    }
    if (mode == ZIP_SOURCE_MEMORY) {
        return UnzipToMemory(index, destination, length);
    }
    if (mode == ZIP_SOURCE_HANDLE || mode == ZIP_SOURCE_FILE) {
        // Handle and file destinations share UnzipToFile; length is not used for them.
        return UnzipToFile(index, destination, mode);
    }
    return ZIP_BAD_ARGUMENT;
}

ZRESULT CZipUnpacker::UnzipToMemory(int index, void* destination, unsigned length)
{
    if (index < 0 || index >= archive->GetEntryCount()) {
        CloseMemoryEntry();
        return ZIP_BAD_ARGUMENT;
    }
    // The same index continues the entry that is already open. Any other index closes that entry
    // and opens the new one.
    if (index != openIndex) {
        CloseMemoryEntry();
        if (archive->GoToEntry(index) != ZIPARC_OK || !sizesAreJustified(archive->GetCurrentHeader())) {
            return ZIP_INFLATE_ERROR;
        }
        // An entry that cannot be opened leaves no reader; ReadEntry reports it.
        archive->OpenEntry();
        // openIndex is set even when OpenEntry failed, so the failure shows up through ReadEntry
        // and the close below.
        openIndex = index;
    }
    // A null buffer with a nonzero length closes the entry, so the next call starts the entry
    // over.
    if (!destination && length > 0) {
        CloseMemoryEntry();
        return ZIP_BAD_ARGUMENT;
    }
    const int delivered = archive->ReadEntry(destination, length);
    // Each call that delivers bytes answers ZIP_MORE_DATA. The end is reported by the call that
    // delivers nothing.
    if (delivered > 0) {
        return ZIP_MORE_DATA;
    }
    // At the end or on an error, the entry is closed. Only a clean end followed by a clean close
    // counts as success.
    const int closed = openIndex != -1 ? archive->CloseEntry() : ZIPARC_OK;
    openIndex = -1;
    return delivered == 0 && closed == ZIPARC_OK ? ZIP_OK : ZIP_INFLATE_ERROR;
}

bool CZipUnpacker::MakeDirectories(const std::wstring& relative)
{
    // For "a/b/c" this makes "a", then "a/b", then "a/b/c". The cut > 0 test keeps a leading
    // separator from producing an empty prefix.
    const size_t cut = relative.find_last_of(L"/\\");
    if (cut != std::wstring::npos && cut > 0 && !MakeDirectories(relative.substr(0, cut))) {
        return false;
    }
    return zipio::makeDirectory((baseDirectory + relative).c_str());
}

ZRESULT CZipUnpacker::UnzipToFile(int index, void* destination, int mode)
{
    CloseMemoryEntry();
    if (index < 0 || index >= archive->GetEntryCount()) {
        return ZIP_BAD_ARGUMENT;
    }
    CZipEntry entry;
    // GetEntry checks the local header and sizes, and its error is returned as it is.
    const ZRESULT described = GetEntry(index, entry);
    if (described != ZIP_OK) {
        return described;
    }
    // A description from the cache leaves the walker where the last memory
    // extraction or lookup put it.
    if (archive->GoToEntry(index) != ZIPARC_OK) {
        return ZIP_CORRUPT;
    }
    // Directory entries write no data. With a handle nothing happens; with a file name,
    // destination is ignored and the entry's own name is created below the base directory.
    if (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) {
        if (mode == ZIP_SOURCE_FILE) {
            std::wstring name = WideFromArchiveName(entry.name);
            // Trailing separators are dropped, so "img/" becomes "img" before it is checked and
            // created.
            while (!name.empty() && isSeparator(name.back())) {
                name.pop_back();
            }
            // The archive chooses this name: it must stay below the base directory.
            if (!IsRelativeZipPath(name) || !MakeDirectories(name)) {
                return ZIP_FILE_ERROR;
            }
        }
        return ZIP_OK;
    }

    zipio::OsFile target = zipio::noFile();
    bool ownTarget = false;
    if (mode == ZIP_SOURCE_FILE) {
        if (!destination) {
            return ZIP_BAD_ARGUMENT;
        }
        std::wstring path = static_cast<const wchar_t*>(destination);
        // An absolute destination is used as given. A relative one must pass IsRelativeZipPath,
        // has its parent directories made, and is then joined to the base directory.
        const bool absolute = !path.empty() && (isSeparator(path[0]) || (path.size() > 1 && path[1] == L':'));
        if (!absolute) {
            if (!IsRelativeZipPath(path)) {
                return ZIP_FILE_ERROR;
            }
            const size_t cut = path.find_last_of(L"/\\");
            // For "out/x.bin" this makes "out" first; a plain "x.bin" needs no directory.
            if (cut != std::wstring::npos && cut > 0 && !MakeDirectories(path.substr(0, cut))) {
                return ZIP_FILE_ERROR;
            }
            path = baseDirectory + path;
        }
        target = zipio::createForWriting(path.c_str(), entry.attributes & ~DWORD(FILE_ATTRIBUTE_DIRECTORY));
        if (!zipio::isOpen(target)) {
            return ZIP_FILE_ERROR;
        }
        // Only a file opened here is closed here; a caller's handle is written to and left open.
        ownTarget = true;
    } else {
#ifdef _WIN32
        target = static_cast<HANDLE>(destination);
#else
        target = zipio::OsFile(reinterpret_cast<intptr_t>(destination));
#endif
    }

    ZRESULT result = ZIP_OK;
    // As in memory extraction, a failed open shows up through ReadEntry.
    archive->OpenEntry();
    std::vector<uint8_t> block(kCopyBlockBytes);
    for (;;) {
        const int got = archive->ReadEntry(block.data(), kCopyBlockBytes);
        // A read or inflate failure is reported as ZIP_WRITE_ERROR, the same code as a failed
        // write.
        if (got < 0) {
            result = ZIP_WRITE_ERROR;
            break;
        }
        if (got == 0) {
            break;
        }
        if (!zipio::writeAll(target, block.data(), size_t(got))) {
            result = ZIP_WRITE_ERROR;
            break;
        }
    }
    // The entry is closed if it is still open. A failed close turns a success into an error but
    // never replaces an earlier error.
    if (archive->IsEntryOpen() && archive->CloseEntry() != ZIPARC_OK && result == ZIP_OK) {
        result = ZIP_WRITE_ERROR;
    }
    // Times are set only after a complete, clean copy, and only on a disk file.
    if (result == ZIP_OK && zipio::isDiskFile(target)) {
        zipio::setTimes(target, entry.creationTime, entry.accessTime, entry.modificationTime);
    }
    if (ownTarget) {
        zipio::close(target);
    }
    return result;
}

} // namespace SkinUI
