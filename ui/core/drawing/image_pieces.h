// The pieces of one image blit: a nine-grid (four corners drawn 1:1, four edges
// stretched along their length, a centre stretched or tiled, or left out as a
// hole), each as a destination rectangle and the source rectangle stretched
// onto it. Pieces outside the paint rectangle, and pieces with an empty source
// or destination (corners as wide as the image, a centre of width 0), are left
// out, so tiling never divides by a zero tile. Portable.
#pragma once

#include <vector>

#include "ui/core/drawing/pixel_rect.h"

namespace SkinUI
{

struct ImagePiece {
    PixelRect dest;
    PixelRect source;
};

struct ImageBlit {
    PixelRect dest;
    PixelRect paint;
    PixelRect source;
    PixelRect corners; // widths of the left, top, right and bottom borders
    bool hole = false;
    bool xtiled = false;
    bool ytiled = false;
};

// Appends the pieces in drawing order: the centre (row by row when tiled), then
// top-left, top, top-right, left, right, bottom-left, bottom, bottom-right.
void PlanImagePieces(const ImageBlit& blit, std::vector<ImagePiece>& pieces);

} // namespace SkinUI
