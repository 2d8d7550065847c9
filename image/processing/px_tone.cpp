// Tone operations: one 256-entry lookup table (or one per channel) applied to
// the pixels or the palette, brightness and contrast, gamma, channel shifts,
// solarisation, the mean gray level, noise and red-eye reduction.
//
// Refused (false, no error text, as callers of these operations expect): an
// image without pixels, a null table, a gamma that is not above 0 (NaN
// included), an empty selection box where the operation tests it.
#include <cmath>
#include <cstring>

#include "image/processing/px_processing.h"

namespace
{

void MapRgbBytes(uint8_t* p, const uint8_t* red, const uint8_t* green, const uint8_t* blue)
{
    p[0] = blue[p[0]];
    p[1] = green[p[1]];
    p[2] = red[p[2]];
}

void MapPalette(PxImage& image, const uint8_t* red, const uint8_t* green, const uint8_t* blue)
{
    RGBQUAD* palette = image.GetPalette();
    for (uint32_t i = 0; i < image.GetPaletteEntryCount(); ++i) {
        RGBQUAD c = palette[i];
        c.rgbRed = red[c.rgbRed];
        c.rgbGreen = green[c.rgbGreen];
        c.rgbBlue = blue[c.rgbBlue];
        image.SetPaletteEntry(static_cast<uint8_t>(i), c);
    }
}

// A gray image whose palette went through a table is gray again afterwards:
// the indices take the new levels and the palette becomes the ramp.
void MapGrayPalette(PxImage& image, const uint8_t* red, const uint8_t* green, const uint8_t* blue)
{
    const bool wasGray = PxIsGray8(image);
    MapPalette(image, red, green, blue);
    if (wasGray)
        image.ConvertToGray();
}

void MakeGammaTable(double gamma, uint8_t* table)
{
    const double g = 1 / gamma;
    const double scale = std::pow(255.0, g) / 255;
    for (int32_t i = 0; i < 256; ++i)
        table[i] = PxSaturateByte(std::pow(static_cast<double>(i), g) / scale);
}

bool ValidGamma(float gamma)
{
    return gamma > 0; // false for NaN too
}

uint8_t Invert(uint8_t value)
{
    return static_cast<uint8_t>(255 - value);
}

// Step 1 of the solarisation: unlinked, each channel above the level is
// inverted; linked, all three when the gray level is above it.
RGBQUAD Solarize(RGBQUAD c, uint8_t level, bool linked)
{
    if (linked) {
        if (PxGrayLevel(c) > level) {
            c.rgbRed = Invert(c.rgbRed);
            c.rgbGreen = Invert(c.rgbGreen);
            c.rgbBlue = Invert(c.rgbBlue);
        }
        return c;
    }
    if (c.rgbRed > level)
        c.rgbRed = Invert(c.rgbRed);
    if (c.rgbGreen > level)
        c.rgbGreen = Invert(c.rgbGreen);
    if (c.rgbBlue > level)
        c.rgbBlue = Invert(c.rgbBlue);
    return c;
}

} // namespace

bool PxImage::ApplyLookupTable(const uint8_t* table)
{
    if (table == nullptr || dibBlock == nullptr)
        return false;
    const PxRegion region = PxWorkRegion(*this);
    if (header.biClrUsed != 0) {
        if (selectionPlane != nullptr && PxIsGray8(*this)) {
            if (region.Empty())
                return false;
            for (int32_t y = region.bottom; y < region.top; ++y) {
                PxReportProgress(*this, y - region.bottom, region.Rows());
                uint8_t* row = GetPixelRow(static_cast<uint32_t>(y));
                for (int32_t x = region.left; x < region.right; ++x) {
                    if (IsSelectedUnchecked(x, y))
                        row[x] = table[row[x]];
                }
            }
            return true;
        }
        MapGrayPalette(*this, table, table, table);
        return true;
    }
    if (selectionPlane != nullptr) {
        if (region.Empty())
            return false;
        for (int32_t y = region.bottom; y < region.top; ++y) {
            PxReportProgress(*this, y - region.bottom, region.Rows());
            for (int32_t x = region.left; x < region.right; ++x) {
                if (IsSelectedUnchecked(x, y))
                    MapRgbBytes(GetRgbPointer(x, y), table, table, table);
            }
        }
        return true;
    }
    // Every byte of the rows, padding included. Locals, so the byte stores
    // cannot be taken to change the bound or the table.
    uint8_t* const bytes = state.pixels;
    const uint32_t count = header.biSizeImage;
    uint8_t map[256];
    memcpy(map, table, sizeof(map));
    for (uint32_t i = 0; i < count; ++i)
        bytes[i] = map[bytes[i]];
    return true;
}

bool PxImage::ApplyChannelTables(const uint8_t* red, const uint8_t* green, const uint8_t* blue, const uint8_t* alpha)
{
    if (red == nullptr || green == nullptr || blue == nullptr || dibBlock == nullptr)
        return false;
    const PxRegion region = PxWorkRegion(*this);
    if (header.biClrUsed != 0) {
        // The alpha table maps the alpha the picture's expansion to 24 bits
        // would carry: the alpha plane's selected pixels when there is a
        // plane, else the palette's alpha when it has any.
        if (alpha != nullptr && alphaPlane != nullptr) {
            for (int32_t y = region.bottom; y < region.top; ++y)
                for (int32_t x = region.left; x < region.right; ++x)
                    if (IsSelectedUnchecked(x, y)) {
                        uint8_t& a = alphaPlane[x + static_cast<size_t>(y) * header.biWidth];
                        a = alpha[a];
                    }
        } else if (alpha != nullptr && PaletteHasAlpha()) {
            RGBQUAD* palette = GetPalette();
            for (uint32_t i = 0; i < header.biClrUsed; ++i)
                palette[i].rgbReserved = alpha[palette[i].rgbReserved];
        }
        MapGrayPalette(*this, red, green, blue);
        return true;
    }
    if (region.Empty())
        return false;
    for (int32_t y = region.bottom; y < region.top; ++y) {
        PxReportProgress(*this, y - region.bottom, region.Rows());
        for (int32_t x = region.left; x < region.right; ++x) {
            if (!IsSelectedUnchecked(x, y))
                continue;
            MapRgbBytes(GetRgbPointer(x, y), red, green, blue);
            if (alpha != nullptr && alphaPlane != nullptr) {
                uint8_t& a = alphaPlane[x + static_cast<size_t>(y) * header.biWidth];
                a = alpha[a];
            }
        }
    }
    return true;
}

bool PxImage::AdjustBrightnessContrast(int32_t brightness, int32_t contrast)
{
    const float c = (static_cast<float>(contrast) + 100) / 100;
    const float b = static_cast<float>(brightness) + 128;
    uint8_t table[256];
    for (int32_t i = -128; i < 128; ++i)
        table[i + 128] = PxSaturateByte(b + c * static_cast<float>(i) + 0.5f);
    return ApplyLookupTable(table);
}

bool PxImage::ApplyGamma(float gamma)
{
    if (!ValidGamma(gamma) || dibBlock == nullptr)
        return false;
    uint8_t table[256];
    MakeGammaTable(gamma, table);
    return ApplyLookupTable(table);
}

bool PxImage::ApplyGammaPerChannel(float red, float green, float blue)
{
    if (!ValidGamma(red) || !ValidGamma(green) || !ValidGamma(blue) || dibBlock == nullptr)
        return false;
    uint8_t tables[3][256];
    MakeGammaTable(red, tables[0]);
    MakeGammaTable(green, tables[1]);
    MakeGammaTable(blue, tables[2]);
    return ApplyChannelTables(tables[0], tables[1], tables[2], nullptr);
}

bool PxImage::ShiftChannels(int32_t red, int32_t green, int32_t blue)
{
    if (dibBlock == nullptr)
        return false;
    uint8_t tables[3][256];
    const int32_t offsets[3] = {red, green, blue};
    for (int32_t c = 0; c < 3; ++c) {
        for (int32_t k = 0; k < 256; ++k)
            tables[c][k] = PxClampByte(static_cast<int64_t>(k) + offsets[c]);
    }
    if (header.biClrUsed != 0) {
        MapPalette(*this, tables[0], tables[1], tables[2]);
        return true;
    }
    const PxRegion region = PxWorkRegion(*this);
    for (int32_t y = region.bottom; y < region.top; ++y) {
        for (int32_t x = region.left; x < region.right; ++x) {
            if (IsSelectedUnchecked(x, y))
                MapRgbBytes(GetRgbPointer(x, y), tables[0], tables[1], tables[2]);
        }
    }
    return true;
}

bool PxImage::SolarizeAbove(uint8_t level, bool linked)
{
    if (dibBlock == nullptr)
        return false;
    const PxRegion region = PxWorkRegion(*this);
    // A gray ramp solarizes by index only where no entry carries an alpha
    // byte: a pixel moved to the mirrored entry took that entry's alpha.
    const bool gray = PxIsGray8(*this) && !PaletteHasAlpha();
    if (header.biBitCount > 8) {
        for (int32_t y = region.bottom; y < region.top; ++y) {
            for (int32_t x = region.left; x < region.right; ++x) {
                if (IsSelectedUnchecked(x, y))
                    SetPixelColorUnchecked(x, y, Solarize(GetPixelColorUnchecked(x, y, false), level, linked), false);
            }
        }
    } else if (gray) {
        for (int32_t y = region.bottom; y < region.top; ++y) {
            uint8_t* row = GetPixelRow(static_cast<uint32_t>(y));
            for (int32_t x = region.left; x < region.right; ++x) {
                if (IsSelectedUnchecked(x, y) && PxGrayLevel(GetPaletteColor(row[x])) > level)
                    row[x] = Invert(row[x]);
            }
        }
    } else {
        RGBQUAD* palette = GetPalette();
        for (uint32_t i = 0; i < header.biClrUsed; ++i)
            SetPaletteEntry(static_cast<uint8_t>(i), Solarize(palette[i], level, linked));
    }
    if (!(selectionPlane != nullptr && (gray || header.biClrUsed == 0)))
        SetTransparentColor(Solarize(state.transparentColor, level, linked));
    return true;
}

float PxImage::MeanGrayLevel()
{
    if (dibBlock == nullptr)
        return 0;
    const PxRegion region = PxWorkRegion(*this);
    if (region.Empty())
        return 0;
    // The gray levels are those ConvertToGray would give, read straight from
    // the pixels; summed in 64 bits, a float sum stops counting long before
    // a full-HD picture ends.
    uint8_t levels[256] = {};
    for (uint32_t i = 0; i < std::min<uint32_t>(header.biClrUsed, 256); ++i)
        levels[i] = PxGrayLevel(GetPaletteColor(static_cast<uint8_t>(i)));
    uint64_t sum = 0;
    for (int32_t y = region.bottom; y < region.top; ++y) {
        PxReportProgress(*this, y - region.bottom, region.Rows());
        if (header.biClrUsed == 0) {
            const uint8_t* p = GetRgbPointer(region.left, y);
            for (int32_t x = region.left; x < region.right; ++x, p += 3)
                sum += PxGrayLevel(RGBQUAD{p[0], p[1], p[2], 0});
        } else {
            for (int32_t x = region.left; x < region.right; ++x)
                sum += levels[GetPixelIndexUnchecked(x, y)];
        }
    }
    return static_cast<float>(static_cast<double>(sum) / (region.right - region.left) / region.Rows());
}

bool PxImage::AddNoise(int32_t level)
{
    if (dibBlock == nullptr)
        return false;
    const PxRegion region = PxWorkRegion(*this);
    auto noisy = [level](uint8_t value) {
        const double r = PxRandom15();
        return PxClampByte(static_cast<int64_t>(value) + PxTruncToInt((r / 32767 - 0.5) * level));
    };
    for (int32_t y = region.bottom; y < region.top; ++y) {
        PxReportProgress(*this, y - region.bottom, region.Rows());
        for (int32_t x = region.left; x < region.right; ++x) {
            if (!IsSelectedUnchecked(x, y))
                continue;
            RGBQUAD c = GetPixelColorUnchecked(x, y, true);
            c.rgbRed = noisy(c.rgbRed);
            c.rgbGreen = noisy(c.rgbGreen);
            c.rgbBlue = noisy(c.rgbBlue);
            SetPixelColorUnchecked(x, y, c, false);
        }
    }
    return true;
}

bool PxImage::ReduceRedEye()
{
    if (dibBlock == nullptr)
        return false;
    const PxRegion region = PxWorkRegion(*this);
    if (region.left == region.right || region.bottom == region.top)
        return false;
    if (region.bottom > region.top)
        return true;
    const int32_t cx = (region.left + region.right) / 2;
    const int32_t cy = (region.bottom + region.top) / 2;
    const float area = static_cast<float>(static_cast<int64_t>(region.right - region.left) * region.Rows());
    for (int32_t y = region.bottom; y < region.top && !PxCancelled(*this); ++y) {
        PxReportProgress(*this, y - region.bottom, region.Rows());
        for (int32_t x = region.left; x < region.right; ++x) {
            if (!IsSelectedUnchecked(x, y))
                continue;
            const float dx = static_cast<float>(x - cx);
            const float dy = static_cast<float>(y - cy);
            const float a = std::max(0.0f, 1 - 5 * (dx * dx + dy * dy) / area);
            RGBQUAD c = GetPixelColorUnchecked(x, y, true);
            c.rgbRed = PxSaturateByte(a * std::min(c.rgbGreen, c.rgbBlue) + (1 - a) * c.rgbRed);
            SetPixelColorUnchecked(x, y, c, false);
        }
    }
    return true;
}
