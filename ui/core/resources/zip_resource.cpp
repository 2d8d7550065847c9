/*
 * Wraps CZipUnpacker behind opaque HZIP handles. Each handle is a heap-allocated tag word plus an
 * unpacker, and every call checks the tag before it forwards to the unpacker. Every entry point
 * stores its result in one file-wide lastResult, which is how OpenZipResource explains a null
 * return through GetLastZipResult. Entry descriptions are copied from CZipEntry into the caller's
 * CZipResourceItem with the name widened, and ReadZipResourceItem builds on the other calls to
 * read one entry whole into a vector.
 */
#include "ui/core/resources/zip_resource.h"

#include "ui/core/resources/zip_unpacker.h"

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <new>
#include <stdexcept>

namespace SkinUI
{

// What a zip handle points to: a tag word, then the unpacker.
struct ZipResource {
    // Must equal kZipResourceTag for unpackerOf to accept the handle.
    DWORD tag;
    CZipUnpacker* unpacker;
};

namespace
{

const DWORD kZipResourceTag = 1;
ZRESULT lastResult = ZIP_OK;

ZRESULT remember(ZRESULT result)
{
    lastResult = result;
    return result;
}

// ZIP_OK with the unpacker, or why the handle cannot be used.
ZRESULT unpackerOf(HZIP zip, CZipUnpacker*& unpacker)
{
    unpacker = nullptr;
    if (!zip) {
        return ZIP_BAD_ARGUMENT;
    }
    if (zip->tag != kZipResourceTag) {
        return ZIP_NOT_A_HANDLE;
    }
    unpacker = zip->unpacker;
    return ZIP_OK;
}

void describe(const CZipEntry& entry, CZipResourceItem& item)
{
    // Zeroing first keeps every unset field 0. wcsncpy copies at most 259 characters, so slot 259
    // of the 260-slot name always stays the terminator: a 300-character name is cut to 259.
    std::memset(&item, 0, sizeof(item));
    item.index = entry.index;
    const std::wstring name = WideFromArchiveName(entry.name);
    std::wcsncpy(item.name, name.c_str(), sizeof(item.name) / sizeof(wchar_t) - 1);
    item.attributes = entry.attributes;
    item.accessTime = entry.accessTime;
    item.creationTime = entry.creationTime;
    item.modificationTime = entry.modificationTime;
    item.compressedSize = entry.compressedSize;
    item.uncompressedSize = entry.uncompressedSize;
}

} // namespace

HZIP OpenZipResource(const void* source, unsigned length, int mode)
{
    // Both allocations are nothrow, so a failure shows up as a null pointer and is reported with
    // the archive walker's ZIPARC_NO_MEMORY code.
    ZipResource* zip = new (std::nothrow) ZipResource{kZipResourceTag, new (std::nothrow) CZipUnpacker()};
    if (!zip || !zip->unpacker) {
        delete zip;
        remember(ZIPARC_NO_MEMORY);
        return nullptr;
    }
    // If Open fails, both the unpacker and the handle are freed, so a handle is returned only for
    // an open archive.
    const ZRESULT result = remember(zip->unpacker->Open(source, length, mode));
    if (result != ZIP_OK) {
        delete zip->unpacker;
        delete zip;
        return nullptr;
    }
    return zip;
}

ZRESULT FindZipResourceItem(HZIP zip, const wchar_t* name, bool ignoreCase, int& index, CZipResourceItem& item)
{
    CZipUnpacker* unpacker = nullptr;
    const ZRESULT usable = unpackerOf(zip, unpacker);
    if (usable != ZIP_OK) {
        return remember(usable);
    }
    CZipEntry entry;
    // Find fills index and entry. The entry is described whatever Find answers, and Find's result
    // is what the caller gets.
    const ZRESULT result = unpacker->Find(name, ignoreCase, index, &entry);
    describe(entry, item);
    return remember(result);
}

ZRESULT GetZipResourceItem(HZIP zip, int index, CZipResourceItem& item)
{
    CZipUnpacker* unpacker = nullptr;
    const ZRESULT usable = unpackerOf(zip, unpacker);
    if (usable != ZIP_OK) {
        return remember(usable);
    }
    CZipEntry entry;
    // Zeroed so that describe copies zeros for anything GetEntry leaves unset.
    std::memset(&entry, 0, sizeof(entry));
    const ZRESULT result = unpacker->GetEntry(index, entry);
    describe(entry, item);
    return remember(result);
}

ZRESULT UnzipZipResourceItem(HZIP zip, int index, void* destination, unsigned length, int mode)
{
    CZipUnpacker* unpacker = nullptr;
    const ZRESULT usable = unpackerOf(zip, unpacker);
    if (usable != ZIP_OK) {
        return remember(usable);
    }
    return remember(unpacker->Unzip(index, destination, length, mode));
}

ZRESULT CloseZipResource(HZIP zip)
{
    CZipUnpacker* unpacker = nullptr;
    const ZRESULT usable = unpackerOf(zip, unpacker);
    if (usable != ZIP_OK) {
        return remember(usable);
    }
    // Close's result is returned, but the unpacker and the handle are freed whatever it is.
    const ZRESULT result = unpacker->Close();
    delete unpacker;
    delete zip;
    return remember(result);
}

ZRESULT GetLastZipResult()
{
    return lastResult;
}

ZRESULT ReadZipResourceItem(HZIP zip, int index, std::vector<BYTE>& bytes, DWORD maxBytes)
{
    bytes.clear();
    CZipResourceItem item;
    const ZRESULT described = GetZipResourceItem(zip, index, item);
    if (described != ZIP_OK) {
        return described;
    }
    // One byte more than the entry, so one call takes it whole and a second
    // one confirms its end (and its CRC-32); that length must fit the call's
    // 32-bit length and the address space.
    const uint64_t buffer = uint64_t(item.uncompressedSize) + 1;
    // Index -1 describes the archive rather than an entry, so it is refused. All size checks run
    // before anything is allocated. For example, uncompressedSize 0xFFFFFFFF gives a buffer of
    // 0x100000000, which is above UINT32_MAX, so it is refused even when maxBytes allows it.
    if (index < 0 || item.uncompressedSize > maxBytes || buffer > UINT32_MAX || buffer > SIZE_MAX) {
        return remember(ZIP_INFLATE_ERROR);
    }
    try {
        bytes.resize(size_t(buffer));
    } catch (const std::exception&) { // bad_alloc, or length_error past max_size
        bytes.clear();
        return remember(ZIP_INFLATE_ERROR);
    }
    // With the buffer one byte longer than the entry, the first call delivers it all and answers
    // ZIP_MORE_DATA, and the second reaches the end and answers ZIP_OK after the CRC-32 check. A
    // 10-byte entry goes into an 11-byte buffer.
    ZRESULT result = UnzipZipResourceItem(zip, index, bytes.data(), unsigned(bytes.size()), ZIP_SOURCE_MEMORY);
    if (result == ZIP_MORE_DATA) {
        result = UnzipZipResourceItem(zip, index, bytes.data(), unsigned(bytes.size()), ZIP_SOURCE_MEMORY);
    }
    // Drops the spare byte before the result is judged.
    bytes.resize(item.uncompressedSize);
    if (result != ZIP_OK) {
        bytes.clear();
        // ZIP_MORE_DATA after the second call means the entry did not end within its declared
        // size, so it is reported as ZIP_INFLATE_ERROR.
        return remember(result == ZIP_MORE_DATA ? ZIP_INFLATE_ERROR : result);
    }
    return ZIP_OK;
}

} // namespace SkinUI
