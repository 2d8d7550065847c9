// Building an image from a caller's pixels.
#include <algorithm>
#include <cstring>

#include "image/core/px_image.h"

namespace
{

bool IsImportableDepth(uint32_t bpp)
{
    return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24 || bpp == 32;
}

// One colour channel of a bit-field pixel: where its mask starts and how far
// it reaches, scaled to 0..255 whatever its width (a 5-bit 31 gives 255).
// A mask with holes counts from its lowest to its highest bit.
class ChannelMask
{
public:
    explicit ChannelMask(uint32_t mask) : mask(mask)
    {
        if (mask == 0)
            return;
        while (((mask >> shift) & 1) == 0)
            ++shift;
        maximum = mask >> shift;
    }

    uint8_t operator()(uint32_t pixel) const
    {
        if (maximum == 0)
            return 0;
        return static_cast<uint8_t>(uint64_t{(pixel & mask) >> shift} * 255 / maximum);
    }

    // A whole byte of the pixel: which one, or -1.
    int ByteIndex() const { return maximum == 0xFF && shift % 8 == 0 ? static_cast<int>(shift / 8) : -1; }

private:
    uint32_t mask;
    uint32_t shift = 0;
    uint32_t maximum = 0;
};

// Creates the image and copies `height` rows, taking source row i from
// rowAt(i) (null leaves the stored row zeroed).
template <class RowSource>
bool ImportRows(PxImage& image, RowSource rowAt, int32_t width, int32_t height, uint32_t bpp, uint32_t bytesPerLine,
                bool flip)
{
    if (!IsImportableDepth(bpp) || image.Create(width, height, bpp, PXIMAGE_FORMAT_NONE) == nullptr)
        return false;
    if (bpp < 24)
        image.SetGrayPalette();
    if (bpp == 32 && !image.CreateAlpha())
        return false;

    const uint32_t stride = image.GetRowStride();
    for (int32_t i = 0; i < height; ++i) {
        const uint8_t* source = rowAt(i);
        const int32_t y = flip ? height - 1 - i : i;
        uint8_t* target = image.GetPixelRow(static_cast<uint32_t>(y));
        if (source == nullptr) {
            memset(target, 0, stride); // rather than leaving undefined bytes
            continue;
        }
        if (bpp != 32) {
            memcpy(target, source, std::min(stride, bytesPerLine));
            continue;
        }
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* pixel = source + 4 * static_cast<size_t>(x);
            target[3 * x] = pixel[0];
            target[3 * x + 1] = pixel[1];
            target[3 * x + 2] = pixel[2];
            image.SetAlphaAt(x, y, pixel[3]);
        }
    }
    return true;
}

} // namespace

bool PxImage::ImportPixelBuffer(const uint8_t* bytes, int32_t width, int32_t height, uint32_t bpp,
                                uint32_t bytesPerLine, bool flip)
{
    if (bytes == nullptr)
        return false;
    auto rowAt = [bytes, bytesPerLine](int32_t i) { return bytes + static_cast<size_t>(i) * bytesPerLine; };
    return ImportRows(*this, rowAt, width, height, bpp, bytesPerLine, flip);
}

bool PxImage::ImportPixelRows(const uint8_t* const* rows, int32_t width, int32_t height, uint32_t bpp,
                              uint32_t bytesPerLine, bool flip)
{
    if (rows == nullptr)
        return false;
    auto rowAt = [rows](int32_t i) { return rows[i]; };
    return ImportRows(*this, rowAt, width, height, bpp, bytesPerLine, flip);
}

void PxImage::ConvertBitfieldsToRgb(const uint8_t* source, uint32_t redMask, uint32_t greenMask, uint32_t blueMask,
                                    uint8_t bpp)
{
    if (source == nullptr || dibBlock == nullptr || header.biBitCount != 24)
        return;
    const int32_t width = header.biWidth;
    const int32_t height = header.biHeight;

    // Last row and last pixel first: the 16-bit form may expand its source in
    // place inside the pixel rows, and this order never overwrites unread bytes.
    const ChannelMask red(redMask), green(greenMask), blue(blueMask);
    if (bpp == 16) {
        const size_t sourceStride = static_cast<size_t>((width + 1) / 2) * 4;
        for (int32_t y = height - 1; y >= 0; --y) {
            const uint8_t* from = source + static_cast<size_t>(y) * sourceStride;
            uint8_t* to = GetPixelRow(static_cast<uint32_t>(y));
            for (int32_t x = width - 1; x >= 0; --x) {
                const uint32_t word = from[2 * x] | (from[2 * x + 1] << 8);
                to[3 * x] = blue(word);
                to[3 * x + 1] = green(word);
                to[3 * x + 2] = red(word);
            }
        }
    } else if (bpp == 32) {
        const int redByte = red.ByteIndex();
        const int greenByte = green.ByteIndex();
        const int blueByte = blue.ByteIndex();
        const bool wholeBytes = redByte >= 0 && greenByte >= 0 && blueByte >= 0;
        const size_t sourceStride = 4 * static_cast<size_t>(width);
        for (int32_t y = height - 1; y >= 0; --y) {
            const uint8_t* from = source + static_cast<size_t>(y) * sourceStride;
            uint8_t* to = GetPixelRow(static_cast<uint32_t>(y));
            for (int32_t x = width - 1; x >= 0; --x) {
                const uint8_t* pixel = from + 4 * x;
                if (wholeBytes) {
                    to[3 * x] = pixel[blueByte];
                    to[3 * x + 1] = pixel[greenByte];
                    to[3 * x + 2] = pixel[redByte];
                    continue;
                }
                const uint32_t word =
                    uint32_t{pixel[0]} | uint32_t{pixel[1]} << 8 | uint32_t{pixel[2]} << 16 | uint32_t{pixel[3]} << 24;
                to[3 * x] = blue(word);
                to[3 * x + 1] = green(word);
                to[3 * x + 2] = red(word);
            }
        }
    }
}
