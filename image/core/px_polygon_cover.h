#pragma once

#include <cstdint>

#include "image/core/win_types.h"

// Which pixels of a picture one or more polygons cover, edges included.
//
// Points are stored-row pixel positions and may lie anywhere. A point whose x
// is -1 separates two polygons; each polygon closes back to its first point.
// The edges are drawn as the pixels a walk along each column and each row
// meets, and the outside is flooded from a one-pixel frame round the picture:
// every pixel the flood cannot reach is covered, so a region that edges
// enclose is covered even where edges cross. Where a polygon leaves the
// picture, the frame carries its outline: each frame pixel inside a polygon
// (a non-zero winding number, or on an edge) stops the flood.
//
// Time and memory follow the picture and the number of points, never the
// coordinates: the work plane is the points' bounds plus one pixel, cut to
// the frame. Writes `level` into plane[x + y * width] for every covered
// pixel; false, with nothing written, when the work plane cannot be had.
bool PxCoverPolygons(const POINT* points, int32_t count, int32_t width, int32_t height, uint8_t* plane, uint8_t level);
