#pragma once

#include <cstddef>
#include <cstdint>

#include <png.h>

#include "image/core/px_image.h"

// Option bit of the PNG codec (PxImage::SetCodecOptions with format id 4):
// write interlaced (Adam7); a decode sets it when the file was interlaced.
enum : uint32_t { PXPNG_INTERLACED = 0x1 };

// PNG through libpng 1.6. The format dispatch builds one for a single encode
// (borrowing the image) or decode. Gray and palette files keep their depth
// (2 bits become 4), 16-bit samples keep their high byte, colour becomes 24
// bits, and a file with an alpha channel gets an alpha plane. libpng's
// errors come back as a false result with the reason in the error text.
class PxImagePNG : public PxImage
{
public:
    PxImagePNG();
    ~PxImagePNG() override;

    PxImagePNG(const PxImagePNG&) = delete;
    PxImagePNG& operator=(const PxImagePNG&) = delete;

    bool Decode(PxFile* stream);
    bool Encode(PxFile* stream);

    // Widens a row of 2-bit pixels to 4-bit pixels in place (the row holds
    // room for `width` 4-bit pixels).
    static void ExpandTwoBitRow(uint8_t* row, uint32_t width);

    // libpng's I/O and error callbacks (image/codecs/png_io.cpp): the stream is
    // libpng's I/O pointer, the error text its error pointer.
    static void PngReadCallback(png_structp png, png_bytep data, size_t length);
    static void PngWriteCallback(png_structp png, png_bytep data, size_t length);
    static void PngFlushCallback(png_structp png);
    static void PngErrorCallback(png_structp png, png_const_charp message);
    // Copies at most 255 characters of the message into the error text (the
    // error pointer) and jumps back to libpng's jump buffer with 1.
    [[noreturn]] static void FailWithMessage(png_structp png, png_const_charp message);
    static void PngWarningCallback(png_structp png, png_const_charp message);

private:
    struct DecodeJob;
    struct EncodeJob;
    // The parts that run under libpng's jump buffer; no object with a
    // destructor lives in their frames.
    bool RunDecode(DecodeJob& job);
    bool RunEncode(EncodeJob& job);
    void ReadTransparency(png_structp png, png_infop info, int colorType, int bitDepth);
    void StoreRow(DecodeJob& job, const uint8_t* source, uint32_t y);
    void FillRow(EncodeJob& job, uint32_t y);
};
