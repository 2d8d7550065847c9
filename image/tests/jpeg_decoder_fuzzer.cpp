// Any bytes through the JPEG decoder (and so the EXIF reader): a picture or a
// false result with a message, never a crash or a read past the data.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "image/codecs/jpeg_codec.h"
#include "image/streams/px_mem_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size]);
    if (size > 0)
        std::memcpy(bytes.get(), data, size);
    PxMemFile stream(bytes.get(), static_cast<uint32_t>(size));
    PxImageJPG image;
    // The first byte picks decoder options, so scaling and quantising are reached too.
    if (size > 0) {
        image.SetDecodeScale(static_cast<uint8_t>(1u << (data[0] & 3)));
        image.SetCodecOptions((data[0] & 0x80) ? 0x100u | 0x80u : (data[0] & 0x40) ? 0x100u : 0u, PXIMAGE_FORMAT_JPG);
    }
    image.Decode(&stream);
    return 0;
}
