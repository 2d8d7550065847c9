/*
 * Reads and writes BMP pictures through a PxFile. Decode runs DecodeSteps, which reads the 14-byte
 * file header (or treats the stream as a packed DIB when the signature is absent), normalises the
 * info header through ReadInfoHeader, creates the image, then reads the palette and the pixels in
 * that order. Each step returns an error text, or null on success. Pixels are read in file order
 * into the image's rows and turned over afterwards when the height was negative. Encode writes the
 * header kept in the DIB block followed by the block itself, or builds a 32-bit file row by row
 * when a non-paletted image has an alpha plane.
 */
#include "image/codecs/bmp_codec.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "image/codecs/bmp_rle.h"
#include "image/codecs/px_codec.h"
#include "image/streams/px_file.h"

namespace
{

constexpr uint16_t kBitmapType = 0x4D42; // "BM"
constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kOs2HeaderSize = 64;
// Cancel request -1 stops the decode with this text, yet counts as success.
const char* const kDimensionsReturned = "output dimensions returned";

uint16_t read16(const uint8_t* p)
{
    // Little-endian: the bytes 0x42, 0x4D give 0x4D42, the "BM" signature.
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t read32(const uint8_t* p)
{
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void put16(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void put32(uint8_t* p, uint32_t v)
{
    put16(p, v);
    put16(p + 2, v >> 16);
}

void fileHeader(uint8_t out[kFileHeaderSize], uint32_t fileSize, uint32_t dataOffset)
{
    memset(out, 0, kFileHeaderSize);
    put16(out, kBitmapType);
    put32(out + 2, fileSize);
    put32(out + 10, dataOffset);
}

// Bytes of pixel data when each row is padded to a multiple of four bytes: width 3 at 24 bits
// gives (72 + 31) / 32 * 4 = 12 bytes per row. That is multiplied by the height's absolute value,
// since a negative height only marks a top-down file.
uint64_t computedImageSize(const BITMAPINFOHEADER& info)
{
    const int64_t height = info.biHeight < 0 ? -int64_t{info.biHeight} : info.biHeight;
    return (uint64_t{info.biBitCount} * static_cast<uint32_t>(info.biWidth) + 31) / 32 * 4 *
           static_cast<uint64_t>(height);
}

bool isSupportedBitCount(uint32_t bpp)
{
    return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
}

int32_t dpiFromPelsPerMetre(LONG pels)
{
    // Pixels per metre times 0.0254 gives dots per inch, rounded to nearest: 2835 gives 72.009, so
    // 72, and 3780 gives 96.
    return static_cast<int32_t>(std::floor(pels * 254.0 / 10000 + 0.5));
}

} // namespace

PxImageBMP::PxImageBMP() : PxImage(PXIMAGE_FORMAT_BMP) {}

PxImageBMP::~PxImageBMP() = default;

// ---- encoding ------------------------------------------------------------

bool PxImageBMP::Encode(PxFile* stream)
{
    // A true result from CheckEncodeArgs means the arguments were refused.
    if (CheckEncodeArgs(stream))
        return false;
    if (!IsPaletted() && HasAlpha())
        return WriteAlphaBmp(stream);

    // The DIB block already has the file's layout after the file header.
    uint8_t file[kFileHeaderSize];
    // The data offset skips the file header, the info header and the palette; the file size is the
    // whole DIB block plus the 14-byte file header.
    fileHeader(file, GetDibSize() + kFileHeaderSize, kFileHeaderSize + header.biSize + GetPaletteByteSize());
    // The header member is copied over the start of the block so the written bytes carry its
    // current values.
    memcpy(dibBlock, &header, sizeof(header));
    if (stream->Write(file, 1, sizeof(file)) != sizeof(file) ||
        stream->Write(dibBlock, 1, GetDibSize()) != GetDibSize()) {
        SetErrorText("Write Error");
        return false;
    }
    return true;
}

// Blue, green, red and the alpha byte per pixel, stored rows from row 0 up.
bool PxImageBMP::WriteAlphaBmp(PxFile* stream)
{
    BITMAPINFOHEADER info = header;
    info.biBitCount = 32;
    info.biCompression = BI_RGB;
    // Four bytes per pixel is already a multiple of four, so the rows need no padding and the size
    // is width times 4 times height.
    info.biSizeImage =
        static_cast<DWORD>(static_cast<uint32_t>(header.biWidth) * 4u * static_cast<uint32_t>(header.biHeight));
    uint8_t file[kFileHeaderSize];
    fileHeader(file, kFileHeaderSize + kInfoHeaderSize + info.biSizeImage, kFileHeaderSize + kInfoHeaderSize);
    bool written =
        stream->Write(file, 1, sizeof(file)) == sizeof(file) && stream->Write(&info, 1, sizeof(info)) == sizeof(info);

    const auto width = static_cast<uint32_t>(header.biWidth);
    uint8_t* row = static_cast<uint8_t*>(malloc(4 * static_cast<size_t>(width)));
    if (row == nullptr) {
        SetErrorText("can't allocate memory");
        return false;
    }
    // Stops at the first failed write; the row buffer is still freed and the error text set below.
    for (int32_t y = 0; written && y < header.biHeight; ++y) {
        const uint8_t* pixels = GetPixelRow(static_cast<uint32_t>(y));
        const uint8_t* alpha = alphaPlane + static_cast<size_t>(y) * width;
        for (uint32_t x = 0; x < width; ++x) {
            // The colour bytes are taken three per pixel from the image's row, and the alpha byte
            // from the plane, whose rows are width bytes long.
            memcpy(row + 4 * x, pixels + 3 * x, 3);
            row[4 * x + 3] = alpha[x];
        }
        // Write counts items of four bytes, so success is a count equal to the width.
        written = stream->Write(row, 4, width) == width;
    }
    free(row);
    if (!written)
        SetErrorText("Write Error");
    return written;
}

// ---- decoding ------------------------------------------------------------

bool PxImageBMP::ReadInfoHeader(PxFile* stream, BITMAPINFOHEADER* info)
{
    // Forty bytes are read whatever the form; shorter forms seek back and longer ones forward, so
    // the stream ends where the masks or the palette begin.
    uint8_t bytes[kInfoHeaderSize];
    if (stream == nullptr || info == nullptr || stream->Read(bytes, 1, sizeof(bytes)) != sizeof(bytes))
        return false;
    memcpy(info, bytes, sizeof(bytes));
    FixHeaderByteOrder(info);
    switch (info->biSize) {
    // The core header holds 16-bit width, height, planes and bit count at offsets 4 to 10, so the
    // fields are rebuilt from the raw bytes, and the 28 bytes read beyond it are given back by
    // seeking -28 from the current position.
    case kCoreHeaderSize:
        *info = BITMAPINFOHEADER{};
        info->biSize = kCoreHeaderSize;
        info->biWidth = read16(bytes + 4);
        info->biHeight = read16(bytes + 6);
        info->biPlanes = read16(bytes + 8);
        info->biBitCount = read16(bytes + 10);
        stream->Seek(static_cast<int32_t>(kCoreHeaderSize) - static_cast<int32_t>(kInfoHeaderSize), 1);
        break;
    case kInfoHeaderSize: break;
    case kOs2HeaderSize: stream->Seek(kOs2HeaderSize - kInfoHeaderSize, 1); break;
    default:
        // A larger header is believed only when it describes itself
        // consistently; bit-field masks inside it are read next.
        if (info->biSize < kInfoHeaderSize + 1 || info->biSizeImage < computedImageSize(*info) || info->biPlanes != 1 ||
            info->biClrUsed != 0)
            return false;
        // Only BI_RGB skips the rest of a larger header; with other compressions the stream stays
        // at byte 40, where ReadPixels reads the masks.
        if (info->biCompression == BI_RGB)
            stream->Seek(static_cast<int32_t>(info->biSize - kInfoHeaderSize), 1);
        break;
    }
    // A zero size is replaced by the padded-row size.
    if (info->biSizeImage == 0)
        info->biSizeImage = static_cast<DWORD>(computedImageSize(*info));
    // A zero colour count at 8 bits or fewer means the full palette: 8 bits gives 256 entries.
    if (info->biClrUsed == 0 && info->biBitCount <= 8)
        info->biClrUsed = 1u << info->biBitCount;
    return true;
}

bool PxImageBMP::Decode(PxFile* stream)
{
    if (stream == nullptr) {
        SetErrorText("null file handler");
        return false;
    }
    const char* failure = DecodeSteps(stream);
    if (failure == nullptr)
        return true;
    // An empty text sets no error text, so whatever the failing step itself left stands.
    if (*failure != '\0')
        SetErrorText(failure);
    // Compared by pointer: only the dimensions-returned text counts as success.
    return failure == kDimensionsReturned;
}

const char* PxImageBMP::DecodeSteps(PxFile* stream)
{
    // The position at entry is where the file begins, so a file inside a larger stream is read
    // correctly; the data offset is added to it.
    const int32_t start = stream->Tell();
    uint8_t file[kFileHeaderSize];
    if (stream->Read(file, 1, sizeof(file)) != sizeof(file))
        return "Not a BMP";
    uint32_t dataOffset = read32(file + 10);
    if (read16(file) != kBitmapType) {
        dataOffset = 0; // a packed DIB: the info header comes first
        stream->Seek(start, 0);
    }

    BITMAPINFOHEADER info;
    if (!ReadInfoHeader(stream, &info))
        return "Error reading BMP info";
    const bool topDown = info.biHeight < 0;
    // INT32_MIN is refused because negating it would overflow.
    if (info.biHeight == INT32_MIN || info.biWidth <= 0 || info.biHeight == 0)
        return "Error reading BMP info";
    if (topDown)
        info.biHeight = -info.biHeight;

    // With a cancel request of -1 only width and height are stored, and no pixels are created.
    if (GetCancelRequest() == -1) {
        header.biWidth = info.biWidth;
        header.biHeight = info.biHeight;
        SetFormatId(PXIMAGE_FORMAT_BMP);
        return kDimensionsReturned;
    }
    if (!isSupportedBitCount(info.biBitCount))
        return "bit count not supported";
    if (Create(info.biWidth, info.biHeight, info.biBitCount, PXIMAGE_FORMAT_BMP) == nullptr)
        return "";
    SetHorizontalDpi(dpiFromPelsPerMetre(info.biXPelsPerMeter));
    SetVerticalDpi(dpiFromPelsPerMetre(info.biYPelsPerMeter));
    if (GetCancelRequest() != 0)
        return "Cancelled";

    if (const char* failure = ReadPalette(stream, info))
        return failure;
    if (GetCancelRequest() != 0)
        return "Cancelled";
    if (const char* failure = ReadPixels(stream, info, start, dataOffset))
        return failure;
    // Rows were read in file order, so a top-down file lands upside down and is turned here.
    if (topDown)
        FlipVertical();
    // A short read still decodes successfully, with the note as the error text.
    if (shortRead)
        SetErrorText("BMP pixel data ends early; the rest is black");
    return nullptr;
}

const char* PxImageBMP::ReadPalette(PxFile* stream, const BITMAPINFOHEADER& info)
{
    if (!IsPaletted())
        return nullptr;
    // Core-header palettes hold three-byte entries and the others four; any fourth byte is
    // dropped.
    const uint32_t entrySize = info.biSize == kCoreHeaderSize ? 3 : 4;
    RGBQUAD* palette = GetPalette();
    memset(palette, 0, GetPaletteByteSize());
    // All biClrUsed entries are consumed from the stream, but only those that fit the image's
    // palette are stored; the memset leaves the rest black.
    for (uint32_t i = 0; i < info.biClrUsed; ++i) {
        uint8_t entry[4];
        if (stream->Read(entry, 1, entrySize) != entrySize)
            break; // the pixels' own read notices the end
        if (i < GetPaletteEntryCount())
            palette[i] = RGBQUAD{entry[0], entry[1], entry[2], 0};
    }
    return nullptr;
}

void PxImageBMP::ReadPixelBytes(PxFile* stream, uint8_t* target, size_t count, size_t rowBytes)
{
    const size_t read = stream->Read(target, 1, count);
    if (read < count) {
        // Keeps only complete rows: with rows of 1000 bytes and 2500 of 3000 read, every byte from
        // 2000 on is zeroed.
        const size_t whole = read - read % rowBytes;
        memset(target + whole, 0, count - whole);
        shortRead = true;
    }
}

const char* PxImageBMP::ReadPixels(PxFile* stream, const BITMAPINFOHEADER& info, int32_t start, uint32_t dataOffset)
{
    const uint32_t compression = info.biCompression;
    // Masks follow the header (and the palette, which these depths lack).
    uint32_t masks[3] = {0x7C00, 0x3E0, 0x1F};
    if (info.biBitCount == 32) {
        masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
        if (compression != BI_RGB && compression != BI_BITFIELDS)
            return "unknown compression";
    }
    // The masks are read at the stream's current position, so this must come before the seek to
    // the data offset.
    if ((info.biBitCount == 16 || info.biBitCount == 32) && compression == BI_BITFIELDS) {
        uint8_t bytes[12];
        if (stream->Read(bytes, 1, sizeof(bytes)) != sizeof(bytes))
            return "Error reading BMP info";
        for (int i = 0; i < 3; ++i)
            masks[i] = read32(bytes + 4 * i);
    }
    if (dataOffset != 0) {
        // The file may start anywhere in the stream: the sum in 64 bits, and
        // an offset past the stream's end is no place to read pixels from.
        const int64_t target = int64_t{start} + dataOffset;
        const int32_t size = stream->Size();
        // A negative size means the stream's length is unknown, and only the seek itself is
        // checked.
        if (target > INT32_MAX || (size >= 0 && target > size) || !stream->Seek(static_cast<int32_t>(target), 0))
            return "BMP data offset past the end of the file";
    }

    const size_t pixelBytes = static_cast<size_t>(GetRowStride()) * static_cast<size_t>(header.biHeight);
    switch (info.biBitCount) {
    case 1:
    case 4:
    case 8:
        if (compression == BI_RGB) {
            ReadPixelBytes(stream, state.pixels, pixelBytes, GetRowStride());
        } else if (compression == BI_RLE8 || compression == BI_RLE4) {
            memset(state.pixels, 0, pixelBytes); // what the runs leave out
            PxDecodeBmpRle(*this, stream, compression == BI_RLE4);
        } else {
            return "compression type not supported";
        }
        return nullptr;
    case 16: {
        // Expanded in place: the 24-bit rows are longer than the 16-bit ones.
        const size_t rowBytes = static_cast<size_t>((header.biWidth + 1) / 2) * 4;
        ReadPixelBytes(stream, state.pixels, rowBytes * static_cast<size_t>(header.biHeight), rowBytes);
        ConvertBitfieldsToRgb(state.pixels, masks[0], masks[1], masks[2], 16);
        return nullptr;
    }
    case 24:
        if (compression != BI_RGB)
            return "unknown compression";
        ReadPixelBytes(stream, state.pixels, pixelBytes, GetRowStride());
        return nullptr;
    // Only 32 bits reaches here, since isSupportedBitCount admitted no other depth.
    default: return ReadThirtyTwoBits(stream, info, masks);
    }
}

const char* PxImageBMP::ReadThirtyTwoBits(PxFile* stream, const BITMAPINFOHEADER& info, const uint32_t masks[3])
{
    // A 32-bit row needs no padding, so the buffer holds exactly width times height pixels of four
    // bytes.
    const size_t pixels = static_cast<size_t>(header.biWidth) * static_cast<size_t>(header.biHeight);
    auto* buffer = static_cast<uint8_t*>(malloc(4 * pixels));
    if (buffer == nullptr)
        return "can't allocate memory";
    ReadPixelBytes(stream, buffer, 4 * pixels, 4 * static_cast<size_t>(header.biWidth));
    // Without bit fields the fourth byte is alpha; all zero means the file
    // has none, so the picture is opaque.
    if (info.biCompression == BI_RGB && CreateAlpha()) {
        bool anyAlpha = false;
        for (size_t i = 0; i < pixels; ++i) {
            // Alpha index i matches pixel i in file order, width bytes per row.
            alphaPlane[i] = buffer[4 * i + 3];
            anyAlpha = anyAlpha || alphaPlane[i] != 0;
        }
        if (!anyAlpha)
            InvertAlpha();
    }
    // The colour channels are taken out through the masks into the image's pixels before the
    // buffer is freed.
    ConvertBitfieldsToRgb(buffer, masks[0], masks[1], masks[2], 32);
    free(buffer);
    return nullptr;
}

bool PxBmpEncodeCall(PxImage& image, PxFile* stream)
{
    return PxRunCodecEncode<PxImageBMP>(image, stream);
}

bool PxBmpDecodeCall(PxImage& image, PxFile* stream)
{
    return PxRunCodecDecode<PxImageBMP>(image, stream);
}
