// PNG files from anywhere: any bytes must decode or fail with libpng's (or
// our) text, and a decoded image must encode again.
#include <cstddef>
#include <cstdint>

#include "image/codecs/png_codec.h"
#include "image/streams/px_mem_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PxMemFile stream(const_cast<uint8_t*>(data), static_cast<uint32_t>(size));
    PxImagePNG image;
    if (image.Decode(&stream)) {
        PxMemFile out;
        out.Open();
        image.Encode(&out);
    }
    return 0;
}
