/*
 * Decodes RLE8 and RLE4 pixel data from a BMP stream into an image's rows. PxDecodeBmpRle reads
 * two-byte codes and hands each pixel to an RleCursor, which tracks the row, the byte and, at four
 * bits, the nibble, and drops any pixel outside the picture. Decoding stops at the end-of-bitmap
 * code or when the stream ends, leaving unwritten pixels as they were.
 */
#include "image/codecs/bmp_rle.h"

#include "image/core/px_image.h"
#include "image/streams/px_file.h"

namespace
{

// Where the next pixel goes: a byte of a row and, for RLE4, which nibble.
// The nibble alternation carries across runs within a line.
class RleCursor
{
public:
    RleCursor(PxImage& image, bool fourBits)
        : image(image), fourBits(fourBits), height(static_cast<uint32_t>(image.GetHeight())),
          rowBytes((static_cast<uint64_t>(image.GetWidth()) * image.GetBitsPerPixel() + 7) / 8)
    {
    }

    void Put(uint8_t value)
    {
        // A stream describing more pixels than the picture holds writes nothing outside it.
        if (row >= height || x >= rowBytes)
            return;
        uint8_t* line = image.GetPixelRow(row);
        if (!fourBits) {
            line[x++] = value;
        } else if (!lowNibble) {
            // The high nibble comes first and overwrites the whole byte; the low one is ORed in
            // after.
            line[x] = static_cast<uint8_t>(value << 4);
            lowNibble = true;
        } else {
            line[x] = static_cast<uint8_t>(line[x] | (value & 0x0F));
            lowNibble = false;
            ++x;
        }
    }

    void EndOfLine()
    {
        ++row;
        x = 0;
        lowNibble = false;
    }

    void Move(uint8_t dx, uint8_t dy)
    {
        // dx counts pixels, two per byte at four bits.
        x += fourBits ? dx / 2u : dx;
        row += dy;
    }

private:
    PxImage& image;
    bool fourBits;
    uint32_t height;
    uint64_t rowBytes;
    uint32_t row = 0;
    uint64_t x = 0;
    bool lowNibble = false;
};

} // namespace

void PxDecodeBmpRle(PxImage& image, PxFile* stream, bool fourBits)
{
    if (image.GetPixelRow(0) == nullptr)
        return;
    RleCursor cursor(image, fourBits);
    for (;;) {
        const int32_t count = stream->GetChar();
        const int32_t value = stream->GetChar();
        if (count < 0 || value < 0)
            return;
        if (count > 0) {
            for (int32_t i = 0; i < count; ++i) {
                if (!fourBits)
                    cursor.Put(static_cast<uint8_t>(value));
                else
                    cursor.Put(static_cast<uint8_t>(i % 2 == 0 ? value >> 4 : value & 0x0F));
            }
            continue;
        }
        switch (value) {
        case 0: cursor.EndOfLine(); break;
        case 1: return;
        case 2: {
            const int32_t dx = stream->GetChar();
            const int32_t dy = stream->GetChar();
            if (dx < 0 || dy < 0)
                return;
            cursor.Move(static_cast<uint8_t>(dx), static_cast<uint8_t>(dy));
            break;
        }
        default: {
            // `value` literal pixels, padded to a 16-bit boundary.
            const int32_t bytes = fourBits ? (value + 1) / 2 : value;
            for (int32_t i = 0; i < bytes; ++i) {
                const int32_t byte = stream->GetChar();
                if (byte < 0)
                    return;
                if (!fourBits) {
                    cursor.Put(static_cast<uint8_t>(byte));
                    continue;
                }
                cursor.Put(static_cast<uint8_t>(byte >> 4));
                // With an odd count the last byte's low nibble is not a pixel: 5 pixels take 3
                // bytes.
                if (2 * i + 1 < value)
                    cursor.Put(static_cast<uint8_t>(byte & 0x0F));
            }
            // An odd byte count is followed by one pad byte, read and discarded.
            if (bytes % 2 != 0 && stream->GetChar() < 0)
                return;
        }
        }
    }
}
