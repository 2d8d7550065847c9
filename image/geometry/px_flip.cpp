// Flips and quarter turns: exact, lossless re-arrangements of the pixels.
// FlipVertical reverses the row order in place; MirrorHorizontal reverses
// every row; the quarter and half turns build a turned image and move it into
// the destination (or into this image when the destination is null), which
// drops that image's layers and frames.
//
// They refuse an image without pixels ("...: no pixels"); when the turned
// image cannot be created its error text (size limit, memory) is passed on and
// the target is left as it was.
#include <algorithm>
#include <cstring>

#include "image/core/px_image.h"
#include "image/core/px_plane_rows.h"

namespace
{

// Destination tiles of 64 x 64 pixels keep reads and writes of both blocks
// close in memory.
constexpr int32_t kTile = 64;

} // namespace

// Works in place on the pixel block, so unlike the turns it keeps this image's layers and frames;
// the selection and alpha planes are flipped only on request, after the pixels, and their results
// are not checked.
bool PxImage::FlipVertical(bool flipSelection, bool flipAlpha)
{
    if (dibBlock == nullptr) {
        SetErrorText("PxImage::FlipVertical : no pixels");
        return false;
    }
    // A false return from the row swap is reported as an allocation failure, and the planes are
    // then left unflipped.
    if (!PxSwapRowsTopToBottom(state.pixels, state.rowStride, header.biHeight)) {
        SetErrorText("PxImage::FlipVertical can't allocate memory");
        return false;
    }
    if (flipSelection)
        FlipSelection();
    if (flipAlpha)
        FlipAlpha();
    return true;
}

bool PxImage::MirrorHorizontal(bool mirrorSelection, bool mirrorAlpha)
{
    if (dibBlock == nullptr) {
        SetErrorText("PxImage::MirrorHorizontal : no pixels");
        return false;
    }
    // The mirrored rows are written into a separate copy, because reversing a row reads from the
    // opposite end of the same source row; a copy that comes up without pixels passes its error
    // text on.
    PxImage mirrored(*this, false, true, true);
    if (!mirrored.HasPixels()) {
        SetErrorText(mirrored.GetErrorText());
        return false;
    }

    const int32_t width = header.biWidth;
    for (int32_t y = 0; y < header.biHeight; ++y) {
        const uint8_t* from = GetPixelRow(static_cast<uint32_t>(y));
        uint8_t* to = mirrored.GetPixelRow(static_cast<uint32_t>(y));
        // Whole-byte depths move bytes directly: new column x takes old column width - 1 - x, so
        // with width 5 column 0 takes column 4 and the middle column 2 stays. Any other depth
        // packs several pixels into a byte and goes through the index accessors.
        switch (header.biBitCount) {
        case 24:
            for (int32_t x = 0; x < width; ++x)
                memcpy(to + 3 * static_cast<size_t>(x), from + 3 * static_cast<size_t>(width - 1 - x), 3);
            break;
        case 8:
            for (int32_t x = 0; x < width; ++x)
                to[x] = from[width - 1 - x];
            break;
        default:
            for (int32_t x = 0; x < width; ++x)
                mirrored.SetPixelIndexUnchecked(x, y, GetPixelIndexUnchecked(width - 1 - x, y));
            break;
        }
    }
    // The planes are mirrored on the copy, so they replace this image's planes together with the
    // pixels.
    if (mirrorSelection)
        mirrored.MirrorSelection();
    if (mirrorAlpha)
        mirrored.MirrorAlpha();
    return TakeOver(mirrored, true);
}

// Shared setup for the turns. Errors go to the target (the destination, or this image) rather than
// to this image. The palette is copied as 256 entries whatever the colour count. It returns false
// when this image has no pixels or the turned image cannot be created.
bool PxImage::StartTurnedImage(PxImage& turned, int32_t width, int32_t height, PxImage& target,
                               const char* noPixelsText)
{
    if (dibBlock == nullptr) {
        target.SetErrorText(noPixelsText);
        return false;
    }
    turned.CopySettingsFrom(*this);
    if (turned.Create(width, height, header.biBitCount, state.formatId) == nullptr) {
        target.SetErrorText(turned.GetErrorText());
        return false;
    }
    turned.SetPaletteFromQuads(GetPalette(), 256);
    return true;
}

// Width and height trade places. Coordinates are stored rows, as GetPixelRow counts them. Turning
// clockwise, new (nx, ny) reads old (w - 1 - ny, nx). With w = 4 and h = 3 the new image is 3 x 4,
// and new (2, 0) reads old (3, 2).
bool PxImage::RotateQuarter(bool clockwise, PxImage* destination)
{
    const int32_t w = header.biWidth; // of the source; the turned image is h x w
    const int32_t h = header.biHeight;
    PxImage& target = destination != nullptr ? *destination : *this;
    PxImage turned;
    if (!StartTurnedImage(turned, h, w, target,
                          clockwise ? "PxImage::RotateQuarterClockwise : no pixels"
                                    : "PxImage::RotateQuarterCounterclockwise : no pixels"))
        return false;
    // Both planes are made before any pixel moves, so a failure leaves the target as it was.
    if ((alphaPlane != nullptr && !turned.CreateAlpha()) || (selectionPlane != nullptr && !turned.CreateSelection())) {
        target.SetErrorText("PxImage::RotateQuarter can't allocate memory");
        return false;
    }

    // The old pixel that lands at new (nx, ny).
    auto oldX = [&](int32_t /*nx*/, int32_t ny) { return clockwise ? w - 1 - ny : ny; };
    auto oldY = [&](int32_t nx, int32_t /*ny*/) { return clockwise ? nx : h - 1 - nx; };

    const uint32_t bpp = header.biBitCount;
    const size_t stride = state.rowStride;
    // For one bit a pixel the source is walked instead, bit by bit with the highest bit first: ox
    // = 10 tests byte 1 with mask 0x20. The tile loop below then moves only the planes, because
    // none of its pixel branches matches.
    if (bpp == 1) {
        // Only set bits are written, into a cleared block.
        for (int32_t oy = 0; oy < h; ++oy) {
            const uint8_t* row = GetPixelRow(static_cast<uint32_t>(oy));
            for (int32_t ox = 0; ox < w; ++ox) {
                if ((row[ox >> 3] & (0x80 >> (ox & 7))) == 0)
                    continue;
                const int32_t nx = clockwise ? oy : h - 1 - oy;
                const int32_t ny = clockwise ? w - 1 - ox : ox;
                turned.GetPixelRow(static_cast<uint32_t>(ny))[nx >> 3] |= static_cast<uint8_t>(0x80 >> (nx & 7));
            }
        }
    }

    const int32_t newWidth = h;
    const int32_t newHeight = w;
    // A plane value moves like its pixel.
    auto turnPlaneRow = [&](uint8_t* turnedPlane, const uint8_t* plane, int32_t ny, int32_t fromX, int32_t toX) {
        if (turnedPlane == nullptr)
            return;
        uint8_t* out = turnedPlane + static_cast<size_t>(ny) * newWidth;
        for (int32_t nx = fromX; nx < toX; ++nx)
            out[nx] = plane[oldX(nx, ny) + static_cast<size_t>(oldY(nx, ny)) * w];
    };
    // The destination is covered in tiles. Within a tile each new row reads one old column,
    // stepping down the old rows.
    for (int32_t tileX = 0; tileX < newWidth; tileX += kTile) {
        if (!clockwise)
            state.progress = static_cast<int32_t>(100ll * tileX / newWidth);
        const int32_t endX = std::min(tileX + kTile, newWidth);
        for (int32_t tileY = 0; tileY < newHeight; tileY += kTile) {
            const int32_t endY = std::min(tileY + kTile, newHeight);
            if (clockwise)
                state.progress = static_cast<int32_t>(100ll * tileY / newHeight);
            for (int32_t ny = tileY; ny < endY; ++ny) {
                uint8_t* to = turned.GetPixelRow(static_cast<uint32_t>(ny));
                // oldX depends only on ny, so a new row's source column is fixed; each step along
                // nx moves oldY by one old row, a whole stride in the pixel block.
                if (bpp == 24) {
                    // Along a new row the old position walks one old column.
                    const uint8_t* from = state.pixels + 3 * static_cast<size_t>(oldX(tileX, ny));
                    for (int32_t nx = tileX; nx < endX; ++nx) {
                        const uint8_t* p = from + static_cast<size_t>(oldY(nx, ny)) * stride;
                        uint8_t* q = to + 3 * static_cast<size_t>(nx);
                        q[0] = p[0];
                        q[1] = p[1];
                        q[2] = p[2];
                    }
                } else if (bpp == 8) {
                    const uint8_t* from = state.pixels + static_cast<size_t>(oldX(tileX, ny));
                    for (int32_t nx = tileX; nx < endX; ++nx)
                        to[nx] = from[static_cast<size_t>(oldY(nx, ny)) * stride];
                } else if (bpp == 4) {
                    for (int32_t nx = tileX; nx < endX; ++nx)
                        turned.SetPixelIndexUnchecked(nx, ny, GetPixelIndexUnchecked(oldX(nx, ny), oldY(nx, ny)));
                }
                turnPlaneRow(turned.alphaPlane, alphaPlane, ny, tileX, endX);
                turnPlaneRow(turned.selectionPlane, selectionPlane, ny, tileX, endX);
            }
        }
    }

    // The box's edges change axes the same way the pixels do. Turning clockwise with w = 10, the
    // old box {1, 2, 3, 5} becomes {5, 9, 2, 7}.
    if (selectionPlane != nullptr) {
        const RECT& old = state.selectionBox;
        RECT& box = turned.state.selectionBox;
        if (clockwise)
            box = RECT{old.bottom, w - old.left, old.top, w - old.right};
        else
            box = RECT{h - old.top, old.right, h - old.bottom, old.left};
    }
    return target.TakeOver(turned, true);
}

bool PxImage::RotateQuarterClockwise(PxImage* destination)
{
    return RotateQuarter(true, destination);
}

bool PxImage::RotateQuarterCounterclockwise(PxImage* destination)
{
    return RotateQuarter(false, destination);
}

// The size stays the same, and old (x, y) lands at (w - 1 - x, h - 1 - y): with w = 5 and h = 3,
// (0, 0) goes to (4, 2). Only the alpha plane is turned; the selection is not carried.
bool PxImage::RotateHalfTurn(PxImage* destination)
{
    const int32_t w = header.biWidth;
    const int32_t h = header.biHeight;
    PxImage& target = destination != nullptr ? *destination : *this;
    PxImage turned;
    if (!StartTurnedImage(turned, w, h, target, "PxImage::RotateHalfTurn : no pixels"))
        return false;
    if (alphaPlane != nullptr && !turned.CreateAlpha()) {
        target.SetErrorText("PxImage::RotateHalfTurn can't allocate memory");
        return false;
    }

    for (int32_t y = 0; y < h; ++y) {
        state.progress = static_cast<int32_t>(100ll * y / h);
        const uint8_t* from = GetPixelRow(static_cast<uint32_t>(y));
        // Each old row becomes the opposite new row and is also reversed along its length.
        uint8_t* to = turned.GetPixelRow(static_cast<uint32_t>(h - 1 - y));
        switch (header.biBitCount) {
        case 24:
            for (int32_t x = 0; x < w; ++x)
                memcpy(to + 3 * static_cast<size_t>(w - 1 - x), from + 3 * static_cast<size_t>(x), 3);
            break;
        case 8:
            for (int32_t x = 0; x < w; ++x)
                to[w - 1 - x] = from[x];
            break;
        default:
            for (int32_t x = 0; x < w; ++x)
                turned.SetPixelIndexUnchecked(w - 1 - x, h - 1 - y, GetPixelIndexUnchecked(x, y));
            break;
        }
        // The alpha rows reverse in the same way as their pixels; the plane's rows are w bytes
        // long.
        if (alphaPlane != nullptr) {
            const uint8_t* alphaFrom = alphaPlane + static_cast<size_t>(y) * w;
            uint8_t* alphaTo = turned.alphaPlane + static_cast<size_t>(h - 1 - y) * w;
            for (int32_t x = 0; x < w; ++x)
                alphaTo[w - 1 - x] = alphaFrom[x];
        }
    }
    return target.TakeOver(turned, true);
}
