// Building an image from a caller's pixels.
#include <algorithm>
#include <cstring>

#include "image/px_image.h"

namespace
{

bool IsImportableDepth(uint32_t bpp)
{
    // Any other depth, 16 included, is refused before anything is created.
    return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24 || bpp == 32;
}

int BitCount16(uint32_t mask)
{
    int count = 0;
    // Clears the lowest set bit each pass, so 0xF800 takes five passes and gives 5; bits above the
    // low 16 are ignored.
    for (uint32_t bits = mask & 0xFFFF; bits != 0; bits &= bits - 1)
        ++count;
    return count;
}

// Right shift by `amount`, or left shift when it is negative (odd masks).
uint8_t ShiftToByte(uint32_t value, int amount)
{
    // Shifting a 32-bit value by 32 or more is undefined in C++, so such amounts give 0.
    if (amount >= 32 || amount <= -32)
        return 0;
    return static_cast<uint8_t>(amount >= 0 ? value >> amount : value << -amount);
}

// Which byte of a 32-bit pixel a channel mask selects.
int MaskByteIndex(uint32_t mask)
{
    // Counts the bytes above the mask's lowest: 0x00FF0000 gives 1 + 1 + 0 = 2, the byte at offset
    // 2 of the pixel; 0x000000FF gives 0.
    return (mask >> 8 != 0) + (mask >> 16 != 0) + (mask >> 24 != 0);
}

// Creates the image and copies `height` rows, taking source row i from
// rowAt(i) (null leaves the stored row zeroed).
template <class RowSource>
bool ImportRows(PxImage& image, RowSource rowAt, int32_t width, int32_t height, uint32_t bpp, uint32_t bytesPerLine,
                bool flip)
{
    if (!IsImportableDepth(bpp) || image.Create(width, height, bpp, PXIMAGE_FORMAT_NONE) == nullptr)
        return false;
    // Below 24 bits the rows hold palette indices, which get a gray palette.
    if (bpp < 24)
        image.SetGrayPalette();
    // The plane must exist before the rows are copied, since SetAlphaAt drops values when there is
    // none.
    if (bpp == 32 && !image.CreateAlpha())
        return false;

    const uint32_t stride = image.GetRowStride();
    for (int32_t i = 0; i < height; ++i) {
        const uint8_t* source = rowAt(i);
        // With flip, source row 0 lands in the last stored row; height 4 maps i = 1 to y = 2.
        const int32_t y = flip ? height - 1 - i : i;
        uint8_t* target = image.GetPixelRow(static_cast<uint32_t>(y));
        if (source == nullptr) {
            memset(target, 0, stride); // rather than leaving undefined bytes
            continue;
        }
        if (bpp != 32) {
            // Never copies more than either row holds.
            memcpy(target, source, std::min(stride, bytesPerLine));
            continue;
        }
        // A 32-bit source pixel is split: its first three bytes go to the row at three bytes per
        // pixel, its fourth to the alpha plane.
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
    // Rows follow one another every bytesPerLine bytes in one block.
    auto rowAt = [bytes, bytesPerLine](int32_t i) { return bytes + static_cast<size_t>(i) * bytesPerLine; };
    return ImportRows(*this, rowAt, width, height, bpp, bytesPerLine, flip);
}

bool PxImage::ImportPixelRows(const uint8_t* const* rows, int32_t width, int32_t height, uint32_t bpp,
                              uint32_t bytesPerLine, bool flip)
{
    if (rows == nullptr)
        return false;
    // Each row has its own pointer; a null entry becomes a zeroed row.
    auto rowAt = [rows](int32_t i) { return rows[i]; };
    return ImportRows(*this, rowAt, width, height, bpp, bytesPerLine, flip);
}

void PxImage::ConvertBitfieldsToRgb(const uint8_t* source, uint32_t redMask, uint32_t greenMask, uint32_t blueMask,
                                    uint8_t bpp)
{
    // Only a 24-bit image with pixels receives the result; a bpp other than 16 or 32 leaves it
    // untouched.
    if (source == nullptr || dibBlock == nullptr || header.biBitCount != 24)
        return;
    const int32_t width = header.biWidth;
    const int32_t height = header.biHeight;

    // Last row and last pixel first: the 16-bit form may expand its source in
    // place inside the pixel rows, and this order never overwrites unread bytes.
    if (bpp == 16) {
        const int redBits = BitCount16(redMask);
        const int greenBits = BitCount16(greenMask);
        const int blueBits = BitCount16(blueMask);
        // 16-bit source rows are padded to whole 4-byte units: width 3 needs 6 bytes and takes 8.
        const size_t sourceStride = static_cast<size_t>((width + 1) / 2) * 4;
        for (int32_t y = height - 1; y >= 0; --y) {
            const uint8_t* from = source + static_cast<size_t>(y) * sourceStride;
            uint8_t* to = GetPixelRow(static_cast<uint32_t>(y));
            for (int32_t x = width - 1; x >= 0; --x) {
                // Two bytes, low byte first, make the 16-bit pixel.
                const uint32_t word = from[2 * x] | (from[2 * x + 1] << 8);
                // For 5-6-5 masks (0xF800, 0x07E0, 0x001F) the shifts are -3, 3 and 8, so white
                // 0xFFFF gives blue 0xF8, green 0xFC and red 0xF8.
                const uint8_t blue = ShiftToByte(word & blueMask, -(8 - redBits));
                const uint8_t green = ShiftToByte(word & greenMask, redBits + greenBits - 8);
                const uint8_t red = ShiftToByte(word & redMask, redBits + greenBits + blueBits - 8);
                to[3 * x] = blue;
                to[3 * x + 1] = green;
                to[3 * x + 2] = red;
            }
        }
    } else if (bpp == 32) {
        // Each channel is taken whole from the byte its mask covers.
        const int redByte = MaskByteIndex(redMask);
        const int greenByte = MaskByteIndex(greenMask);
        const int blueByte = MaskByteIndex(blueMask);
        const size_t sourceStride = 4 * static_cast<size_t>(width);
        for (int32_t y = height - 1; y >= 0; --y) {
            const uint8_t* from = source + static_cast<size_t>(y) * sourceStride;
            uint8_t* to = GetPixelRow(static_cast<uint32_t>(y));
            for (int32_t x = width - 1; x >= 0; --x) {
                const uint8_t* pixel = from + 4 * x;
                to[3 * x] = pixel[blueByte];
                to[3 * x + 1] = pixel[greenByte];
                to[3 * x + 2] = pixel[redByte];
            }
        }
    }
}
