/*
 * Encodes a bitmap as JPEG. A 32-bit bitmap that passes the import's size checks goes to the JPEG
 * codec through BitmapRows, which reads each batch of rows from GDI with PxBitmapBands and hands
 * it over in top-first order. Every other bitmap is imported into the image and encoded from
 * there. A flag on the row source tells a GDI failure apart from a codec failure.
 */
#include "image/windows/win_bitmap_jpeg.h"

#include <algorithm>

#include "image/codecs/jpeg_codec.h"
#include "image/core/px_image.h"
#include "image/windows/win_bitmap_bands.h"
#include "image/windows/win_gdi.h"

namespace
{

// One band per call of libjpeg's: an iMCU row of its 4:2:0 sampling.
constexpr int32_t kRowsPerBand = 16;

// The bitmap's rows, top row first, each batch read out of GDI as libjpeg
// asks for it. GDI reads bands bottom-up, so a band is handed over backwards.
class BitmapRows final : public PxJpegRowSource
{
public:
    BitmapRows(PxBitmapBands& bands, int32_t height) : bands(bands), height(height) {}

    Layout GetLayout() const override { return Layout::Bgrx32; }

    uint32_t FetchRows(uint32_t top, uint32_t count, uint8_t** rows) override
    {
        // The batch is capped at one band; the return value tells the caller how many entries of
        // rows were filled.
        const int32_t lines = std::min(static_cast<int32_t>(count), bands.rowsPerBand());
        // Top-first rows top to top + lines - 1 are stored rows height - top - lines up to height
        // - top - 1: height 1080, top 0 and 16 lines read stored rows 1064 to 1079, and band row
        // 15 (stored 1079) becomes rows[0].
        if (!bands.read(height - static_cast<int32_t>(top) - lines, lines)) {
            gdiFailed = true;
            return 0;
        }
        for (int32_t i = 0; i < lines; ++i)
            rows[i] = bands.row(lines - 1 - i);
        return static_cast<uint32_t>(lines);
    }

    bool failedInGdi() const { return gdiFailed; }

private:
    PxBitmapBands& bands;
    int32_t height;
    bool gdiFailed = false;
};

PxBitmapJpegResult importAndEncode(PxImage& image, HBITMAP bitmap, PxFile* stream)
{
    if (!image.ImportBitmapHandle(bitmap, nullptr) || !image.HasPixels())
        return PxBitmapJpegResult::NoPicture;
    return image.Encode(stream, PXIMAGE_FORMAT_JPG) ? PxBitmapJpegResult::Encoded : PxBitmapJpegResult::EncodeFailed;
}

} // namespace

PxBitmapJpegResult PxEncodeBitmapJpeg(PxImage& image, HBITMAP bitmap, PxFile* stream)
{
    BITMAP description;
    // Bitmaps of other depths, and handles that are not bitmaps, take the import path, which
    // reports its own failure.
    if (!PxDescribeBitmap(bitmap, description) || description.bmBitsPixel != 32)
        return importAndEncode(image, bitmap, stream);

    // What the import would refuse, refused alike.
    const int32_t width = description.bmWidth, height = description.bmHeight;
    if (width <= 0 || height <= 0 || PxImage::DibBlockSize(width, height, 24) > PXIMAGE_MAX_MEMORY)
        return importAndEncode(image, bitmap, stream);
    if (stream == nullptr) {
        image.SetErrorText("null file handler");
        return PxBitmapJpegResult::EncodeFailed;
    }
    px_gdi::WindowDc screen(nullptr);
    if (screen.get() == nullptr) {
        image.SetErrorText("GetDC failed");
        return PxBitmapJpegResult::NoPicture;
    }
    PxBitmapBands bands(screen.get(), bitmap, width, height, kRowsPerBand);
    if (!bands.ok()) {
        image.SetErrorText("PxEncodeBitmapJpeg can't allocate memory");
        return PxBitmapJpegResult::NoPicture;
    }

    PxImageJPG codec;
    // The codec takes the image's settings so its output matches what Encode would write for the
    // imported image.
    codec.CopySettingsFrom(image);
    BitmapRows rows(bands, height);
    if (codec.EncodeRows(stream, static_cast<uint32_t>(width), static_cast<uint32_t>(height), rows))
        return PxBitmapJpegResult::Encoded;
    // A zero from FetchRows means GDI gave too few rows, reported as no picture rather than as an
    // encoding failure.
    if (rows.failedInGdi()) {
        image.SetErrorText("GetDIBits failed");
        return PxBitmapJpegResult::NoPicture;
    }
    image.SetErrorText(codec.GetErrorText());
    return PxBitmapJpegResult::EncodeFailed;
}
