#pragma once

#include <cstdint>

#include "image/core/px_image.h"

class PxFile;

// Windows BMP through a PxFile. Reads core (12-byte), info (40-byte), OS/2
// 2.x (64-byte) and larger headers, headerless packed DIBs, 1/4/8-bit rows
// (also RLE8 and RLE4), 16- and 32-bit rows (also with bit fields) and
// 24-bit rows; writes the image's DIB block as it is, or a 32-bit BMP when
// a 24-bit image has an alpha plane.
class PxImageBMP : public PxImage
{
public:
    PxImageBMP();
    ~PxImageBMP() override;

    PxImageBMP(const PxImageBMP&) = delete;
    PxImageBMP& operator=(const PxImageBMP&) = delete;

    bool Encode(PxFile* stream);
    bool Decode(PxFile* stream);
    // Reads an info header of any accepted form into `info`, leaving the
    // stream where the bit-field masks or the palette start.
    bool ReadInfoHeader(PxFile* stream, BITMAPINFOHEADER* info);

private:
    // The decode's steps; each failure returns its text (null on success).
    const char* DecodeSteps(PxFile* stream);
    const char* ReadPalette(PxFile* stream, const BITMAPINFOHEADER& info);
    const char* ReadPixels(PxFile* stream, const BITMAPINFOHEADER& info, int32_t start, uint32_t dataOffset);
    const char* ReadThirtyTwoBits(PxFile* stream, const BITMAPINFOHEADER& info, const uint32_t masks[3]);
    // Reads `count` bytes of rows of `rowBytes` each; a short read zeroes
    // everything from the first incomplete row on and leaves a note.
    void ReadPixelBytes(PxFile* stream, uint8_t* target, size_t count, size_t rowBytes);
    bool WriteAlphaBmp(PxFile* stream);

    bool shortRead = false;
};
