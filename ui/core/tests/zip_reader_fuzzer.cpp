// The zip reader over an arbitrary archive in memory: open it, list every
// entry, read each whole as the reference, then look entries up and extract
// them to memory (whole and in pieces) and to a file descriptor in an order
// drawn from the input. Every extraction that succeeds must deliver the
// entry it was asked for: the reference bytes.

#include "ui/core/resources/zip_resource.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{

using namespace SkinUI;

const DWORD kReadLimit = 1 << 20;

// Steps drawn from the input's own bytes, so a run is reproducible.
struct Steps {
    explicit Steps(const uint8_t* data, size_t size)
    {
        for (size_t i = 0; i < size; ++i) {
            state = (state ^ data[i]) * 0x100000001B3ull;
        }
    }
    unsigned next(unsigned bound)
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return unsigned(state % bound);
    }
    uint64_t state = 0xCBF29CE484222325ull;
};

// A finding: the broken expectation is printed before the fuzzer stops.
#define require(condition)                                                                                             \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "zip fuzzer: %s (line %d)\n", #condition, __LINE__);                                  \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (0)

// The entry extracted into a descriptor of an anonymous file, read back.
ZRESULT extractToDescriptor(HZIP zip, int index, std::vector<BYTE>& bytes)
{
    static const int file = memfd_create("zip-fuzz", MFD_CLOEXEC);
    bytes.clear();
    if (file < 0 || ftruncate(file, 0) != 0 || lseek(file, 0, SEEK_SET) != 0) {
        return ZIP_WRITE_ERROR;
    }
    const ZRESULT result =
        UnzipZipResourceItem(zip, index, reinterpret_cast<void*>(intptr_t(file)), 0, ZIP_SOURCE_HANDLE);
    const off_t size = lseek(file, 0, SEEK_END);
    if (size > 0 && size <= off_t(kReadLimit)) {
        bytes.resize(size_t(size));
        require(pread(file, bytes.data(), bytes.size(), 0) == ssize_t(size));
    }
    return result;
}

// The entry in pieces of the given size, until the reader says it is done.
ZRESULT extractInPieces(HZIP zip, int index, unsigned piece, std::vector<BYTE>& bytes)
{
    bytes.clear();
    CZipResourceItem item;
    GetZipResourceItem(zip, index, item); // a lookup: the entry starts again from its first byte
    std::vector<BYTE> buffer(piece);
    for (;;) {
        const ZRESULT result = UnzipZipResourceItem(zip, index, buffer.data(), piece, ZIP_SOURCE_MEMORY);
        if (result != ZIP_MORE_DATA) {
            return result;
        }
        // A call delivers as much as fits: the piece, or what is left of the entry.
        const size_t left = item.uncompressedSize > bytes.size() ? item.uncompressedSize - bytes.size() : 0;
        bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + (left < piece ? left : piece));
        if (bytes.size() > kReadLimit) {
            return ZIP_MORE_DATA; // larger than any reference: not compared
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HZIP zip = OpenZipResource(data, unsigned(size), ZIP_SOURCE_MEMORY);
    if (!zip) {
        return 0;
    }
    CZipResourceItem archive;
    GetZipResourceItem(zip, -1, archive);
    const int count = archive.index < 64 ? archive.index : 64;

    // The reference: each entry whole, checked to its last byte.
    std::vector<std::vector<BYTE>> reference(size_t(count > 0 ? count : 0));
    std::vector<bool> known(reference.size(), false), directory(reference.size(), false);
    std::vector<CZipResourceItem> items(reference.size());
    for (int i = 0; i < count; ++i) {
        if (GetZipResourceItem(zip, i, items[i]) != ZIP_OK) {
            continue;
        }
        directory[i] = (items[i].attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        known[i] = ReadZipResourceItem(zip, i, reference[i], kReadLimit) == ZIP_OK;
    }

    Steps steps(data, size);
    std::vector<BYTE> bytes;
    for (int step = 0; count > 0 && step < 4 * count; ++step) {
        const int i = int(steps.next(unsigned(count)));
        CZipResourceItem item;
        int found = -1;
        ZRESULT result = ZIP_OK;
        switch (steps.next(6)) {
        case 0: GetZipResourceItem(zip, i, item); break;
        case 1: FindZipResourceItem(zip, items[i].name, steps.next(2) == 0, found, item); break;
        case 2: { // a piece, leaving the entry open for the next step
            BYTE piece[7];
            UnzipZipResourceItem(zip, i, piece, sizeof(piece), ZIP_SOURCE_MEMORY);
            break;
        }
        case 3:
            result = ReadZipResourceItem(zip, i, bytes, kReadLimit);
            require(result != ZIP_OK || !known[i] || bytes == reference[i]);
            break;
        case 4:
            result = extractInPieces(zip, i, 1 + steps.next(4096), bytes);
            require(result != ZIP_OK || !known[i] || bytes == reference[i]);
            break;
        case 5:
            result = extractToDescriptor(zip, i, bytes);
            if (known[i] && !directory[i]) {
                require(result == ZIP_OK && bytes == reference[i]);
            }
            break;
        }
    }
    CloseZipResource(zip);
    return 0;
}
