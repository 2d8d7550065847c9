#pragma once

// Shared pieces of the processing operations (colour spaces, tone, filters,
// blur, Fourier, mixing): the work region, progress, byte saturation and the
// library's own random generator.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "image/core/px_image.h"
#include "image/core/px_saturate.h"

// The rows and columns an operation works on: the selection box clamped to
// the image when there is a selection plane, else the whole image.
struct PxRegion {
    int32_t left;
    int32_t bottom;
    int32_t right; // one past the last column
    int32_t top;   // one past the last stored row
    bool Empty() const { return left >= right || bottom >= top; }
    int32_t Rows() const { return top > bottom ? top - bottom : 0; }
};

inline PxRegion PxWorkRegion(const PxImage& image)
{
    if (!image.HasSelection())
        return PxRegion{0, 0, image.GetWidth(), image.GetHeight()};
    RECT box;
    image.GetSelectionBox(&box);
    return PxRegion{std::max<int32_t>(box.left, 0), std::max<int32_t>(box.bottom, 0),
                    std::min<int32_t>(box.right, image.GetWidth()), std::min<int32_t>(box.top, image.GetHeight())};
}

// Filters whose result has the picture's size (the window filters, the
// blur) write it over the picture's own block instead of building it in a
// copy and moving the copy in: no second block is made and faulted in each
// call. They read each row before they overwrite it, so the pixels are
// those a copy gives, and the picture ends as a moved-in copy leaves it:
// without layers and frames. A borrowed view owns nothing it could replace,
// so these filters refuse it, as moving a copy into it fails.
inline bool PxOwnsItsPixels(const PxImage& image)
{
    return !image.IsBorrowedView();
}

inline void PxEndAsNewPicture(PxImage& image)
{
    image.DeleteAllLayers();
    image.ReleaseFrames();
}

// Only 8-bit rows hold one gray byte per pixel: a 1- or 4-bit image with an
// identity palette passes IsGrayScale but is not treated as gray here.
inline bool PxIsGray8(const PxImage& image)
{
    return image.GetBitsPerPixel() == 8 && image.IsGrayScale();
}

// Progress before a row: 100 x done / total, integer division.
inline void PxReportProgress(PxImage& image, int64_t done, int64_t total)
{
    if (total > 0)
        image.SetProgressValue(static_cast<int32_t>(100 * done / total));
}

inline bool PxCancelled(const PxImage& image)
{
    return image.GetCancelRequest() != 0;
}

inline uint8_t PxClampByte(int64_t value)
{
    return static_cast<uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

// Truncates towards zero and saturates to 0..255; NaN gives 0.
inline uint8_t PxSaturateByte(double value)
{
    if (!(value > 0.0))
        return 0;
    if (value >= 255.0)
        return 255;
    return static_cast<uint8_t>(value);
}

inline uint8_t PxGrayLevel(RGBQUAD c)
{
    return static_cast<uint8_t>((306 * c.rgbRed + 601 * c.rgbGreen + 117 * c.rgbBlue) >> 10);
}

// The library's random generator: 0 to 32767, the same sequence on every
// build (the C library's rand differs between Windows and glibc). One
// process-wide state, like rand's.
int32_t PxRandom15();
void PxSeedRandom(uint32_t seed);

// The palette save and restore of operations that need true colour: an
// image that is neither 24-bit nor 8-bit gray is raised to 24 bits, and the
// result is lowered back onto the saved palette afterwards.
struct PxSavedPalette {
    bool saved = false;
    uint32_t bitsPerPixel = 0;
    RGBQUAD entries[256] = {};
};

// False when raising fails (the image's error text says why).
bool PxRaiseToTrueColor(PxImage& image, PxSavedPalette& saved);
// Lowers `target` back when a palette was saved. A cancel request does not
// stop it: a cancelled operation still restores its format.
bool PxLowerToSavedPalette(PxImage& target, const PxSavedPalette& saved, bool errorDiffusion);
