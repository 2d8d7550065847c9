/*
 * Splits a nine-slice image blit into pieces, each pairing a destination rectangle with the source
 * rectangle drawn into it. The corners keep their size and the four edges stretch along their
 * length. The centre is stretched, tiled on either axis, or left out when the blit has a hole. A
 * piece is dropped when its source or destination is empty or its destination misses the paint
 * rectangle, so zero-width corners add nothing.
 */
#include "ui/core/image_pieces.h"

#include <algorithm>

namespace SkinUI
{

namespace
{

PixelRect sourceRect(int x, int y, int width, int height)
{
    // Turns a width and height into right and bottom edges, e.g. (5, 2, 10, 4) gives {5, 2, 15,
    // 6}.
    return PixelRect{x, y, x + width, y + height};
}

void addPiece(const PixelRect& dest, const PixelRect& source, const PixelRect& paint, std::vector<ImagePiece>& pieces)
{
    if (source.IsEmpty() || dest.IsEmpty() || !dest.Meets(paint))
        return;
    pieces.push_back(ImagePiece{dest, source});
}

// Copies of the source centre laid left to right and top to bottom; a copy at
// the far end is cut, taking only as many source pixels as it has room for.
void addTiles(const PixelRect& dest, const PixelRect& source, bool xtiled, bool ytiled, const PixelRect& paint,
              std::vector<ImagePiece>& pieces)
{
    // On an axis without tiling, a single tile spans the whole destination, and the full source
    // extent is stretched over it.
    const int tileWidth = xtiled ? source.Width() : dest.Width();
    const int tileHeight = ytiled ? source.Height() : dest.Height();
    // A zero or negative step would never advance the loops, so an empty centre or destination
    // produces no tiles.
    if (tileWidth <= 0 || tileHeight <= 0)
        return;
    for (int y = dest.top; y < dest.bottom; y += tileHeight) {
        // The last row or column is cut. E.g. a 25-pixel destination with a 10-pixel source gives
        // widths 10, 10 and 5, and the last tile takes only 5 source pixels.
        const int height = std::min(tileHeight, dest.bottom - y);
        const int sourceHeight = ytiled ? height : source.Height();
        for (int x = dest.left; x < dest.right; x += tileWidth) {
            const int width = std::min(tileWidth, dest.right - x);
            const int sourceWidth = xtiled ? width : source.Width();
            addPiece(PixelRect{x, y, x + width, y + height},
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
    // The centre is the source minus both corners, e.g. 30 wide with corners 8 and 8 leaves 14.
    const int centreWidth = s.Width() - c.left - c.right;
    const int centreHeight = s.Height() - c.top - c.bottom;

    if (!b.hole) {
        const PixelRect dest{d.left + c.left, d.top + c.top, d.right - c.right, d.bottom - c.bottom};
        const PixelRect source = sourceRect(s.left + c.left, s.top + c.top, centreWidth, centreHeight);
        // Checking the whole centre first skips the tile loop when none of its tiles could meet
        // the paint rectangle.
        if (dest.Meets(b.paint)) {
            if (b.xtiled || b.ytiled)
                addTiles(dest, source, b.xtiled, b.ytiled, b.paint, pieces);
            else
                addPiece(dest, source, b.paint, pieces);
        }
    }

    // top-left, top, top-right
    addPiece(PixelRect{d.left, d.top, d.left + c.left, d.top + c.top}, sourceRect(s.left, s.top, c.left, c.top),
             b.paint, pieces);
    // The top edge keeps the corner height and stretches the centre-width strip between the two
    // top corners.
    addPiece(PixelRect{d.left + c.left, d.top, d.right - c.right, d.top + c.top},
             sourceRect(s.left + c.left, s.top, centreWidth, c.top), b.paint, pieces);
    addPiece(PixelRect{d.right - c.right, d.top, d.right, d.top + c.top},
             sourceRect(s.right - c.right, s.top, c.right, c.top), b.paint, pieces);
    // left and right edges
    addPiece(PixelRect{d.left, d.top + c.top, d.left + c.left, d.bottom - c.bottom},
             sourceRect(s.left, s.top + c.top, c.left, centreHeight), b.paint, pieces);
    // The side edges keep the corner widths and stretch the centre-height strip between the top
    // and bottom corners.
    addPiece(PixelRect{d.right - c.right, d.top + c.top, d.right, d.bottom - c.bottom},
             sourceRect(s.right - c.right, s.top + c.top, c.right, centreHeight), b.paint, pieces);
    // bottom-left, bottom, bottom-right
    addPiece(PixelRect{d.left, d.bottom - c.bottom, d.left + c.left, d.bottom},
             sourceRect(s.left, s.bottom - c.bottom, c.left, c.bottom), b.paint, pieces);
    addPiece(PixelRect{d.left + c.left, d.bottom - c.bottom, d.right - c.right, d.bottom},
             sourceRect(s.left + c.left, s.bottom - c.bottom, centreWidth, c.bottom), b.paint, pieces);
    addPiece(PixelRect{d.right - c.right, d.bottom - c.bottom, d.right, d.bottom},
             sourceRect(s.right - c.right, s.bottom - c.bottom, c.right, c.bottom), b.paint, pieces);
}

} // namespace SkinUI
