// BMP files from anywhere: any bytes must decode or fail with a text, never
// read or write outside the stream or the image.
#include <cstddef>
#include <cstdint>

#include "image/codecs/bmp_codec.h"
#include "image/streams/px_mem_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PxMemFile stream(const_cast<uint8_t*>(data), static_cast<uint32_t>(size));
    PxImageBMP image;
    image.Decode(&stream);
    return 0;
}
