// BMP files from anywhere: any bytes must decode or fail with a text, never
// read or write outside the stream or the image.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "image/codecs/bmp_codec.h"
#include "image/streams/px_mem_file.h"

namespace
{
// A short read of pixel data is not an error, so a header of a few bytes can
// ask for a picture of gigabytes, filled and converted whole: such inputs say
// nothing new and would take the run's time, so only their header is read.
constexpr int64_t kMaxPixels = int64_t{1} << 22;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint8_t* bytes = const_cast<uint8_t*>(data);
    PxMemFile probeStream(bytes, static_cast<uint32_t>(size));
    PxImageBMP probe;
    probe.SetCancelRequest(-1); // dimensions only
    probe.Decode(&probeStream);
    if (std::llabs(int64_t{probe.GetWidth()} * probe.GetHeight()) > kMaxPixels)
        return 0;

    PxMemFile stream(bytes, static_cast<uint32_t>(size));
    PxImageBMP image;
    image.Decode(&stream);
    return 0;
}
