#include "image/codecs/png_codec.h"

#include <cmath>
#include <cstring>
#include <new>

#include "image/codecs/px_codec.h"
#include "image/streams/px_file.h"

// What one decode keeps outside the frame that holds libpng's jump point, so
// that a jump back finds it intact and the caller can release it.
struct PxImagePNG::DecodeJob {
    png_structp png = nullptr;
    png_infop info = nullptr;
    uint8_t* buffer = nullptr; // one row, or every row of an interlaced file
    size_t rowBytes = 0;
    int bitDepth = 0;
};

struct PxImagePNG::EncodeJob {
    png_structp png = nullptr;
    png_infop info = nullptr;
    uint8_t* buffer = nullptr; // one row with alpha
    png_color* palette = nullptr;
    int swappedIndex = -1; // palette entry exchanged with entry 0 while writing
    bool gray = false;
};

namespace
{

int32_t clampedDpi(png_uint_32 value)
{
    return value > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(value);
}

int32_t dpiFromPixelsPerMetre(png_uint_32 value)
{
    return clampedDpi(static_cast<png_uint_32>(std::floor(value * 254.0 / 10000 + 0.5)));
}

// Whether a gray PNG of the image's depth shows the palette's own colours:
// readers stretch gray samples to the full range, so entry i must be
// i * 255 / (entries - 1): 0 and 255 at 1 bit, i * 17 at 4 bits, the identity
// at 8 bits. An identity palette at 1 or 4 bits is not gray in this sense.
bool paletteIsFullRangeGray(const PxImage& image)
{
    const RGBQUAD* palette = image.GetPalette();
    const uint32_t entries = image.GetPaletteEntryCount();
    if (palette == nullptr || entries < 2)
        return false;
    const uint32_t step = 255 / (entries - 1);
    for (uint32_t i = 0; i < entries; ++i) {
        const uint32_t level = i * step;
        if (palette[i].rgbBlue != level || palette[i].rgbGreen != level || palette[i].rgbRed != level)
            return false;
    }
    return true;
}

} // namespace

PxImagePNG::PxImagePNG() : PxImage(PXIMAGE_FORMAT_PNG) {}

PxImagePNG::~PxImagePNG() = default;

void PxImagePNG::ExpandTwoBitRow(uint8_t* row, uint32_t width)
{
    for (uint32_t x = width; x-- > 0;) {
        const auto pixel = static_cast<uint8_t>((row[x / 4] >> ((3 - x % 4) * 2)) & 3);
        uint8_t& target = row[x / 2];
        target = (x % 2 == 0) ? static_cast<uint8_t>((target & 0x0F) | pixel << 4)
                              : static_cast<uint8_t>((target & 0xF0) | pixel);
    }
}

// ---- decoding --------------------------------------------------------------

bool PxImagePNG::Decode(PxFile* stream)
{
    if (stream == nullptr) {
        SetErrorText("null file handler");
        return false;
    }
    DecodeJob job;
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, state.errorText, PngErrorCallback, PngWarningCallback);
    if (job.png == nullptr) {
        SetErrorText("Failed to create PNG structure");
        return false;
    }
    job.info = png_create_info_struct(job.png);
    if (job.info == nullptr) {
        png_destroy_read_struct(&job.png, nullptr, nullptr);
        SetErrorText("Failed to initialize PNG info structure");
        return false;
    }
    png_set_read_fn(job.png, stream, PngReadCallback);
    // Chunks the image has no place for are skipped unread, so a huge text
    // or profile chunk costs no memory.
    static const png_byte unused[] = "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0sCAL\0sBIT\0sPLT\0"
                                     "sRGB\0sTER\0tEXt\0tIME\0zTXt";
    png_set_keep_unknown_chunks(job.png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(job.png, PNG_HANDLE_CHUNK_NEVER, unused, static_cast<int>(sizeof(unused) / 5));
    const bool decoded = RunDecode(job);
    delete[] job.buffer;
    png_destroy_read_struct(&job.png, &job.info, nullptr);
    return decoded;
}

bool PxImagePNG::RunDecode(DecodeJob& job)
{
    png_structp png = job.png;
    png_infop info = job.info;
    if (setjmp(png_jmpbuf(png)))
        return false;

    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    job.bitDepth = bitDepth;
    uint32_t depth = 0;
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE: depth = bitDepth == 16 ? 8 : static_cast<uint32_t>(bitDepth); break;
    case PNG_COLOR_TYPE_GRAY_ALPHA: depth = 8; break;
    case PNG_COLOR_TYPE_RGB:
    case PNG_COLOR_TYPE_RGB_ALPHA: depth = 24; break;
    default: png_error(png, "unknown PNG color type");
    }

    if (GetCancelRequest() == -1) {
        header.biWidth = static_cast<LONG>(width);
        header.biHeight = static_cast<LONG>(height);
        SetFormatId(PXIMAGE_FORMAT_PNG);
        return true;
    }
    if (Create(static_cast<int32_t>(width), static_cast<int32_t>(height), depth, PXIMAGE_FORMAT_PNG) == nullptr)
        png_longjmp(png, 1); // Create's own message stays

    png_uint_32 xPixels = 0, yPixels = 0;
    int unit = PNG_RESOLUTION_UNKNOWN;
    png_get_pHYs(png, info, &xPixels, &yPixels, &unit);
    if (unit == PNG_RESOLUTION_UNKNOWN) {
        SetHorizontalDpi(clampedDpi(xPixels));
        SetVerticalDpi(clampedDpi(yPixels));
    } else if (unit == PNG_RESOLUTION_METER) {
        SetHorizontalDpi(dpiFromPixelsPerMetre(xPixels));
        SetVerticalDpi(dpiFromPixelsPerMetre(yPixels));
    }

    png_colorp palette = nullptr;
    int entries = 0;
    if (png_get_PLTE(png, info, &palette, &entries) != 0) {
        SetPaletteFromRgbTriples(reinterpret_cast<const uint8_t*>(palette), static_cast<uint32_t>(entries));
        SetImportantColorCount(static_cast<uint32_t>(entries));
    } else if (bitDepth == 2) {
        for (uint8_t i = 0; i < 4; ++i)
            SetPaletteEntry(i, static_cast<uint8_t>(85 * i), static_cast<uint8_t>(85 * i),
                            static_cast<uint8_t>(85 * i));
    } else {
        SetGrayPalette();
    }
    ReadTransparency(png, info, colorType, bitDepth);

    if ((colorType & PNG_COLOR_MASK_ALPHA) != 0 && !CreateAlpha())
        png_error(png, "can't allocate memory");
    if ((colorType & PNG_COLOR_MASK_COLOR) != 0)
        png_set_bgr(png);
    // The high byte of each 16-bit sample, as the image keeps 8 bits.
    if (bitDepth == 16)
        png_set_strip_16(png);
    if (GetCancelRequest() != 0)
        png_longjmp(png, 1);

    const int passes = png_set_interlace_handling(png);
    SetCodecOptions(passes > 1 ? uint32_t{PXPNG_INTERLACED} : 0u, PXIMAGE_FORMAT_PNG);
    png_read_update_info(png, info);
    job.rowBytes = png_get_rowbytes(png, info);
    // Interlaced passes combine into the rows of earlier passes, so such a
    // file is read whole before its rows are stored.
    // Rows without alpha that fit the image's rows are read straight into them.
    const bool direct = passes == 1 && alphaPlane == nullptr && job.rowBytes <= state.rowStride;
    const size_t bufferRows = passes > 1 ? height : 1;
    if (!direct) {
        job.buffer = new (std::nothrow) uint8_t[job.rowBytes * bufferRows + 8];
        if (job.buffer == nullptr)
            png_error(png, "can't allocate memory");
        if (passes > 1)
            memset(job.buffer, 0, job.rowBytes * bufferRows);
    }

    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 i = 0; i < height; ++i) {
            if (GetCancelRequest() != 0)
                png_longjmp(png, 1);
            if (direct) {
                uint8_t* row = GetPixelRow(height - 1 - i);
                png_read_row(png, row, nullptr);
                if (job.bitDepth == 2)
                    ExpandTwoBitRow(row, width);
                continue;
            }
            uint8_t* row = job.buffer + (passes > 1 ? job.rowBytes * i : 0);
            png_read_row(png, row, nullptr);
            if (passes == 1)
                StoreRow(job, row, height - 1 - i);
        }
    }
    if (passes > 1) {
        for (png_uint_32 i = 0; i < height; ++i)
            StoreRow(job, job.buffer + job.rowBytes * i, height - 1 - i);
    }
    png_read_end(png, nullptr);
    return true;
}

void PxImagePNG::ReadTransparency(png_structp png, png_infop info, int colorType, int bitDepth)
{
    png_bytep alpha = nullptr;
    int count = 0;
    png_color_16p color = nullptr;
    if (png_get_tRNS(png, info, &alpha, &count, &color) == 0)
        return;
    const int shift = bitDepth == 16 ? 8 : 0;
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        if (alpha == nullptr || count <= 0)
            return;
        // One fully transparent entry (what the encoder writes) is entry 0 as
        // the transparent index; anything else keeps its alpha per entry.
        if (count == 1 && alpha[0] == 0) {
            SetTransparentIndex(0);
            return;
        }
        RGBQUAD* entries = GetPalette();
        for (uint32_t j = 0; j < GetPaletteEntryCount(); ++j)
            entries[j].rgbReserved = j < static_cast<uint32_t>(count) ? alpha[j] : 255;
        SetPaletteAlpha(true);
    } else if (colorType == PNG_COLOR_TYPE_GRAY && color != nullptr) {
        SetTransparentIndex(color->gray >> shift);
    } else if (colorType == PNG_COLOR_TYPE_RGB && color != nullptr) {
        RGBQUAD transparent{};
        transparent.rgbBlue = static_cast<BYTE>(color->blue >> shift);
        transparent.rgbGreen = static_cast<BYTE>(color->green >> shift);
        transparent.rgbRed = static_cast<BYTE>(color->red >> shift);
        SetTransparentColor(transparent);
        SetTransparentIndex(0);
    }
}

void PxImagePNG::StoreRow(DecodeJob& job, const uint8_t* source, uint32_t y)
{
    uint8_t* row = GetPixelRow(y);
    const auto width = static_cast<uint32_t>(header.biWidth);
    if (alphaPlane == nullptr) {
        memcpy(row, source, job.rowBytes < state.rowStride ? job.rowBytes : state.rowStride);
        if (job.bitDepth == 2)
            ExpandTwoBitRow(row, width);
        return;
    }
    uint8_t* alpha = alphaPlane + static_cast<size_t>(y) * width;
    if (header.biBitCount == 8) { // gray and alpha
        for (uint32_t x = 0; x < width; ++x) {
            row[x] = source[2 * x];
            alpha[x] = source[2 * x + 1];
        }
        return;
    }
    for (uint32_t x = 0; x < width; ++x) { // blue, green, red, alpha
        memcpy(row + 3 * x, source + 4 * x, 3);
        alpha[x] = source[4 * x + 3];
    }
}

// ---- encoding --------------------------------------------------------------

bool PxImagePNG::Encode(PxFile* stream)
{
    if (CheckEncodeArgs(stream))
        return false;
    EncodeJob job;
    job.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, state.errorText, PngErrorCallback, PngWarningCallback);
    if (job.png == nullptr) {
        SetErrorText("Failed to create PNG structure");
        return false;
    }
    job.info = png_create_info_struct(job.png);
    if (job.info == nullptr) {
        png_destroy_write_struct(&job.png, nullptr);
        SetErrorText("Failed to initialize PNG info structure");
        return false;
    }
    png_set_write_fn(job.png, stream, PngWriteCallback, PngFlushCallback);
    const bool encoded = RunEncode(job);
    if (job.swappedIndex > 0)
        SwapPaletteIndices(0, static_cast<uint8_t>(job.swappedIndex));
    delete[] job.buffer;
    delete[] job.palette;
    png_destroy_write_struct(&job.png, &job.info);
    if (!encoded)
        SetErrorText("Error saving PNG file");
    return encoded;
}

bool PxImagePNG::RunEncode(EncodeJob& job)
{
    png_structp png = job.png;
    png_infop info = job.info;
    if (setjmp(png_jmpbuf(png)))
        return false;

    const uint32_t bpp = header.biBitCount;
    int channels = bpp <= 8 ? 1 : 3;
    int bitDepth = static_cast<int>(bpp) / channels;
    const int interlace =
        GetCodecOptions(PXIMAGE_FORMAT_PNG) == PXPNG_INTERLACED ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE;
    const bool withAlpha = HasAlpha();
    // With alpha the rows are 8-bit gray whatever the depth, and each index
    // is written as its level: the identity palette at any depth. Without,
    // the rows keep the image's depth, and only a full-range ramp reads back
    // as the palette's colours; and a gray file has no place for alpha per
    // entry. Any other palette is written as a palette.
    job.gray = IsPaletted() && (withAlpha ? IsGrayScale() : !GetPaletteAlpha() && paletteIsFullRangeGray(*this));
    int colorType = bpp == 24 ? PNG_COLOR_TYPE_RGB : (job.gray ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_PALETTE);
    if (withAlpha) {
        // A paletted colour image with alpha would be type 7, which libpng
        // refuses: the encode then fails.
        colorType += PNG_COLOR_MASK_ALPHA;
        ++channels;
        bitDepth = 8;
    }

    png_color_16 background{};
    background.red = background.green = background.blue = background.gray = 255;
    if (HasTransparency()) {
        const RGBQUAD transparent = GetTransparentColor();
        background.red = transparent.rgbRed;
        background.green = transparent.rgbGreen;
        background.blue = transparent.rgbBlue;
        background.gray = static_cast<png_uint_16>(GetTransparentIndex() & 0xFF);
    }
    png_set_bKGD(png, info, &background);
    png_set_pHYs(png, info, static_cast<png_uint_32>(header.biXPelsPerMeter),
                 static_cast<png_uint_32>(header.biYPelsPerMeter), PNG_RESOLUTION_METER);
    png_set_IHDR(png, info, static_cast<png_uint_32>(header.biWidth), static_cast<png_uint_32>(header.biHeight),
                 bitDepth, colorType, interlace, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);

    const int32_t transparentIndex = GetTransparentIndex();
    if (transparentIndex >= 0) {
        // In a palette file the one transparency entry is entry 0.
        if (IsPaletted() && !job.gray && transparentIndex > 0 &&
            static_cast<uint32_t>(transparentIndex) < GetPaletteEntryCount()) {
            SwapPaletteIndices(0, static_cast<uint8_t>(transparentIndex));
            job.swappedIndex = transparentIndex;
        }
        const RGBQUAD transparent = GetTransparentColor();
        png_byte alpha[1] = {0};
        png_color_16 color{};
        color.index = static_cast<png_byte>(transparentIndex & 0xFF);
        color.red = transparent.rgbRed;
        color.green = transparent.rgbGreen;
        color.blue = transparent.rgbBlue;
        color.gray = static_cast<png_uint_16>(transparentIndex & 0xFF);
        png_set_tRNS(png, info, alpha, 1, &color);
    }

    if (IsPaletted()) {
        uint32_t count = GetImportantColorCount() != 0 ? GetImportantColorCount() : GetPaletteEntryCount();
        if (count > GetPaletteEntryCount())
            count = GetPaletteEntryCount();
        if (GetPaletteAlpha()) {
            png_byte alpha[256];
            const RGBQUAD* entries = GetPalette();
            for (uint32_t j = 0; j < count; ++j)
                alpha[j] = entries[j].rgbReserved;
            // This table replaces the one-entry table above: the transparent
            // index, entry 0 in the file, stays fully transparent in it.
            if (transparentIndex >= 0)
                alpha[0] = 0;
            png_set_tRNS(png, info, alpha, static_cast<int>(count), nullptr);
        }
        if (!job.gray) {
            job.palette = new (std::nothrow) png_color[count];
            if (job.palette == nullptr)
                png_error(png, "can't allocate memory");
            for (uint32_t j = 0; j < count; ++j) {
                GetPaletteRgb(static_cast<int32_t>(j), &job.palette[j].red, &job.palette[j].green,
                              &job.palette[j].blue);
            }
            png_set_PLTE(png, info, job.palette, static_cast<int>(count));
        }
    }

    if (withAlpha) {
        job.buffer = new (std::nothrow) uint8_t[static_cast<size_t>(channels) * static_cast<size_t>(header.biWidth)];
        if (job.buffer == nullptr)
            png_error(png, "can't allocate memory");
    }
    png_write_info(png, info);
    // Colour rows go out as the image keeps them, blue first.
    if ((colorType & PNG_COLOR_MASK_COLOR) != 0)
        png_set_bgr(png);
    const int passes = png_set_interlace_handling(png);
    const auto height = static_cast<uint32_t>(header.biHeight);
    for (int pass = 0; pass < passes; ++pass) {
        for (uint32_t i = 0; i < height; ++i) {
            const uint32_t y = height - 1 - i;
            if (withAlpha) {
                FillRow(job, y);
                png_write_row(png, job.buffer);
            } else {
                png_write_row(png, GetPixelRow(y));
            }
        }
    }
    png_write_end(png, info);
    return true;
}

// One row with alpha: gray and alpha, or blue, green, red and alpha. The
// transparent index of a gray image, and the transparent colour of a 24-bit
// one, get alpha 0 here, in the row only.
void PxImagePNG::FillRow(EncodeJob& job, uint32_t y)
{
    const auto width = static_cast<uint32_t>(header.biWidth);
    const uint8_t* alpha = alphaPlane + static_cast<size_t>(y) * width;
    uint8_t* out = job.buffer;
    if (job.gray) {
        // The identity palette makes each index its gray level; a 1-bit or
        // 4-bit row packs several indices into a byte.
        const int32_t key = GetTransparentIndex();
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t index = GetPixelIndexUnchecked(static_cast<int32_t>(x), static_cast<int32_t>(y));
            out[2 * x] = index;
            out[2 * x + 1] = index == key ? 0 : alpha[x];
        }
        return;
    }
    const uint8_t* row = GetPixelRow(y);
    const bool keyed = HasTransparency() && header.biBitCount == 24;
    const RGBQUAD key = GetTransparentColor();
    for (uint32_t x = 0; x < width; ++x) {
        const uint8_t* pixel = row + 3 * x;
        memcpy(out + 4 * x, pixel, 3);
        const bool transparent = keyed && pixel[0] == key.rgbBlue && pixel[1] == key.rgbGreen && pixel[2] == key.rgbRed;
        out[4 * x + 3] = transparent ? 0 : alpha[x];
    }
}

bool PxPngEncodeCall(PxImage& image, PxFile* stream)
{
    return PxRunCodecEncode<PxImagePNG>(image, stream);
}

bool PxPngDecodeCall(PxImage& image, PxFile* stream)
{
    return PxRunCodecDecode<PxImagePNG>(image, stream);
}
