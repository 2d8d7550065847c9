// Pictures of every kind the PNG encoder takes, made from the bytes: depth,
// palette (colours, the identity gray, the full-range gray ramp, other
// grays), palette alpha, a transparent index or colour, an alpha plane,
// interlacing, resolution. The model: the file decodes to the picture, every
// pixel's colour and opacity as the image shows them (the transparent index
// or colour fully transparent, over the alpha plane or palette alpha), and
// the same resolution. The one refusal is a colour palette with an alpha
// plane, which has no PNG colour type. A difference aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "image/codecs/png_codec.h"
#include "image/streams/px_mem_file.h"
#include "image/tests/codec_test_support.h"

namespace
{

class Input
{
public:
    Input(const uint8_t* data, size_t size) : data(data), size(size) {}
    uint8_t Byte() { return at < size ? data[at++] : 0; }

private:
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

void expect(bool holds)
{
    if (!holds)
        std::abort();
}

void makePalette(PxImage& image, Input& in)
{
    const uint32_t entries = image.GetPaletteEntryCount();
    const uint8_t kind = in.Byte() % 4;
    for (uint32_t i = 0; i < entries; ++i) {
        uint8_t r = in.Byte(), g = in.Byte(), b = in.Byte();
        if (kind == 1) // the identity gray
            r = g = b = static_cast<uint8_t>(i);
        else if (kind == 2) // the full-range ramp
            r = g = b = static_cast<uint8_t>(i * (255 / (entries - 1)));
        else if (kind == 3) // some gray
            g = b = r;
        image.SetPaletteEntry(static_cast<uint8_t>(i), r, g, b, in.Byte());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input in(data, size);
    static const uint32_t depths[] = {1, 4, 8, 24};
    const uint8_t shape = in.Byte();
    const uint32_t bpp = depths[shape & 3];
    const int32_t width = 1 + in.Byte() % 64;
    const int32_t height = 1 + in.Byte() % 16;
    PxImage image(width, height, bpp, PXIMAGE_FORMAT_NONE);
    if (!image.HasPixels())
        return 0;
    if (bpp <= 8)
        makePalette(image, in);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            if (bpp <= 8)
                image.SetPixelIndex(x, y, in.Byte());
            else
                image.SetPixelColor(x, y, RGBQUAD{in.Byte(), in.Byte(), in.Byte(), 0});
        }
    }
    if (shape & 0x04)
        image.SetPaletteAlpha(true);
    if (shape & 0x08) {
        image.SetTransparentColor(RGBQUAD{in.Byte(), in.Byte(), in.Byte(), 0});
        image.SetTransparentIndex(in.Byte());
    }
    if (shape & 0x10) {
        expect(image.CreateAlpha());
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                image.SetAlphaAt(x, y, in.Byte());
    }
    image.SetCodecOptions(shape & 0x20 ? uint32_t{PXPNG_INTERLACED} : 0u, PXIMAGE_FORMAT_PNG);
    image.SetHorizontalDpi(1 + in.Byte() * 37);
    image.SetVerticalDpi(1 + in.Byte() * 11);

    PxImagePNG codec;
    codec.BorrowFrom(&image);
    PxMemFile out;
    out.Open();
    const bool encoded = codec.Encode(&out);
    expect(encoded == !(image.HasAlpha() && image.IsPaletted() && !image.IsGrayScale()));
    if (!encoded)
        return 0;

    PxImagePNG decoded;
    PxMemFile written(out.GetData(false), static_cast<uint32_t>(out.Size()));
    expect(decoded.Decode(&written));
    expect(decoded.GetWidth() == width && decoded.GetHeight() == height);
    expect(decoded.GetHorizontalDpi() == image.GetHorizontalDpi() &&
           decoded.GetVerticalDpi() == image.GetVerticalDpi());
    expect(codec_test::ShownRgbaPixels(image) == codec_test::ShownRgbaPixels(decoded));
    return 0;
}
