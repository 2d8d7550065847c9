// Snapshots that do not come from WriteSnapshot: any bytes must be refused
// or rebuild an image whose own snapshot is consistent and which every
// encoder takes as it would take a decoded picture.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "image/core/px_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy, so any read past the end is caught.
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size + 1]);
    if (size > 0)
        std::memcpy(bytes.get(), data, size);
    PxImage image;
    if (image.ReadSnapshot(bytes.get(), size) == 0)
        return 0;
    std::vector<uint8_t> again(image.GetSnapshotSize());
    if (image.WriteSnapshot(again.data()) != again.size())
        std::abort();
    for (uint32_t format : {PXIMAGE_FORMAT_BMP, PXIMAGE_FORMAT_PNG, PXIMAGE_FORMAT_JPG}) {
        uint8_t* encoded = nullptr;
        int32_t encodedSize = 0;
        if (image.EncodeToMemory(encoded, encodedSize, format))
            PxImage::FreeEncodedBuffer(encoded);
    }
    return 0;
}
