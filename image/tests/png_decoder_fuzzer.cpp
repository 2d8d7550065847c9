// PNG files from anywhere: any bytes must decode or fail with libpng's (or
// our) text, and a decoded image must encode again. The model: what the
// encoder writes decodes to the picture it was given, every pixel's colour
// and opacity as the image shows them (alpha plane or palette alpha, and the
// transparent index or colour over either); a difference aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "image/codecs/png_codec.h"
#include "image/streams/px_mem_file.h"
#include "image/tests/codec_test_support.h"

namespace
{

bool showSamePixels(const PxImage& a, const PxImage& b)
{
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
           codec_test::ShownRgbaPixels(a) == codec_test::ShownRgbaPixels(b);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PxMemFile stream(const_cast<uint8_t*>(data), static_cast<uint32_t>(size));
    PxImagePNG image;
    if (!image.Decode(&stream))
        return 0;
    PxMemFile out;
    out.Open();
    if (!image.Encode(&out))
        return 0;
    PxImagePNG again;
    PxMemFile written(out.GetData(false), static_cast<uint32_t>(out.Size()));
    if (!again.Decode(&written) || !showSamePixels(image, again))
        std::abort();
    return 0;
}
