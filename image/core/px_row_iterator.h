#pragma once

#include <cstdint>

class PxImage;

// A cursor over the stored rows of an image (row 0 is the bottom of the
// picture), through which the codecs read and write whole rows.
class PxRowIterator
{
public:
    explicit PxRowIterator(const PxImage* image);

    // Moves to stored row y; nothing when y is outside the image.
    void MoveToRow(int32_t y);
    uint8_t* RowAt(int32_t y);
    // The top row of the picture (the last stored row).
    void MoveToTopRow();
    // One stored row down; false (and no move) below row 0.
    bool StepDown();
    // Copies min(length, stride) bytes; a negative length means the stride.
    void WriteRow(const uint8_t* bytes, int32_t length);
    void ReadRow(uint8_t* buffer, int32_t length) const;
    uint8_t* CurrentRowPointer() const { return row; }

    // Column x of an 8- or 24-bit image, every stored row from 0 up, packed
    // (bits per pixel / 8 bytes each). False for a null buffer, fewer than 8
    // bits per pixel or x outside the image.
    bool GetColumn(uint8_t* buffer, int32_t x) const;
    bool SetColumn(const uint8_t* buffer, int32_t x);

private:
    int32_t x;
    int32_t y;
    uint8_t* row;
    const PxImage* image;
};
