/*
 * Reads a packed DIB held in memory into a PxImage. readHeader turns either header form into a
 * BITMAPINFOHEADER; PxImportPackedDib then places the masks, the palette and the pixels by offsets
 * checked against the byte count, creates the image and copies the palette. importPixels copies,
 * run-length decodes or converts the rows. Run-length data goes through a decoder the caller
 * passes, by default PxDecodeDibRle, whose RleDecoder keeps the stream position, row and column as
 * state shared by its run, literal and move steps. Top-down sources are flipped only after their
 * pixels are in.
 */
#include "image/codecs/dib_reader.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "image/core/px_image.h"

namespace
{

constexpr uint32_t CoreHeaderSize = 12;
constexpr uint32_t InfoHeaderSize = 40;

// Little-endian: the bytes 28 00 00 00 give 40.
uint32_t read32(const uint8_t* p)
{
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

uint16_t read16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// The header of any accepted form, as a BITMAPINFOHEADER.
bool readHeader(const uint8_t* bytes, size_t size, BITMAPINFOHEADER& header)
{
    // biSize needs 4 bytes. The core form then needs all 12, and the info form needs biSize bytes,
    // at least 40, so every later field read lies inside `size`.
    if (size < 4)
        return false;
    header = BITMAPINFOHEADER{};
    header.biSize = read32(bytes);
    // Width and height come from unsigned 16-bit fields, so a core height is never negative.
    // Compression keeps the zero of the value-initialised header, which is BI_RGB.
    if (header.biSize == CoreHeaderSize) {
        if (size < CoreHeaderSize)
            return false;
        header.biWidth = read16(bytes + 4);
        header.biHeight = read16(bytes + 6);
        header.biPlanes = read16(bytes + 8);
        header.biBitCount = read16(bytes + 10);
        return true;
    }
    // Larger headers are accepted, but only their first 40 bytes are read.
    if (header.biSize < InfoHeaderSize || header.biSize > size)
        return false;
    header.biWidth = static_cast<LONG>(read32(bytes + 4));
    header.biHeight = static_cast<LONG>(read32(bytes + 8));
    header.biPlanes = read16(bytes + 12);
    header.biBitCount = read16(bytes + 14);
    header.biCompression = read32(bytes + 16);
    header.biSizeImage = read32(bytes + 20);
    header.biXPelsPerMeter = static_cast<LONG>(read32(bytes + 24));
    header.biYPelsPerMeter = static_cast<LONG>(read32(bytes + 28));
    header.biClrUsed = read32(bytes + 32);
    header.biClrImportant = read32(bytes + 36);
    return true;
}

int32_t dpiFromPelsPerMeter(LONG pels)
{
    // Rounds to the nearest dot per inch: 3780 pels per metre gives 96.012 + 0.5, floored to 96.
    return static_cast<int32_t>(std::floor(pels * 254.0 / 10000 + 0.5));
}

// See PxDecodeDibRle. Invariants: column <= width, and row < height while
// anything is written.
template <typename Counter> class RleDecoder
{
public:
    // The casts narrow the size to Counter; PxDecodeDibRle has already refused an image that does
    // not fit.
    RleDecoder(PxImage& image, const uint8_t* data, size_t size, bool fourBits)
        : image(image), data(data), size(size), fourBits(fourBits), width(static_cast<Counter>(image.GetWidth())),
          height(static_cast<Counter>(image.GetHeight()))
    {
    }

    void Run()
    {
        // Pairs of bytes: a count above zero is a run of `value`. A zero count is an escape: 0
        // ends the row, 1 ends the bitmap, 2 moves by the next two bytes, and 3 or more starts a
        // literal of that many pixels.
        while (row < height && position + 2 <= size) {
            const uint8_t count = data[position++];
            const uint8_t value = data[position++];
            if (count > 0) {
                if (!WriteRun(count, value))
                    return;
            } else if (value == 0) {
                // With `row < height` checked just before, row + 1 is at most height, so even a
                // uint8_t counter cannot wrap here. Reaching height ends the loop.
                row = static_cast<Counter>(row + 1);
                column = 0;
            } else if (value == 1) {
                return;
            } else if (value == 2) {
                if (position + 2 > size || !MoveBy(data[position], data[position + 1]))
                    return;
                position += 2;
            } else if (!WriteLiteral(value)) {
                return;
            }
        }
    }

private:
    // Never negative, because column never exceeds width.
    uint32_t ColumnsLeft() const { return static_cast<uint32_t>(width - column); }

    // Callers check ColumnsLeft first, so row < height and column < width hold here. With 4 bits,
    // an even column overwrites the whole byte and clears its low nibble, so pixels must arrive
    // left to right; column 3 lands in the low nibble of byte 1.
    void Put(uint8_t pixel)
    {
        uint8_t* line = image.GetPixelRow(row);
        if (!fourBits) {
            line[column] = pixel;
        } else {
            uint8_t& byte = line[column / 2];
            byte = (column % 2 == 0) ? static_cast<uint8_t>(pixel << 4) : static_cast<uint8_t>(byte | (pixel & 0x0F));
        }
        column = static_cast<Counter>(column + 1);
    }

    bool WriteRun(uint32_t count, uint8_t value)
    {
        // A run that would pass the end of the row is not cut; it ends decoding.
        if (count > ColumnsLeft())
            return false;
        for (uint32_t i = 0; i < count; ++i)
            Put(fourBits ? static_cast<uint8_t>(i % 2 == 0 ? value >> 4 : value & 0x0F) : value);
        return true;
    }

    bool WriteLiteral(uint32_t count)
    {
        // Literals are padded to an even byte count: RLE4 with count 5 reads 3 bytes and skips 4,
        // and RLE8 with count 3 reads 3 and skips 4.
        const size_t bytes = fourBits ? (count + 1) / 2 : count;
        const size_t padded = bytes + (bytes & 1);
        // Only the bytes that are read must be present. If the padding byte is missing, position
        // passes size by one and Run's loop check ends decoding.
        if (count > ColumnsLeft() || position + bytes > size)
            return false;
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t byte = data[position + (fourBits ? i / 2 : i)];
            Put(fourBits ? static_cast<uint8_t>(i % 2 == 0 ? byte >> 4 : byte & 0x0F) : byte);
        }
        position += padded;
        return true;
    }

    // RLE4 moves by whole bytes and keeps the nibble position. A move out of
    // the picture ends decoding.
    bool MoveBy(uint8_t dx, uint8_t dy)
    {
        // An odd RLE4 move is rounded down, so 5 moves 4 columns and the nibble parity of the
        // column is kept.
        const uint32_t columns = fourBits ? (dx / 2u) * 2u : dx;
        // The move must leave row below height; column may land exactly on width, after which any
        // run or literal ends decoding.
        if (columns > ColumnsLeft() || dy >= static_cast<uint32_t>(height - row))
            return false;
        column = static_cast<Counter>(column + columns);
        row = static_cast<Counter>(row + dy);
        return true;
    }

    PxImage& image;
    const uint8_t* data;
    size_t size;
    bool fourBits;
    Counter width;
    Counter height;
    size_t position = 0;
    Counter row = 0;
    Counter column = 0;
};

bool importPixels(PxImage& image, const BITMAPINFOHEADER& source, const uint8_t* pixels, size_t available,
                  const uint8_t* masks, PxDibRleDecoder decodeRle)
{
    const uint32_t bpp = source.biBitCount;
    const uint64_t width = static_cast<uint64_t>(image.GetWidth());
    const uint64_t height = static_cast<uint64_t>(image.GetHeight());
    const uint32_t compression = source.biCompression;

    // Palette depths and 24 bits are stored as the image holds them, so BI_RGB needs the whole
    // buffer of stride times height bytes.
    if (bpp <= 8 || bpp == 24) {
        if (compression == BI_RGB) {
            const uint32_t bytes = image.GetRowStride() * image.GetHeight();
            if (available < bytes)
                return false;
            std::memcpy(image.GetPixelRow(0), pixels, bytes);
            return true;
        }
        if ((compression == BI_RLE8 && bpp == 8) || (compression == BI_RLE4 && bpp == 4)) {
            // Zeroed first, so pixels skipped by moves, short rows or an early end read as palette
            // index 0.
            image.FillPixels(0);
            decodeRle(image, pixels, available, bpp == 4);
            return true;
        }
        return false;
    }

    if (compression != BI_RGB && compression != BI_BITFIELDS)
        return false;
    // Defaults are 5-5-5 for 16 bits and 8-8-8 for 32 bits. BI_BITFIELDS replaces them with the
    // three masks in the order red, green, blue.
    uint32_t red = 0x7C00, green = 0x3E0, blue = 0x1F;
    if (bpp == 32)
        red = 0xFF0000, green = 0xFF00, blue = 0xFF;
    if (compression == BI_BITFIELDS) {
        red = read32(masks);
        green = read32(masks + 4);
        blue = read32(masks + 8);
    }
    if (bpp == 16) {
        // Expanded in place: the 24-bit rows are longer than the 16-bit ones.
        const uint64_t bytes = (width + 1) / 2 * 4 * height;
        if (available < bytes)
            return false;
        std::memcpy(image.GetPixelRow(0), pixels, static_cast<size_t>(bytes));
        image.ConvertBitfieldsToRgb(image.GetPixelRow(0), red, green, blue, 16);
        return true;
    }
    // 32-bit rows need no padding.
    if (available < width * 4 * height)
        return false;
    image.ConvertBitfieldsToRgb(pixels, red, green, blue, 32);
    return true;
}

} // namespace

template <typename Counter> void PxDecodeDibRle(PxImage& image, const uint8_t* data, size_t size, bool fourBits)
{
    // Refuses counters too narrow for the image, so the casts in RleDecoder never cut a size; for
    // uint8_t the limit is 255.
    const auto limit = static_cast<int64_t>(std::numeric_limits<Counter>::max());
    if (image.GetWidth() > limit || image.GetHeight() > limit)
        return;
    RleDecoder<Counter>(image, data, size, fourBits).Run();
}

template void PxDecodeDibRle<uint8_t>(PxImage&, const uint8_t*, size_t, bool);
template void PxDecodeDibRle<uint32_t>(PxImage&, const uint8_t*, size_t, bool);

bool PxImportPackedDib(PxImage& image, const uint8_t* bytes, size_t size, PxDibRleDecoder decodeRle)
{
    // Releasing first means every later failure leaves the image with no pixels.
    if (!image.ReleaseBuffers() || bytes == nullptr)
        return false;
    BITMAPINFOHEADER source;
    if (!readHeader(bytes, size, source))
        return false;
    const uint32_t bpp = source.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return false;
    // INT32_MIN is refused because its negation below would overflow.
    if (source.biWidth <= 0 || source.biHeight == 0 || source.biHeight == INT32_MIN)
        return false;
    const bool topDown = source.biHeight < 0;
    const int32_t height = topDown ? -source.biHeight : source.biHeight;
    const bool coreHeader = source.biSize == CoreHeaderSize;

    // Layout after the header: bit-field masks (only after a 40-byte header;
    // larger headers hold them), then the palette, then the pixels.
    uint64_t offset = source.biSize;
    // After an info header the masks always start at byte 40, which lies inside a larger header. A
    // core header has no compression field, so its masks pointer is never read.
    const uint8_t* masks = bytes + (coreHeader ? offset : InfoHeaderSize);
    if (source.biCompression == BI_BITFIELDS && !coreHeader) {
        if (size < InfoHeaderSize + 12)
            return false;
        // Only a 40-byte header adds the 12 mask bytes in front of the palette.
        if (source.biSize == InfoHeaderSize)
            offset += 12;
    }
    uint64_t entries = source.biClrUsed;
    // A biClrUsed of zero means a full palette for 8 bits or fewer: 40 + 256 × 4 puts 8-bit pixels
    // at 1064. Deeper images then have no palette.
    if (entries == 0 && bpp <= 8)
        entries = uint64_t{1} << bpp;
    // Core entries are 3-byte triples and info entries are 4-byte quads, both stored blue, green,
    // red, which is why entry[2] is passed as red.
    const uint32_t entrySize = coreHeader ? 3 : 4;
    const uint64_t paletteOffset = offset;
    // entries is at most 2^32 − 1, so the 64-bit sum cannot wrap before the size check.
    offset += entries * entrySize;
    if (offset > size)
        return false;

    if (image.Create(source.biWidth, height, bpp, PXIMAGE_FORMAT_NONE) == nullptr)
        return false;
    image.SetHorizontalDpi(dpiFromPelsPerMeter(source.biXPelsPerMeter));
    image.SetVerticalDpi(dpiFromPelsPerMeter(source.biYPelsPerMeter));
    if (image.IsPaletted()) {
        // Copies no more than the image's palette holds; every entry read lies below the offset
        // checked against size.
        const uint64_t copied = entries < image.GetPaletteEntryCount() ? entries : image.GetPaletteEntryCount();
        for (uint32_t i = 0; i < copied; ++i) {
            const uint8_t* entry = bytes + paletteOffset + uint64_t{i} * entrySize;
            image.SetPaletteEntry(static_cast<uint8_t>(i), entry[2], entry[1], entry[0], 0);
        }
    }
    // offset ≤ size was checked, so the remaining count cannot underflow.
    if (!importPixels(image, source, bytes + offset, size - static_cast<size_t>(offset), masks, decodeRle)) {
        image.ReleaseBuffers();
        return false;
    }
    // Run-length data is decoded in stored order and flipped together with the other pixels
    // afterwards.
    if (topDown)
        image.FlipVertical();
    return true;
}
