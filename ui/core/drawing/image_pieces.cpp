#include "ui/core/drawing/image_pieces.h"

#include <algorithm>
#include <cstdint>

#include "ui/core/types/saturating_int.h"

namespace SkinUI
{

namespace
{

PixelRect sourceRect(int x, int y, int width, int height)
{
    return PixelRect{x, y, SatAdd(x, width), SatAdd(y, height)};
}

void addPiece(const PixelRect& dest, const PixelRect& source, const PixelRect& paint, std::vector<ImagePiece>& pieces)
{
    if (source.IsEmpty() || dest.IsEmpty() || !dest.Meets(paint))
        return;
    pieces.push_back(ImagePiece{dest, source});
}

// The first tile start at or before `from` on a grid of `tile` from `origin`.
int64_t firstTileStart(int64_t origin, int64_t from, int64_t tile)
{
    return from <= origin ? origin : origin + (from - origin) / tile * tile;
}

// Copies of the source centre laid left to right and top to bottom from the
// destination's top-left corner; a copy at the far end is cut, taking only as
// many source pixels as it has room for. Only the copies that meet the paint
// rectangle are planned, so a huge destination costs what its visible part does.
void addTiles(const PixelRect& dest, const PixelRect& source, bool xtiled, bool ytiled, const PixelRect& paint,
              std::vector<ImagePiece>& pieces)
{
    const int64_t tileWidth = xtiled ? source.Width() : dest.Width();
    const int64_t tileHeight = ytiled ? source.Height() : dest.Height();
    if (tileWidth <= 0 || tileHeight <= 0)
        return;
    const int64_t right = std::min(dest.right, paint.right);
    const int64_t bottom = std::min(dest.bottom, paint.bottom);
    for (int64_t y = firstTileStart(dest.top, paint.top, tileHeight); y < bottom; y += tileHeight) {
        const int height = static_cast<int>(std::min<int64_t>(tileHeight, dest.bottom - y));
        const int sourceHeight = ytiled ? height : source.Height();
        for (int64_t x = firstTileStart(dest.left, paint.left, tileWidth); x < right; x += tileWidth) {
            const int width = static_cast<int>(std::min<int64_t>(tileWidth, dest.right - x));
            const int sourceWidth = xtiled ? width : source.Width();
            const int left = static_cast<int>(x), top = static_cast<int>(y);
            addPiece(PixelRect{left, top, left + width, top + height},
                     sourceRect(source.left, source.top, sourceWidth, sourceHeight), paint, pieces);
        }
    }
}

} // namespace

void PlanImagePieces(const ImageBlit& b, std::vector<ImagePiece>& pieces)
{
    const PixelRect& d = b.dest;
    const PixelRect& s = b.source;
    const PixelRect& c = b.corners;
    const int centreWidth = SatSub(s.Width(), int64_t{c.left} + c.right);
    const int centreHeight = SatSub(s.Height(), int64_t{c.top} + c.bottom);
    // The inner edges of the nine-grid, in the destination and in the source.
    const int dLeft = SatAdd(d.left, c.left), dTop = SatAdd(d.top, c.top);
    const int dRight = SatSub(d.right, c.right), dBottom = SatSub(d.bottom, c.bottom);
    const int sLeft = SatAdd(s.left, c.left), sTop = SatAdd(s.top, c.top);
    const int sRight = SatSub(s.right, c.right), sBottom = SatSub(s.bottom, c.bottom);

    if (!b.hole) {
        const PixelRect dest{dLeft, dTop, dRight, dBottom};
        const PixelRect source = sourceRect(sLeft, sTop, centreWidth, centreHeight);
        if (dest.Meets(b.paint)) {
            if (b.xtiled || b.ytiled)
                addTiles(dest, source, b.xtiled, b.ytiled, b.paint, pieces);
            else
                addPiece(dest, source, b.paint, pieces);
        }
    }

    // top-left, top, top-right
    addPiece(PixelRect{d.left, d.top, dLeft, dTop}, sourceRect(s.left, s.top, c.left, c.top), b.paint, pieces);
    addPiece(PixelRect{dLeft, d.top, dRight, dTop}, sourceRect(sLeft, s.top, centreWidth, c.top), b.paint, pieces);
    addPiece(PixelRect{dRight, d.top, d.right, dTop}, sourceRect(sRight, s.top, c.right, c.top), b.paint, pieces);
    // left and right edges
    addPiece(PixelRect{d.left, dTop, dLeft, dBottom}, sourceRect(s.left, sTop, c.left, centreHeight), b.paint, pieces);
    addPiece(PixelRect{dRight, dTop, d.right, dBottom}, sourceRect(sRight, sTop, c.right, centreHeight), b.paint,
             pieces);
    // bottom-left, bottom, bottom-right
    addPiece(PixelRect{d.left, dBottom, dLeft, d.bottom}, sourceRect(s.left, sBottom, c.left, c.bottom), b.paint,
             pieces);
    addPiece(PixelRect{dLeft, dBottom, dRight, d.bottom}, sourceRect(sLeft, sBottom, centreWidth, c.bottom), b.paint,
             pieces);
    addPiece(PixelRect{dRight, dBottom, d.right, d.bottom}, sourceRect(sRight, sBottom, c.right, c.bottom), b.paint,
             pieces);
}

} // namespace SkinUI
