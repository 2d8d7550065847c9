// Packed DIBs from another program: any bytes must import or be refused,
// never read or write past a block. Run-length data is decoded a second time
// with 8-bit counters, whose wrap-around short inputs reach.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "image/codecs/dib_reader.h"
#include "image/core/px_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy, so any read past the end is caught.
    std::unique_ptr<uint8_t[]> block(new uint8_t[size]);
    if (size > 0)
        std::memcpy(block.get(), data, size);
    PxImage image;
    PxImportPackedDib(image, block.get(), size);
    PxImage narrow;
    PxImportPackedDib(narrow, block.get(), size, &PxDecodeDibRle<uint8_t>);
    return 0;
}
