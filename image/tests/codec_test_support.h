#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "image/core/px_image.h"
#include "image/streams/px_mem_file.h"

// Helpers shared by the codec tests.
namespace codec_test
{

using Bytes = std::vector<uint8_t>;

inline Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Encodes through one codec class directly, so its own error text is seen.
template <class Codec> Bytes EncodeWith(const PxImage& image, bool* ok = nullptr, std::string* error = nullptr)
{
    Codec codec;
    codec.BorrowFrom(&image);
    PxMemFile stream;
    stream.Open();
    const bool encoded = codec.Encode(&stream);
    if (ok != nullptr)
        *ok = encoded;
    if (error != nullptr)
        *error = codec.GetErrorText();
    if (!encoded)
        return {};
    return Bytes(stream.GetData(false), stream.GetData(false) + stream.Size());
}

template <class Codec> bool DecodeWith(const Bytes& bytes, Codec& image)
{
    PxMemFile stream(const_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
    return image.Decode(&stream);
}

// The colour and opacity the image shows at (x, y from the top), with every
// way it keeps transparency: alpha plane or palette alpha, and over either
// the transparent index or colour, whose pixels are fully transparent.
inline RGBQUAD ShownRgba(const PxImage& image, int32_t x, int32_t yFromTop)
{
    const int32_t y = image.GetHeight() - 1 - yFromTop;
    RGBQUAD c = image.GetPixelColor(x, y, false);
    uint8_t alpha = 255;
    if (image.HasAlpha())
        alpha = image.GetAlphaAt(x, y);
    else if (image.IsPaletted() && image.GetPaletteAlpha())
        alpha = c.rgbReserved;
    if (image.HasTransparency()) {
        const RGBQUAD key = image.GetTransparentColor();
        const bool keyed = image.IsPaletted()
                               ? image.GetPixelIndex(x, y) == image.GetTransparentIndex()
                               : (c.rgbRed == key.rgbRed && c.rgbGreen == key.rgbGreen && c.rgbBlue == key.rgbBlue);
        if (keyed)
            alpha = 0;
    }
    c.rgbReserved = alpha;
    return c;
}

// Every pixel as red, green, blue, alpha, top row first.
inline Bytes ShownRgbaPixels(const PxImage& image)
{
    Bytes out;
    out.reserve(4 * static_cast<size_t>(image.GetWidth()) * static_cast<size_t>(image.GetHeight()));
    for (int32_t y = 0; y < image.GetHeight(); ++y) {
        for (int32_t x = 0; x < image.GetWidth(); ++x) {
            const RGBQUAD c = ShownRgba(image, x, y);
            out.insert(out.end(), {c.rgbRed, c.rgbGreen, c.rgbBlue, c.rgbReserved});
        }
    }
    return out;
}

// A picture of every kind the codecs keep: `bpp` 1, 4, 8 (a colour palette,
// or the gray one with `gray`) or 24, with varied pixels.
inline PxImage PatternImage(int32_t width, int32_t height, uint32_t bpp, bool gray = false)
{
    PxImage image(width, height, bpp, PXIMAGE_FORMAT_NONE);
    if (bpp <= 8) {
        const uint32_t entries = image.GetPaletteEntryCount();
        for (uint32_t i = 0; i < entries; ++i) {
            if (gray)
                image.SetPaletteEntry(static_cast<uint8_t>(i), uint8_t(i), uint8_t(i), uint8_t(i));
            else
                image.SetPaletteEntry(static_cast<uint8_t>(i), uint8_t(i * 37), uint8_t(255 - i * 11), uint8_t(i * 5));
        }
    }
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t v = static_cast<uint32_t>(x * 7 + y * 13 + (x ^ y));
            if (bpp <= 8)
                image.SetPixelIndex(x, y, static_cast<uint8_t>(v % image.GetPaletteEntryCount()));
            else
                image.SetPixelColor(x, y, RGBQUAD{uint8_t(v), uint8_t(v * 3), uint8_t(x * 9), 0});
        }
    }
    return image;
}

} // namespace codec_test
