// Plain reads and writes of the settings and state.
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "image/core/px_image.h"

namespace
{

// Beyond about 5.4 million dpi the pels per metre no longer fit a LONG: saturated.
LONG PelsPerMetre(int32_t dpi)
{
    // Rounds to the nearest whole pel: 96 dpi gives 96 * 10000 / 254 = 3779.53, plus 0.5 is
    // 3780.03, floored to 3780.
    const double pels = std::floor(dpi * 10000.0 / 254.0 + 0.5);
    // Compared as a double before the cast, so the cast to LONG only ever sees a value that fits.
    if (pels >= 2147483647.0)
        return 2147483647;
    // Negative dpi rounds the same way, and the lower clamp keeps that cast in range too.
    return pels <= -2147483648.0 ? INT32_MIN : static_cast<LONG>(pels);
}

} // namespace

uint8_t PxImage::GetColorKind() const
{
    // Bit 1 marks a palette image (8 bits or fewer) and bit 2 a true-colour one; bit 4 is added
    // when an alpha plane exists, so a 24-bit image with alpha gives 6.
    uint8_t kind = header.biBitCount <= 8 ? 1 : 2;
    if (alphaPlane != nullptr)
        kind |= 4;
    return kind;
}

void PxImage::SetImportantColorCount(uint32_t count)
{
    state.nearestValid = false; // the nearest-colour search covers the important entries
    // Zero is stored for an out-of-range count, and FindNearestIndex then searches every palette
    // entry.
    if (count == 0 || count > 256) {
        header.biClrImportant = 0;
        return;
    }
    switch (header.biBitCount) {
    // The count is clipped to the entries the depth can index; at 8 bits it is already at most
    // 256. Other depths leave the stored value unchanged.
    case 1: header.biClrImportant = count < 2 ? count : 2; break;
    case 4: header.biClrImportant = count < 16 ? count : 16; break;
    case 8: header.biClrImportant = count; break;
    default: break;
    }
}

bool PxImage::SetFormatId(uint32_t formatId)
{
    // Only the BMP, JPEG and PNG ids are accepted; any other id clears the format to none and
    // reports false.
    if (formatId == PXIMAGE_FORMAT_BMP || formatId == PXIMAGE_FORMAT_JPG || formatId == PXIMAGE_FORMAT_PNG) {
        state.formatId = formatId;
        return true;
    }
    state.formatId = PXIMAGE_FORMAT_NONE;
    return false;
}

void PxImage::SetTransparentIndex(int32_t index)
{
    // The comparison is done in 64 bits so a negative index is not turned into a huge unsigned
    // one: -1 (none) stays -1, while an index at or past biClrUsed becomes 0. With biClrUsed 0,
    // every non-negative index becomes 0.
    state.transparentIndex = index >= static_cast<int64_t>(header.biClrUsed) ? 0 : index;
}

RGBQUAD PxImage::GetTransparentColor() const
{
    // Palette images with an index set take that entry's colour; otherwise the stored 24-bit
    // colour is returned.
    if (header.biBitCount < 24 && state.transparentIndex >= 0)
        return GetPaletteColor(static_cast<uint8_t>(state.transparentIndex));
    return state.transparentColor;
}

void PxImage::SetTransparentColor(RGBQUAD color)
{
    // GetPixelColor copies this reserved byte into colours read from 24-bit pixels, so it reads as
    // 0 after this call.
    color.rgbReserved = 0;
    state.transparentColor = color;
}

void PxImage::SetHorizontalDpi(int32_t dpi)
{
    // A zero or negative dpi falls back to 96.
    state.horizontalDpi = dpi > 0 ? dpi : 96;
    SyncResolutionToHeader();
}

void PxImage::SetVerticalDpi(int32_t dpi)
{
    state.verticalDpi = dpi > 0 ? dpi : 96;
    SyncResolutionToHeader();
}

void PxImage::SyncResolutionToHeader()
{
    // Both the loose header and the copy at the start of the DIB block are written, so they keep
    // the same resolution.
    header.biXPelsPerMeter = PelsPerMetre(state.horizontalDpi);
    header.biYPelsPerMeter = PelsPerMetre(state.verticalDpi);
    if (dibBlock != nullptr) {
        auto* blockHeader = reinterpret_cast<BITMAPINFOHEADER*>(dibBlock);
        blockHeader->biXPelsPerMeter = header.biXPelsPerMeter;
        blockHeader->biYPelsPerMeter = header.biYPelsPerMeter;
    }
}

uint8_t PxImage::GetCompressionQuality() const
{
    // Saturates: a quality above 255 must not wrap to a low one.
    const float rounded = state.quality + 0.5f;
    // The negated test also sends NaN to 0, since every comparison with NaN is false.
    if (!(rounded > 0.0f))
        return 0;
    if (rounded >= 255.0f)
        return 255;
    // Truncation after adding 0.5 rounds: 74.6 gives 75.1, then 75.
    return static_cast<uint8_t>(rounded);
}

void PxImage::SetCompressionQuality(uint8_t quality)
{
    state.quality = quality;
}

void PxImage::SetCompressionQualityF(float quality)
{
    state.quality = quality > 0.0f ? quality : 0.0f; // NaN gives 0 too
}

PxImage* PxImage::GetFrameImage(int32_t index) const
{
    // The upper bound is checked before a negative index is mapped, and any negative index means
    // the last frame.
    if (frames == nullptr || state.frameCount <= 0 || index >= state.frameCount)
        return nullptr;
    if (index < 0)
        index = state.frameCount - 1;
    return frames[index];
}

void PxImage::GetLayerOffset(int32_t* x, int32_t* y) const
{
    if (x != nullptr)
        *x = state.xOffset;
    if (y != nullptr)
        *y = state.yOffset;
}

void PxImage::SetLayerOffset(int32_t x, int32_t y)
{
    state.xOffset = x;
    state.yOffset = y;
}

void PxImage::SetStateFlags(uint32_t flags, bool keepReserved)
{
    // With keepReserved set, only the low 16 bits of the new flags are stored and the high 16
    // become zero; otherwise flags is stored whole.
    state.flags = keepReserved ? flags & 0xFFFF : flags;
}

uint32_t PxImage::GetCodecOptions(uint32_t formatId) const
{
    uint32_t index = FormatIndexFromId(formatId);
    // A format id that maps to index 0 falls back to the image's own format.
    if (index == 0)
        index = FormatIndexFromId(state.formatId);
    return state.codecOptions[index];
}

bool PxImage::SetCodecOptions(uint32_t options, uint32_t formatId)
{
    uint32_t index = FormatIndexFromId(formatId);
    if (index == 0)
        index = FormatIndexFromId(state.formatId);
    state.codecOptions[index] = options;
    // It always succeeds.
    return true;
}

uint16_t PxImage::ToLittleEndian16(uint16_t value) const
{
    if (state.littleEndianHost)
        return value;
    // Big-endian hosts swap the two bytes: 0x1234 becomes 0x3412.
    return static_cast<uint16_t>((value >> 8) | (value << 8));
}

uint32_t PxImage::ToLittleEndian32(uint32_t value) const
{
    if (state.littleEndianHost)
        return value;
    // All four bytes are reversed: 0x11223344 becomes 0x44332211.
    return (value >> 24) | ((value >> 8) & 0xFF00) | ((value << 8) & 0xFF0000) | (value << 24);
}

void PxImage::FixHeaderByteOrder(BITMAPINFOHEADER* h) const
{
    if (h == nullptr)
        return;
    // Signed LONG fields go through uint32_t and back, so one swap serves signed and unsigned
    // fields alike.
    auto fix32 = [this](auto& field) {
        field = static_cast<std::remove_reference_t<decltype(field)>>(ToLittleEndian32(static_cast<uint32_t>(field)));
    };
    fix32(h->biSize);
    fix32(h->biWidth);
    fix32(h->biHeight);
    // The two WORD fields need the 16-bit swap.
    h->biPlanes = ToLittleEndian16(h->biPlanes);
    h->biBitCount = ToLittleEndian16(h->biBitCount);
    fix32(h->biCompression);
    fix32(h->biSizeImage);
    fix32(h->biXPelsPerMeter);
    fix32(h->biYPelsPerMeter);
    fix32(h->biClrUsed);
    fix32(h->biClrImportant);
}

float PxImage::GetLibraryVersionNumber()
{
    return 6.0f;
}

const wchar_t* PxImage::GetLibraryVersionText()
{
    return L"PxImage 6.0.0";
}

int PxImage::CompareByLuminance(const void* first, const void* second)
{
    auto luminance = [](const void* quad) {
        const auto* c = static_cast<const RGBQUAD*>(quad);
        // The weights sum to 1024, so the shift by 10 keeps the result within 0..255 (white gives
        // 255).
        return (117 * c->rgbBlue + 601 * c->rgbGreen + 306 * c->rgbRed) >> 10;
    };
    // A negative, zero or positive result sorts entries by rising luminance in a qsort-style
    // comparator.
    return luminance(first) - luminance(second);
}
