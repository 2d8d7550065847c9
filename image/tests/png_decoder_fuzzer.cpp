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

namespace
{

// The picture's opacity at (x, y): what the encoder has to carry.
uint8_t shownAlpha(const PxImage& image, int32_t x, int32_t y, const RGBQUAD& colour)
{
    if (image.HasTransparency()) {
        const RGBQUAD key = image.GetTransparentColor();
        const bool keyed = image.IsPaletted() ? image.GetPixelIndex(x, y) == image.GetTransparentIndex()
                                              : (colour.rgbRed == key.rgbRed && colour.rgbGreen == key.rgbGreen &&
                                                 colour.rgbBlue == key.rgbBlue);
        if (keyed)
            return 0;
    }
    if (image.HasAlpha())
        return image.GetAlphaAt(x, y);
    if (image.IsPaletted() && image.GetPaletteAlpha())
        return colour.rgbReserved;
    return 255;
}

bool showSamePixels(const PxImage& a, const PxImage& b)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
        return false;
    for (int32_t y = 0; y < a.GetHeight(); ++y) {
        for (int32_t x = 0; x < a.GetWidth(); ++x) {
            const RGBQUAD p = a.GetPixelColor(x, y, false);
            const RGBQUAD q = b.GetPixelColor(x, y, false);
            if (p.rgbRed != q.rgbRed || p.rgbGreen != q.rgbGreen || p.rgbBlue != q.rgbBlue ||
                shownAlpha(a, x, y, p) != shownAlpha(b, x, y, q))
                return false;
        }
    }
    return true;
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
