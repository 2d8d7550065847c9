#include "image/codecs/jpeg_codec.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "image/codecs/jpeg_error_manager.h"
#include "image/codecs/jpeg_file_adapter.h"
#include "image/codecs/px_codec.h"
#include "image/streams/px_file.h"

namespace
{

// libjpeg-turbo takes and gives blue-green-red rows (JCS_EXT_BGR), the
// image's own pixel order, so rows go to and from libjpeg without a copy;
// it also takes the screen's 32-bit rows (JCS_EXT_BGRX).
#ifndef JCS_EXTENSIONS
#error "the JPEG codec needs libjpeg-turbo's colour-space extensions"
#endif

constexpr JDIMENSION RowsPerCall = 16;

int32_t dpiFromDouble(double dpi)
{
    if (!(dpi > 0))
        return 0;
    return dpi >= 1e6 ? 1000000 : static_cast<int32_t>(dpi);
}

// The resolution a JFIF header gives; without one, libjpeg's defaults are an
// aspect ratio of 1:1.
void applyJfifDensity(PxImage& image, const jpeg_decompress_struct& cinfo)
{
    if (cinfo.density_unit == 0) {
        if (cinfo.X_density != 0 && cinfo.Y_density != 0) {
            image.SetVerticalDpi(
                dpiFromDouble(image.GetHorizontalDpi() * (static_cast<double>(cinfo.Y_density) / cinfo.X_density)));
        }
    } else if (cinfo.density_unit == 2) {
        image.SetHorizontalDpi(static_cast<int32_t>(std::floor(cinfo.X_density * 2.54 + 0.5)));
        image.SetVerticalDpi(static_cast<int32_t>(std::floor(cinfo.Y_density * 2.54 + 0.5)));
    } else {
        image.SetHorizontalDpi(cinfo.X_density);
        image.SetVerticalDpi(cinfo.Y_density);
    }
}

// libjpeg-turbo converts 24-bit and 32-bit blue-green-red rows alike: the
// JPEG does not depend on the layout.
void setInputFormat(jpeg_compress_struct& cinfo, PxJpegRowSource::Layout layout)
{
    switch (layout) {
    case PxJpegRowSource::Layout::Gray8:
        cinfo.input_components = 1;
        cinfo.in_color_space = JCS_GRAYSCALE;
        break;
    case PxJpegRowSource::Layout::Bgr24:
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_EXT_BGR;
        break;
    case PxJpegRowSource::Layout::Bgrx32:
        cinfo.input_components = 4;
        cinfo.in_color_space = JCS_EXT_BGRX;
        break;
    }
}

// The image's own rows: stored rows from the last (the picture's top) down.
class ImageRows final : public PxJpegRowSource
{
public:
    explicit ImageRows(const PxImage& image) : image(image) {}
    Layout GetLayout() const override { return image.IsPaletted() ? Layout::Gray8 : Layout::Bgr24; }
    uint32_t FetchRows(uint32_t top, uint32_t count, uint8_t** rows) override
    {
        const auto last = static_cast<uint32_t>(image.GetHeight()) - 1;
        for (uint32_t i = 0; i < count; ++i)
            rows[i] = image.GetPixelRow(last - (top + i));
        return count;
    }

private:
    const PxImage& image;
};

// Runs the compression of `source`'s rows with the settings of `image`; on a
// libjpeg error returns false (message already in the error manager's
// buffer), and when the source stops, false as well. No object with a
// destructor lives in this frame.
bool compress(jpeg_compress_struct& cinfo, PxJpegErrorManager& errors, PxJpegFileAdapter& adapter, const PxImage& image,
              uint32_t width, uint32_t height, PxJpegRowSource& source, uint32_t options, int32_t smoothingFactor)
{
    cinfo.err = &errors.base;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    adapter.AttachTo(&cinfo);

    cinfo.image_width = width;
    cinfo.image_height = height;
    setInputFormat(cinfo, source.GetLayout());

    jpeg_set_defaults(&cinfo);
    if (options & PXJPEG_ARITHMETIC)
        cinfo.arith_code = TRUE;
    if (options & PXJPEG_OPTIMIZE)
        cinfo.optimize_coding = TRUE;
    if (options & PXJPEG_WRITE_GRAY)
        jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE);
    if (options & PXJPEG_SMOOTHING)
        cinfo.smoothing_factor = smoothingFactor;
    jpeg_set_quality(&cinfo, image.GetCompressionQuality(), (options & PXJPEG_FORCE_BASELINE) ? TRUE : FALSE);
    if (options & PXJPEG_PROGRESSIVE)
        jpeg_simple_progression(&cinfo);

    // Components beyond the colour space's count are not used by libjpeg.
    cinfo.comp_info[0].h_samp_factor = 2;
    cinfo.comp_info[0].v_samp_factor = 2;
    if (options & PXJPEG_LUMA_2X1)
        cinfo.comp_info[0].v_samp_factor = 1;
    if (options & PXJPEG_LUMA_1X1)
        cinfo.comp_info[0].h_samp_factor = cinfo.comp_info[0].v_samp_factor = 1;
    for (int c = 1; c < 3; ++c)
        cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;

    cinfo.density_unit = 1;
    cinfo.X_density = static_cast<UINT16>(image.GetHorizontalDpi());
    cinfo.Y_density = static_cast<UINT16>(image.GetVerticalDpi());

    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < height) {
        JSAMPROW rows[RowsPerCall];
        const JDIMENSION count =
            source.FetchRows(cinfo.next_scanline, std::min(RowsPerCall, height - cinfo.next_scanline), rows);
        if (count == 0) {
            jpeg_destroy_compress(&cinfo);
            return false;
        }
        jpeg_write_scanlines(&cinfo, rows, count);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace

PxImageJPG::PxImageJPG() : PxImage(PXIMAGE_FORMAT_JPG), exifData() {}

PxImageJPG::~PxImageJPG() = default;

bool PxImageJPG::Encode(PxFile* stream)
{
    if (CheckEncodeArgs(stream))
        return false;
    if (IsPaletted() && !(IsGrayScale() && GetBitsPerPixel() == 8)) {
        SetErrorText("JPEG can save only RGB or GreyScale images");
        return false;
    }
    const int32_t start = stream->Tell();
    ImageRows rows(*this);
    if (!EncodeRows(stream, static_cast<uint32_t>(GetWidth()), static_cast<uint32_t>(GetHeight()), rows))
        return false;
    if (exifParser != nullptr && exifData.exifFound)
        CarryExifInto(stream, start);
    return true;
}

bool PxImageJPG::EncodeRows(PxFile* stream, uint32_t width, uint32_t height, PxJpegRowSource& rows)
{
    if (stream == nullptr) {
        SetErrorText("null file handler");
        return false;
    }
    PxJpegFileAdapter adapter(stream);
    PxJpegErrorManager errors(state.errorText);
    jpeg_compress_struct cinfo;
    return compress(cinfo, errors, adapter, *this, width, height, rows, GetCodecOptions(PXIMAGE_FORMAT_JPG),
                    smoothingFactor);
}

// Rewrites the JPEG just written at `start` with the EXIF block and comment
// of the JPEG this object decoded. The JPEG stays valid whatever happens: a
// failure here leaves it as libjpeg wrote it, or rewrites it whole.
// The picture's resolution goes into the EXIF block's resolution tags for
// the picture (IFD0's; the thumbnail's stay as they are) and into a JFIF
// header ahead of it (the one libjpeg wrote, which the rewrite
// drops), so readers of either, this decoder included, see the resolution
// the picture has now rather than the one the photo came with.
void PxImageJPG::CarryExifInto(PxFile* stream, int32_t start)
{
    exifParser->KeepExifAndComment();
    exifParser->SetExifResolution(static_cast<uint32_t>(GetHorizontalDpi()), static_cast<uint32_t>(GetVerticalDpi()));
    stream->Seek(start, 0);
    const bool read = exifParser->ReadSections(stream, PxExifParser::KeepImageData);
    stream->Seek(start, 0);
    // The densities cut to 16 bits, as libjpeg writes them.
    if (read) {
        exifParser->WriteSections(stream, static_cast<uint16_t>(GetHorizontalDpi()),
                                  static_cast<uint16_t>(GetVerticalDpi()));
    }
    stream->Seek(0, 2);
}

bool PxImageJPG::Decode(PxFile* stream)
{
    if (stream == nullptr) {
        SetErrorText("null file handler");
        return false;
    }
    const bool exifFound = ReadExif(stream);
    PxJpegFileAdapter adapter(stream);
    PxJpegErrorManager errors(state.errorText);
    jpeg_decompress_struct cinfo;
    return Decompress(cinfo, errors, adapter, exifFound);
}

// No object with a destructor lives in this frame: libjpeg errors jump back
// to the setjmp below.
bool PxImageJPG::Decompress(jpeg_decompress_struct& cinfo, PxJpegErrorManager& errors, PxJpegFileAdapter& adapter,
                            bool exifFound)
{
    cinfo.err = &errors.base;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    // A hostile header can ask for gigabytes of whole-image buffers (a
    // progressive or scaled-down file keeps all coefficients of the full
    // size): libjpeg stops with "Backing store not supported" past this.
    cinfo.mem->max_memory_to_use = static_cast<long>(2 * PXIMAGE_MAX_MEMORY);
    adapter.AttachTo(&cinfo);
    jpeg_read_header(&cinfo, TRUE);

    const uint32_t options = GetCodecOptions(PXIMAGE_FORMAT_JPG);
    const bool quantize = (options & PXJPEG_QUANTIZE) != 0;
    if (options & PXJPEG_READ_GRAY)
        cinfo.out_color_space = JCS_GRAYSCALE;
    if (quantize) {
        cinfo.quantize_colors = TRUE;
        cinfo.desired_number_of_colors = GetCompressionQuality();
    }
    if (options & PXJPEG_DITHER)
        cinfo.dither_mode = static_cast<J_DITHER_MODE>(ditherMode);
    if (options & PXJPEG_ONE_PASS_QUANTIZE)
        cinfo.two_pass_quantize = FALSE;
    if (options & PXJPEG_NO_FANCY_UPSAMPLING)
        cinfo.do_fancy_upsampling = FALSE;
    // libjpeg reads a denominator of 0 as an enlargement; 0 means full size here.
    if (GetDecodeScale() != 0)
        cinfo.scale_denom = GetDecodeScale();

    if (GetCancelRequest() == -1) {
        jpeg_calc_output_dimensions(&cinfo);
        header.biWidth = static_cast<LONG>(cinfo.output_width);
        header.biHeight = static_cast<LONG>(cinfo.output_height);
        SetFormatId(PXIMAGE_FORMAT_JPG);
        jpeg_destroy_decompress(&cinfo);
        return true;
    }

    const bool cmyk = cinfo.num_components == 4 && !quantize;
    if (cinfo.out_color_space == JCS_RGB && !quantize)
        cinfo.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&cinfo);
    if (Create(static_cast<int32_t>(cinfo.output_width), static_cast<int32_t>(cinfo.output_height),
               8 * static_cast<uint32_t>(cinfo.output_components), PXIMAGE_FORMAT_JPG) == nullptr) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }

    // The JFIF density, then the picture's EXIF resolution (IFD0's) on the
    // axes the EXIF block gives a resolution of at least 1 dpi: a photo whose
    // EXIF block has none for the picture takes its JFIF header's, never its
    // thumbnail's. An EXIF file without a JFIF header has only the EXIF block.
    if (!exifFound || cinfo.saw_JFIF_marker)
        applyJfifDensity(*this, cinfo);
    if (exifFound && exifData.resolutionUnitFactor != 0) {
        const float unit = exifData.resolutionUnitFactor;
        if (const int32_t dpi = dpiFromDouble(PxExifDotsPerInch(exifData.xResolution, unit)); dpi > 0)
            SetHorizontalDpi(dpi);
        if (const int32_t dpi = dpiFromDouble(PxExifDotsPerInch(exifData.yResolution, unit)); dpi > 0)
            SetVerticalDpi(dpi);
    }

    if (quantize) {
        // The palette keeps its 256 entries (so the rows stay where they are);
        // libjpeg's colours fill the first ones, the rest stay black.
        const bool oneChannel = cinfo.out_color_components == 1;
        SetPaletteFromChannels(static_cast<uint32_t>(cinfo.actual_number_of_colors), cinfo.colormap[0],
                               oneChannel ? nullptr : cinfo.colormap[1], oneChannel ? nullptr : cinfo.colormap[2]);
    } else if (cinfo.out_color_space == JCS_GRAYSCALE) {
        SetGrayPalette();
    }

    // Rows that fit the image's rows are decoded in place; CMYK, and rows of
    // unusual component counts wider than the image's, go through a row of libjpeg's.
    const uint32_t stride = GetRowStride();
    const size_t rowBytes = size_t{cinfo.output_width} * static_cast<size_t>(cinfo.output_components);
    JSAMPARRAY row = nullptr;
    if (cmyk || rowBytes > stride) {
        row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                         static_cast<JDIMENSION>(rowBytes), 1);
    }
    const uint32_t height = cinfo.output_height;
    while (cinfo.output_scanline < height) {
        if (GetCancelRequest() != 0) {
            jpeg_destroy_decompress(&cinfo);
            return false;
        }
        JSAMPROW target = GetPixelRow(height - 1 - cinfo.output_scanline);
        if (row == nullptr) {
            jpeg_read_scanlines(&cinfo, &target, 1);
        } else if (cmyk) {
            // Adobe's inverted CMYK: each colour channel scaled by K.
            jpeg_read_scanlines(&cinfo, row, 1);
            const JSAMPLE* source = row[0];
            for (JDIMENSION x = 0; x < cinfo.output_width; ++x, source += 4, target += 3) {
                const unsigned k = source[3];
                target[0] = static_cast<JSAMPLE>(k * source[2] / 255);
                target[1] = static_cast<JSAMPLE>(k * source[1] / 255);
                target[2] = static_cast<JSAMPLE>(k * source[0] / 255);
            }
        } else {
            jpeg_read_scanlines(&cinfo, row, 1);
            std::memcpy(target, row[0], stride);
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

bool PxImageJPG::ReadExif(PxFile* stream)
{
    exifParser = std::make_unique<PxExifParser>(&exifData);
    int32_t position = stream->Tell();
    exifParser->ReadSections(stream, PxExifParser::ReadExifAndComment);
    stream->Seek(position, 0);
    return exifData.exifFound;
}

bool PxJpegEncodeCall(PxImage& image, PxFile* stream)
{
    return PxRunCodecEncode<PxImageJPG>(image, stream);
}

bool PxJpegDecodeCall(PxImage& image, PxFile* stream)
{
    return PxRunCodecDecode<PxImageJPG>(image, stream);
}
