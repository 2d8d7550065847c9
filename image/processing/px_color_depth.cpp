// Colour depth: lowering bits per pixel onto a palette (nearest entry, with
// optional error diffusion), raising them (4, 8 or 24 bits), and dithering to
// a black-and-white 1-bit image, ordered or by error diffusion. Each builds a
// new image, carries the selection and alpha planes over and moves it in,
// which drops the image's layers and frames. Row loops report progress and
// stop on a cancel request; what was done so far still replaces the image.
//
// They refuse an image without pixels, a depth in the wrong direction
// ("DecreaseBpp: target BPP greater than source BPP", "IncreaseBpp: target
// BPP smaller than source BPP") or one that IncreaseBpp does not make; a new
// image that cannot be created passes its error text on.
#include <algorithm>

#include "image/core/px_image.h"

namespace
{

// Adds weight / divisor of an error to one channel and clamps the result to 0..255. The division
// truncates toward zero, so channel 100 with error -37, weight 7 and divisor 16 gets -259 / 16 =
// -16 and becomes 84.
uint8_t AddShare(uint8_t channel, int32_t error, int32_t weight, int32_t divisor)
{
    return static_cast<uint8_t>(std::clamp(channel + error * weight / divisor, 0, 255));
}

// One weighted neighbour of an error-diffusion kernel; dy counts stored rows
// upwards, the direction the walk goes.
struct KernelTap {
    int8_t dx, dy;
    uint8_t weight;
};

// Each tap passes on error x weight / divisor. In every table below the divisor equals the sum of
// the weights, so the whole error is handed on: Floyd-Steinberg has 7 + 3 + 5 + 1 = 16, and
// Stevenson-Arce's twelve taps sum to 200.
struct Kernel {
    int32_t divisor;
    const KernelTap* taps;
    int32_t count;
};

// On the current row (dy 0), taps only point right, because the pixels to the left are already
// written.
constexpr KernelTap kBurkes[] = {{1, 0, 8}, {2, 0, 4}, {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4}, {2, 1, 2}};
constexpr KernelTap kStucki[] = {{1, 0, 8}, {2, 0, 4},  {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4},
                                 {2, 1, 2}, {-2, 2, 1}, {-1, 2, 2}, {0, 2, 4},  {1, 2, 2}, {2, 2, 1}};
constexpr KernelTap kJarvis[] = {{1, 0, 7}, {2, 0, 5},  {-2, 1, 3}, {-1, 1, 5}, {0, 1, 7}, {1, 1, 5},
                                 {2, 1, 3}, {-2, 2, 1}, {-1, 2, 3}, {0, 2, 5},  {1, 2, 3}, {2, 2, 1}};
constexpr KernelTap kSierra[] = {{1, 0, 5}, {2, 0, 3}, {-2, 1, 2}, {-1, 1, 4}, {0, 1, 5},
                                 {1, 1, 4}, {2, 1, 2}, {-1, 2, 2}, {0, 2, 3},  {1, 2, 2}};
constexpr KernelTap kStevensonArce[] = {{2, 0, 32}, {-3, 1, 12}, {-1, 1, 26}, {1, 1, 30},  {3, 1, 16}, {-2, 2, 12},
                                        {0, 2, 26}, {2, 2, 12},  {-3, 3, 5},  {-1, 3, 12}, {1, 3, 12}, {3, 3, 5}};
constexpr KernelTap kFloydSteinberg[] = {{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}};

// The tap count comes from the array's own length, so a table and its count cannot disagree.
template <size_t N> constexpr Kernel MakeKernel(int32_t divisor, const KernelTap (&taps)[N])
{
    return Kernel{divisor, taps, static_cast<int32_t>(N)};
}

// Methods 2 to 6 pick the tables above, and any other number gets Floyd-Steinberg's. Methods 1 and
// 7 get a kernel too but never read it.
Kernel DiffusionKernel(int32_t method)
{
    switch (method) {
    case 2: return MakeKernel(32, kBurkes);
    case 3: return MakeKernel(42, kStucki);
    case 4: return MakeKernel(48, kJarvis);
    case 5: return MakeKernel(32, kSierra);
    case 6: return MakeKernel(200, kStevensonArce);
    default: return MakeKernel(16, kFloydSteinberg);
    }
}

// Method 1's matrix is compared with a level of 0..16. The low two bits of x and y pick the cell,
// so the pattern repeats every 4 pixels.
constexpr uint8_t kBayer4[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
// Method 7's thresholds run 0..240 in steps of 16, and a value strictly above its cell's threshold
// is white. So 255 is white in every cell and 0 in none.
constexpr uint8_t kThresholds4[4][4] = {{0, 192, 48, 240}, {128, 64, 176, 112}, {32, 224, 16, 208}, {160, 96, 144, 80}};

} // namespace

// The selection and alpha are copied only once Create has succeeded. On failure the new image's
// error text becomes this image's.
bool PxImage::StartDepthImage(PxImage& converted, uint32_t bpp)
{
    converted.CopySettingsFrom(*this);
    if (converted.Create(header.biWidth, header.biHeight, bpp, state.formatId) == nullptr) {
        SetErrorText(converted.GetErrorText());
        return false;
    }
    converted.CopySelectionFrom(*this);
    converted.CopyAlphaFrom(*this);
    return true;
}

bool PxImage::DecreaseBpp(uint32_t targetBpp, bool errorDiffusion, const RGBQUAD* palette, uint32_t importantColors)
{
    if (dibBlock == nullptr) {
        SetErrorText("DecreaseBpp: no pixels");
        return false;
    }
    if (targetBpp > header.biBitCount) {
        SetErrorText("DecreaseBpp: target BPP greater than source BPP");
        return false;
    }
    // At the same depth there is nothing to do unless fewer important colours are asked for. For
    // example, 8 bits with 16 important colours returns unchanged for a request of 64 and goes on
    // for a request of 8.
    if (targetBpp == header.biBitCount &&
        (importantColors == 0 || (header.biClrImportant != 0 && header.biClrImportant < importantColors)))
        return true;

    PxImage reduced;
    if (!StartDepthImage(reduced, targetBpp))
        return false;
    if (importantColors != 0)
        reduced.SetImportantColorCount(importantColors);
    // A given palette supplies importantColors entries, or else 2^depth capped at 256 (16 for 4
    // bits).
    if (palette == nullptr)
        reduced.SetStandardPalette();
    else
        reduced.SetPaletteFromQuads(palette, importantColors != 0 ? importantColors : 1u << std::min(targetBpp, 8u));

    const int32_t width = header.biWidth;
    const int32_t height = header.biHeight;
    for (int32_t y = 0; y < height; ++y) {
        // The 64-bit product keeps 100 x y from overflowing on tall images.
        state.progress = static_cast<int32_t>(100ll * y / height);
        if (state.cancelRequest != 0)
            break;
        for (int32_t x = 0; x < width; ++x) {
            // The source is read with the error that earlier pixels pushed into it. The reduced
            // image keeps its own approximation, which is read back to learn what the palette
            // held.
            const RGBQUAD wanted = GetPixelColorUnchecked(x, y, true);
            reduced.SetPixelColorUnchecked(x, y, wanted, false);
            if (!errorDiffusion)
                continue;
            // What the palette could not show goes to the neighbours still
            // to be visited, in this image.
            const RGBQUAD stored = reduced.GetPixelColorUnchecked(x, y, false);
            const int32_t errBlue = wanted.rgbBlue - stored.rgbBlue;
            const int32_t errGreen = wanted.rgbGreen - stored.rgbGreen;
            const int32_t errRed = wanted.rgbRed - stored.rgbRed;
            // Neighbours outside the image are skipped. Each channel's share is clamped and
            // written into this image, where the walk reads it later.
            auto spread = [&](int32_t nx, int32_t ny, int32_t weight) {
                if (!ContainsPoint(nx, ny))
                    return;
                RGBQUAD c = GetPixelColor(nx, ny, true);
                c.rgbBlue = AddShare(c.rgbBlue, errBlue, weight, 16);
                c.rgbGreen = AddShare(c.rgbGreen, errGreen, weight, 16);
                c.rgbRed = AddShare(c.rgbRed, errRed, weight, 16);
                SetPixelColor(nx, ny, c, false);
            };
            // These are fixed weights in sixteenths: right, then below-left, below and below-right
            // on row y + 1, which is the next row the walk visits.
            spread(x + 1, y, 7);
            spread(x - 1, y + 1, 2);
            spread(x, y + 1, 4);
            spread(x + 1, y + 1, 1);
        }
    }
    return TakeOver(reduced, true);
}

bool PxImage::IncreaseBpp(uint32_t targetBpp)
{
    if (dibBlock == nullptr) {
        SetErrorText("IncreaseBpp: no pixels");
        return false;
    }
    // This check comes before the equality test, so a target of 1 or 32 bits fails even for an
    // image already at that depth.
    if (targetBpp != 4 && targetBpp != 8 && targetBpp != 24) {
        SetErrorText("IncreaseBpp: target BPP must be 4, 8 or 24");
        return false;
    }
    if (targetBpp == header.biBitCount)
        return true;
    if (targetBpp < header.biBitCount) {
        SetErrorText("IncreaseBpp: target BPP smaller than source BPP");
        return false;
    }

    PxImage raised;
    if (!StartDepthImage(raised, targetBpp))
        return false;
    const int32_t width = header.biWidth;
    const int32_t height = header.biHeight;
    // A 24-bit image has no palette, so the transparent index becomes a transparent colour. An
    // alpha plane is made from palette alpha only when none was copied.
    if (targetBpp == 24) {
        if (state.transparentIndex >= 0)
            raised.state.transparentColor = GetPaletteColor(static_cast<uint8_t>(state.transparentIndex));
        if (alphaPlane == nullptr && PaletteHasAlpha())
            raised.CreateAlpha();
    } else {
        // Palette targets keep the entries and copy indices unchanged, because a lower depth's
        // indices fit (1 bit to 4 bits puts 0..1 within 0..15).
        raised.SetPaletteFromQuads(GetPalette(), header.biClrUsed);
    }

    for (int32_t y = 0; y < height; ++y) {
        state.progress = static_cast<int32_t>(100ll * y / height);
        if (state.cancelRequest != 0)
            break;
        for (int32_t x = 0; x < width; ++x) {
            if (targetBpp == 24)
                raised.SetPixelColorUnchecked(x, y, GetPixelColorUnchecked(x, y, true), true);
            else
                raised.SetPixelIndexUnchecked(x, y, GetPixelIndexUnchecked(x, y));
        }
    }
    return TakeOver(raised, true);
}

bool PxImage::DitherToMonochrome(int32_t method)
{
    if (dibBlock == nullptr) {
        SetErrorText("DitherToMonochrome: no pixels");
        return false;
    }
    if (header.biBitCount == 1)
        return true;
    // The image itself turns gray first and stays gray even if a later step fails. Its indices are
    // then read as levels 0..255 and take the diffused error.
    if (!ConvertToGray()) {
        SetErrorText("DitherToMonochrome: can't make the gray image");
        return false;
    }

    PxImage bits;
    if (!StartDepthImage(bits, 1))
        return false;
    const int32_t width = header.biWidth;
    const int32_t height = header.biHeight;
    const Kernel kernel = DiffusionKernel(method);
    for (int32_t y = 0; y < height; ++y) {
        state.progress = static_cast<int32_t>(100ll * y / height);
        if (state.cancelRequest != 0)
            break;
        for (int32_t x = 0; x < width; ++x) {
            const int32_t v = GetPixelIndexUnchecked(x, y);
            uint8_t bit;
            if (method == 1) {
                // For example, v 128 gives 2048 / 255 = 8, which is white in the 8 cells below 8.
                // v 255 gives 16, white everywhere, and v 0 gives 0, black everywhere.
                const int32_t level = v * 16 / 255;
                bit = level >= 16 || kBayer4[y & 3][x & 3] < level ? 1 : 0;
            } else if (method == 7) {
                bit = v > kThresholds4[y & 3][x & 3] ? 1 : 0;
            } else {
                // The error is the value minus the output level. For example, v 200 gives white
                // and error -55, so Floyd-Steinberg adds -55 x 7 / 16 = -24 to the right
                // neighbour.
                bit = v < 129 ? 0 : 1;
                const int32_t error = bit != 0 ? v - 255 : v;
                // The taps write into this gray image ahead of the walk, before those pixels are
                // read.
                for (int32_t i = 0; i < kernel.count; ++i) {
                    const KernelTap& tap = kernel.taps[i];
                    const int32_t nx = x + tap.dx;
                    const int32_t ny = y + tap.dy;
                    if (ContainsPoint(nx, ny))
                        SetPixelIndexUnchecked(
                            nx, ny, AddShare(GetPixelIndexUnchecked(nx, ny), error, tap.weight, kernel.divisor));
                }
            }
            bits.SetPixelIndexUnchecked(x, y, bit);
        }
    }
    // Index 0 is black and index 1 is white, so bit 1 marks light pixels.
    bits.SetPaletteEntry(0, 0, 0, 0, 0);
    bits.SetPaletteEntry(1, 255, 255, 255, 0);
    return TakeOver(bits, true);
}
