/*
 * Moves a cursor over an image's stored rows and copies whole rows or single pixel columns between
 * the image and caller buffers. The cursor keeps a row index and a pointer into the pixel data.
 * MoveToRow and MoveToTopRow set both from the image, while StepDown moves the pointer back by one
 * stride, so it relies on stored rows lying one stride apart. Row copies go through the current
 * pointer; column copies ignore the cursor and walk every row.
 */
#include "image/core/px_row_iterator.h"

#include <algorithm>
#include <cstring>

#include "image/core/px_image.h"

PxRowIterator::PxRowIterator(const PxImage* image)
    : x(0), y(0), row(image != nullptr ? image->GetPixelRow(0) : nullptr), image(image)
{
}

void PxRowIterator::MoveToRow(int32_t target)
{
    if (image == nullptr || target < 0 || target >= image->GetHeight())
        return;
    y = target;
    row = image->GetPixelRow(static_cast<uint32_t>(y));
}

uint8_t* PxRowIterator::RowAt(int32_t target)
{
    MoveToRow(target);
    return row;
}

void PxRowIterator::MoveToTopRow()
{
    if (image == nullptr)
        return;
    x = 0;
    y = image->GetHeight() - 1;
    row = y >= 0 ? image->GetPixelRow(static_cast<uint32_t>(y)) : nullptr;
}

// Stops at row 0, and on a null row, such as after MoveToTopRow on an image with no rows.
bool PxRowIterator::StepDown()
{
    if (y - 1 < 0 || row == nullptr)
        return false;
    --y;
    row -= image->GetRowStride();
    return true;
}

void PxRowIterator::WriteRow(const uint8_t* bytes, int32_t length)
{
    if (bytes == nullptr || row == nullptr || length == 0)
        return;
    const uint32_t stride = image->GetRowStride();
    // A length past the stride is cut to the stride, so a row copy never runs into the next row.
    const uint32_t count = length < 0 ? stride : std::min<uint32_t>(length, stride);
    memcpy(row, bytes, count);
}

void PxRowIterator::ReadRow(uint8_t* buffer, int32_t length) const
{
    if (buffer == nullptr || row == nullptr || length <= 0)
        return;
    memcpy(buffer, row, std::min<uint32_t>(length, image->GetRowStride()));
}

bool PxRowIterator::GetColumn(uint8_t* buffer, int32_t column) const
{
    if (buffer == nullptr || image == nullptr || image->GetBitsPerPixel() < 8 || column < 0 ||
        column >= image->GetWidth() || !image->HasPixels())
        return false;
    // Each pixel takes bits per pixel / 8 bytes, so column 5 of a 24-bit image starts at byte 15
    // of each row. The buffer must hold height times that many bytes.
    const uint32_t bytes = image->GetBitsPerPixel() / 8;
    for (int32_t r = 0; r < image->GetHeight(); ++r)
        memcpy(buffer + static_cast<size_t>(r) * bytes, image->GetPixelRow(static_cast<uint32_t>(r)) + column * bytes,
               bytes);
    return true;
}

bool PxRowIterator::SetColumn(const uint8_t* buffer, int32_t column)
{
    if (buffer == nullptr || image == nullptr || image->GetBitsPerPixel() < 8 || column < 0 ||
        column >= image->GetWidth() || !image->HasPixels())
        return false;
    const uint32_t bytes = image->GetBitsPerPixel() / 8;
    for (int32_t r = 0; r < image->GetHeight(); ++r)
        memcpy(image->GetPixelRow(static_cast<uint32_t>(r)) + column * bytes, buffer + static_cast<size_t>(r) * bytes,
               bytes);
    return true;
}
