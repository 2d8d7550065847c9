// The zip reader over an arbitrary archive in memory: open it, list every
// entry, find each by name, and read each whole and in small pieces.

#include "ui/core/zip_resource.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace SkinUI;
    HZIP zip = OpenZipResource(data, unsigned(size), ZIP_SOURCE_MEMORY);
    if (!zip) {
        return 0;
    }
    CZipResourceItem archive;
    GetZipResourceItem(zip, -1, archive);
    const int count = archive.index < 200 ? archive.index : 200;
    std::vector<BYTE> bytes;
    BYTE piece[7];
    for (int i = 0; i < count; ++i) {
        CZipResourceItem item;
        if (GetZipResourceItem(zip, i, item) != ZIP_OK) {
            continue;
        }
        int found = -1;
        FindZipResourceItem(zip, item.name, true, found, item);
        ReadZipResourceItem(zip, i, bytes, 1 << 20);
        for (int step = 0;
             step < 64 && UnzipZipResourceItem(zip, i, piece, sizeof(piece), ZIP_SOURCE_MEMORY) == ZIP_MORE_DATA;
             ++step) {
        }
    }
    CloseZipResource(zip);
    return 0;
}
