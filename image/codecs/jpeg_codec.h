#pragma once

#include <cstdint>
#include <memory>

#include "image/codecs/exif_data.h"
#include "image/codecs/exif_parser.h"
#include "image/core/px_image.h"

// Option bits of the JPEG codec (PxImage::SetCodecOptions with format id 3).
enum : uint32_t {
    PXJPEG_FORCE_BASELINE = 0x1,
    PXJPEG_ARITHMETIC = 0x2,
    PXJPEG_WRITE_GRAY = 0x4,
    PXJPEG_OPTIMIZE = 0x8,
    PXJPEG_PROGRESSIVE = 0x10,
    PXJPEG_SMOOTHING = 0x40,
    PXJPEG_READ_GRAY = 0x80,
    PXJPEG_QUANTIZE = 0x100,
    PXJPEG_DITHER = 0x200,
    PXJPEG_ONE_PASS_QUANTIZE = 0x400,
    PXJPEG_NO_FANCY_UPSAMPLING = 0x800,
    PXJPEG_LUMA_2X1 = 0x1000,
    PXJPEG_LUMA_1X1 = 0x2000,
};

// Rows for PxImageJPG::EncodeRows: the picture's rows, top row first, handed
// over as the encoder asks for them, so rows that are made on the way (a
// bitmap read out of GDI a band at a time) are compressed while they are in
// the cache.
class PxJpegRowSource
{
public:
    // Bytes per pixel of the rows: gray, or blue, green, red (and an unused byte).
    enum class Layout { Gray8, Bgr24, Bgrx32 };

    virtual Layout GetLayout() const = 0;
    // Points rows[0], rows[1], ... at the picture's rows `top`, `top` + 1, ...
    // (0 = the top row), at least one and at most `count`; answers how many,
    // or 0 to stop the encoding (the source keeps its own reason).
    virtual uint32_t FetchRows(uint32_t top, uint32_t count, uint8_t** rows) = 0;

protected:
    ~PxJpegRowSource() = default;
};

// JPEG through libjpeg's 6b interface. The format dispatch builds one for a
// single encode (borrowing the image) or decode; libjpeg's failures come back
// as a false result with libjpeg's message in the error text.
struct jpeg_decompress_struct;
struct PxJpegErrorManager;
struct PxJpegFileAdapter;

class PxImageJPG : public PxImage
{
public:
    PxImageJPG();
    ~PxImageJPG() override;

    PxImageJPG(const PxImageJPG&) = delete;
    PxImageJPG& operator=(const PxImageJPG&) = delete;

    // 24-bit images, and 8-bit images with the identity gray palette. After
    // a decode of a JPEG with EXIF, the encoded JPEG carries that JPEG's EXIF
    // block and comment.
    bool Encode(PxFile* stream);
    // Encodes a width x height picture whose rows come from `rows`, with this
    // object's settings (quality, options, resolution); its pixels are not
    // used. False when libjpeg fails (its message in the error text) or the
    // source stops.
    bool EncodeRows(PxFile* stream, uint32_t width, uint32_t height, PxJpegRowSource& rows);
    bool Decode(PxFile* stream);
    // Reads the EXIF block and comment, then puts the stream back; true when
    // EXIF was found.
    bool ReadExif(PxFile* stream);

    const PxExifData& GetExifData() const { return exifData; }

private:
    bool Decompress(jpeg_decompress_struct& cinfo, PxJpegErrorManager& errors, PxJpegFileAdapter& adapter,
                    bool exifFound);
    void CarryExifInto(PxFile* stream, int32_t start);

    std::unique_ptr<PxExifParser> exifParser;
    PxExifData exifData;
    int32_t smoothingFactor = 0; // libjpeg's smoothing_factor with PXJPEG_SMOOTHING
    int32_t ditherMode = 2;      // libjpeg's dither_mode with PXJPEG_DITHER (2 = JDITHER_FS, its default)
};
