// The selection plane: one byte per pixel, non-zero where selected (the value
// is a level, 255 fully), no plane meaning every pixel; and its bounding box
// in stored-row coordinates (columns left .. right - 1, rows bottom .. top - 1).
// This file keeps the plane and its box; the shapes that select live in
// px_selection_shapes.cpp.
//
// Refusals are silent (false, error text untouched) except SelectionSet's:
// an operation that needs a plane finds none, sizes differ, memory runs out.
// A box that came from elsewhere is clamped to the image before it is used.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "image/core/px_image.h"
#include "image/core/px_plane_rows.h"

// No bounds check, so the caller keeps (x, y) inside the image. With no plane, every pixel counts
// as selected.
bool PxImage::IsSelectedUnchecked(int32_t x, int32_t y) const
{
    if (selectionPlane == nullptr)
        return true;
    return selectionPlane[x + static_cast<size_t>(y) * header.biWidth] != 0;
}

bool PxImage::IsSelected(int32_t x, int32_t y) const
{
    if (!ContainsPoint(x, y))
        return false;
    return IsSelectedUnchecked(x, y);
}

uint8_t PxImage::GetSelectionAt(int32_t x, int32_t y) const
{
    // Unlike IsSelected, an image without a plane gives level 0 here, and so does a point outside
    // the image.
    if (selectionPlane == nullptr || !ContainsPoint(x, y))
        return 0;
    return GetSelectionAtUnchecked(x, y);
}

uint8_t PxImage::GetSelectionAtUnchecked(int32_t x, int32_t y) const
{
    return selectionPlane[x + static_cast<size_t>(y) * header.biWidth];
}

uint8_t* PxImage::GetSelectionPointer(int32_t x, int32_t y) const
{
    if (selectionPlane == nullptr || !ContainsPoint(x, y))
        return nullptr;
    return selectionPlane + x + static_cast<size_t>(y) * header.biWidth;
}

void PxImage::SetSelectionAt(int32_t x, int32_t y, uint8_t level)
{
    if (selectionPlane != nullptr && ContainsPoint(x, y))
        selectionPlane[x + static_cast<size_t>(y) * header.biWidth] = level;
}

void PxImage::GetSelectionBox(RECT* box) const
{
    if (box != nullptr)
        *box = state.selectionBox;
}

RECT PxImage::GetClampedSelectionBox() const
{
    const RECT& box = state.selectionBox;
    const int32_t width = header.biWidth;
    const int32_t height = header.biHeight;
    // Each edge is clamped on its own and never reordered, so an empty box (left past right) stays
    // empty.
    return RECT{std::clamp<LONG>(box.left, 0, width), std::clamp<LONG>(box.top, 0, height),
                std::clamp<LONG>(box.right, 0, width), std::clamp<LONG>(box.bottom, 0, height)};
}

void PxImage::SetEmptySelectionBox()
{
    // The empty box is inside out (left at the width, right 0, top 0, bottom at the height), so
    // the min and max in GrowSelectionBox take the first grown rectangle as it is.
    state.selectionBox = RECT{header.biWidth, 0, 0, header.biHeight};
}

void PxImage::GrowSelectionBox(int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    const int64_t width = header.biWidth;
    const int64_t height = header.biHeight;
    RECT& box = state.selectionBox;
    // Clamps each edge to the image, then widens the box: left and bottom can only fall, top and
    // right only rise. From the empty box of a 100 by 50 image, (10, 20, 30, 5) gives left 10, top
    // 20, right 30, bottom 5.
    box.left = static_cast<LONG>(std::min<int64_t>(box.left, std::clamp<int64_t>(left, 0, width)));
    box.top = static_cast<LONG>(std::max<int64_t>(box.top, std::clamp<int64_t>(top, 0, height)));
    box.right = static_cast<LONG>(std::max<int64_t>(box.right, std::clamp<int64_t>(right, 0, width)));
    box.bottom = static_cast<LONG>(std::min<int64_t>(box.bottom, std::clamp<int64_t>(bottom, 0, height)));
}

bool PxImage::CreateSelection()
{
    // The old plane goes first, so a zero-sized image ends with no plane and false. The new plane
    // is zeroed, matching the empty box the delete leaves.
    DeleteSelection();
    const size_t bytes = PxPlaneBytes(header.biWidth, header.biHeight);
    if (bytes == 0)
        return false;
    selectionPlane = static_cast<uint8_t*>(calloc(bytes, 1));
    return selectionPlane != nullptr;
}

bool PxImage::DeleteSelection()
{
    if (!IsBorrowedView()) // a view's plane belongs to the image it views
        free(selectionPlane);
    selectionPlane = nullptr;
    // The box is reset too, and the call never fails.
    SetEmptySelectionBox();
    return true;
}

bool PxImage::FillSelection(uint8_t level)
{
    if (selectionPlane == nullptr)
        return false;
    memset(selectionPlane, level, PxPlaneBytes(header.biWidth, header.biHeight));
    // A non-zero level selects the whole image, so the box is set directly instead of scanned.
    if (level != 0)
        state.selectionBox = RECT{0, header.biHeight, header.biWidth, 0};
    else
        SetEmptySelectionBox();
    return true;
}

bool PxImage::InvertSelection()
{
    if (selectionPlane == nullptr)
        return false;
    const size_t bytes = PxPlaneBytes(header.biWidth, header.biHeight);
    // Levels invert around 255: 0 and 255 swap, and 100 becomes 155. The box can change in any
    // way, so it is rebuilt by a full scan.
    for (size_t i = 0; i < bytes; ++i)
        selectionPlane[i] = static_cast<uint8_t>(255 - selectionPlane[i]);
    UpdateSelectionBox();
    return true;
}

bool PxImage::CopySelectionFrom(const PxImage& source)
{
    if (source.selectionPlane == nullptr || source.header.biWidth != header.biWidth ||
        source.header.biHeight != header.biHeight)
        return false;
    if (&source == this)
        return true;
    const size_t bytes = PxPlaneBytes(header.biWidth, header.biHeight);
    // The sizes match, so a plane already here is reused as it is.
    if (selectionPlane == nullptr) {
        selectionPlane = static_cast<uint8_t*>(malloc(bytes));
        if (selectionPlane == nullptr)
            return false;
    }
    memcpy(selectionPlane, source.selectionPlane, bytes);
    state.selectionBox = source.state.selectionBox;
    return true;
}

void PxImage::UpdateSelectionBox()
{
    SetEmptySelectionBox();
    if (selectionPlane == nullptr)
        return;
    // right and top start at -1, so a plane with no non-zero byte leaves the empty box set above.
    int32_t left = header.biWidth, right = -1, bottom = header.biHeight, top = -1;
    for (int32_t y = 0; y < header.biHeight; ++y) {
        const uint8_t* row = selectionPlane + static_cast<size_t>(y) * header.biWidth;
        for (int32_t x = 0; x < header.biWidth; ++x) {
            if (row[x] == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            bottom = std::min(bottom, y);
            top = std::max(top, y);
        }
    }
    // Right and top are stored one past the last selected column and row: a lone pixel at (3, 7)
    // gives left 3, top 8, right 4, bottom 7.
    if (right >= 0)
        state.selectionBox = RECT{left, top + 1, right + 1, bottom};
}

bool PxImage::FlipSelection()
{
    if (selectionPlane == nullptr ||
        !PxSwapRowsTopToBottom(selectionPlane, static_cast<size_t>(header.biWidth), header.biHeight))
        return false;
    RECT& box = state.selectionBox;
    const LONG top = box.top;
    // Row y moves to height - 1 - y, so the exclusive top becomes height minus the old bottom.
    // With height 50, rows 5 .. 19 (bottom 5, top 20) become rows 30 .. 44 (bottom 30, top 45).
    box.top = header.biHeight - box.bottom;
    box.bottom = header.biHeight - top;
    return true;
}

bool PxImage::MirrorSelection()
{
    if (selectionPlane == nullptr)
        return false;
    uint8_t* mirrored = PxMirrorPlaneRows(selectionPlane, header.biWidth, header.biHeight);
    // On failure the old plane and box stay as they were.
    if (mirrored == nullptr)
        return false;
    free(selectionPlane);
    selectionPlane = mirrored;
    RECT& box = state.selectionBox;
    const LONG left = box.left;
    // Column x moves to width - 1 - x, so left becomes width minus the old right.
    box.left = header.biWidth - box.right;
    box.right = header.biWidth - left;
    return true;
}

bool PxImage::SelectionSet(const PxImage& gray)
{
    // Only 8-bit rows hold one gray byte per pixel.
    if (!gray.IsGrayScale() || gray.header.biBitCount != 8 || gray.header.biWidth != header.biWidth ||
        gray.header.biHeight != header.biHeight) {
        SetErrorText("PxImage::SelectionSet: wrong width or height, or image is not gray scale");
        return false;
    }
    if (selectionPlane == nullptr)
        selectionPlane = static_cast<uint8_t*>(malloc(PxPlaneBytes(header.biWidth, header.biHeight)));
    if (selectionPlane == nullptr || gray.dibBlock == nullptr) {
        SetErrorText("PxImage::SelectionSet: null pointer");
        return false;
    }
    // Copied row by row because the plane has no padding past width bytes; each gray level becomes
    // a selection level as it is.
    for (int32_t y = 0; y < header.biHeight; ++y) {
        memcpy(selectionPlane + static_cast<size_t>(y) * header.biWidth, gray.GetPixelRow(static_cast<uint32_t>(y)),
               static_cast<size_t>(header.biWidth));
    }
    UpdateSelectionBox();
    return true;
}

bool PxImage::ExtractSelection(PxImage* destination)
{
    if (selectionPlane == nullptr || destination == nullptr)
        return false;
    return ExtractPlaneAsGray(selectionPlane, *destination);
}

#ifdef _WIN32
bool PxImage::SelectionToRegion(HRGN* region) const
{
    // The caller supplies an existing region to add to; none is created here.
    if (selectionPlane == nullptr || region == nullptr || *region == nullptr)
        return false;
    for (int32_t y = 0; y < header.biHeight; ++y) {
        const uint8_t* row = selectionPlane + static_cast<size_t>(y) * header.biWidth;
        for (int32_t x = 0; x < header.biWidth;) {
            if (row[x] == 0) {
                ++x;
                continue;
            }
            const int32_t start = x;
            while (x < header.biWidth && row[x] != 0)
                ++x;
            // Each unbroken horizontal run of non-zero bytes becomes a one-row rectangle in
            // stored-row coordinates, ORed into the region. A run whose rectangle cannot be
            // created is left out, and the call still returns true.
            HRGN run = CreateRectRgn(start, y, x, y + 1);
            if (run != nullptr) {
                CombineRgn(*region, run, *region, RGN_OR);
                DeleteObject(run);
            }
        }
    }
    return true;
}
#endif
