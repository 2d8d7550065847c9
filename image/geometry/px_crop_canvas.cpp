// Crop and canvas: cutting a rectangle out of the picture, and enlarging the
// canvas around it with a solid colour. The crop rectangle is in top-down
// picture coordinates (columns left .. right - 1, picture rows top ..
// bottom - 1), clamped to the image; border margins count pixels added on
// each side of the picture as it appears on screen. Results move into the
// destination (or into this image when it is null), which drops that image's
// layers and frames.
//
// They refuse an image without pixels ("...: no pixels"), a rectangle empty
// after clamping ("PxImage::CropRectangle : empty rectangle"), negative
// margins or a canvas too small for the picture; a new image that cannot be
// created passes its error text on. A plane that cannot be allocated is a
// silent false.
#include <algorithm>
#include <cstring>

#include "image/core/px_image.h"

bool PxImage::CropRectangle(const RECT& rect, PxImage* destination)
{
    return CropRectangle(rect.left, rect.top, rect.right, rect.bottom, destination);
}

bool PxImage::CropRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, PxImage* destination)
{
    if (dibBlock == nullptr) {
        SetErrorText("PxImage::CropRectangle : no pixels");
        return false;
    }
    const int32_t width = header.biWidth;
    const int32_t height = header.biHeight;
    int32_t x0 = std::clamp(left, 0, width);
    int32_t x1 = std::clamp(right, 0, width);
    int32_t y0 = height - std::clamp(bottom, 0, height); // stored rows
    int32_t y1 = height - std::clamp(top, 0, height);
    if (x0 == x1 || y0 == y1) {
        SetErrorText("PxImage::CropRectangle : empty rectangle");
        return false;
    }
    if (x0 > x1)
        std::swap(x0, x1);
    if (y0 > y1)
        std::swap(y0, y1);
    const int32_t newWidth = x1 - x0;
    const int32_t newHeight = y1 - y0;

    // Default settings: a crop is a new picture, not a copy of this one.
    PxImage cropped(newWidth, newHeight, header.biBitCount, state.formatId);
    if (!cropped.HasPixels()) {
        SetErrorText(cropped.GetErrorText());
        return false;
    }
    cropped.SetPaletteFromQuads(GetPalette(), header.biClrUsed);
    cropped.state.transparentIndex = state.transparentIndex;
    cropped.state.transparentColor = state.transparentColor;

    const uint32_t bpp = header.biBitCount;
    for (int32_t y = 0; y < newHeight; ++y) {
        state.progress = static_cast<int32_t>(100ll * y / newHeight);
        if (bpp >= 8) {
            memcpy(cropped.GetPixelRow(static_cast<uint32_t>(y)),
                   GetPixelRow(static_cast<uint32_t>(y + y0)) + static_cast<size_t>(bpp / 8) * x0,
                   static_cast<size_t>(bpp / 8) * newWidth);
        } else {
            for (int32_t x = 0; x < newWidth; ++x)
                cropped.SetPixelIndexUnchecked(x, y, GetPixelIndexUnchecked(x + x0, y + y0));
        }
    }
    if (alphaPlane != nullptr) {
        if (!cropped.CreateAlpha())
            return false;
        for (int32_t y = 0; y < newHeight; ++y) {
            memcpy(cropped.alphaPlane + static_cast<size_t>(y) * newWidth,
                   alphaPlane + static_cast<size_t>(y + y0) * width + x0, static_cast<size_t>(newWidth));
        }
    }
    return (destination != nullptr ? *destination : *this).TakeOver(cropped, true);
}

bool PxImage::AddBorders(int32_t left, int32_t top, int32_t right, int32_t bottom, RGBQUAD canvas, PxImage* destination)
{
    if (dibBlock == nullptr) {
        SetErrorText("PxImage::AddBorders : no pixels");
        return false;
    }
    if (left < 0 || top < 0 || right < 0 || bottom < 0) {
        SetErrorText("PxImage::AddBorders : negative margin");
        return false;
    }
    const int32_t width = header.biWidth;
    const int32_t height = header.biHeight;
    const int64_t newWidth = static_cast<int64_t>(width) + left + right;
    const int64_t newHeight = static_cast<int64_t>(height) + top + bottom;
    if (newWidth > INT32_MAX || newHeight > INT32_MAX) {
        SetErrorText("PXIMAGE_MAX_MEMORY exceeded");
        return false;
    }

    PxImage framed;
    framed.CopySettingsFrom(*this);
    if (framed.Create(static_cast<int32_t>(newWidth), static_cast<int32_t>(newHeight), header.biBitCount,
                      state.formatId) == nullptr) {
        SetErrorText(framed.GetErrorText());
        return false;
    }
    framed.SetPaletteFromQuads(GetPalette(), header.biClrUsed);

    const uint32_t bpp = header.biBitCount;
    const int32_t rows = static_cast<int32_t>(newHeight);
    if (bpp < 8) {
        const uint8_t canvasIndex = framed.FindNearestIndex(canvas);
        for (int32_t y = 0; y < rows; ++y) {
            state.progress = static_cast<int32_t>(100ll * y / rows);
            for (int32_t x = 0; x < newWidth; ++x) {
                const bool inside = x >= left && x < left + width && y >= bottom && y < bottom + height;
                framed.SetPixelIndexUnchecked(x, y,
                                              inside ? GetPixelIndexUnchecked(x - left, y - bottom) : canvasIndex);
            }
        }
    } else {
        if (bpp == 8) {
            framed.FillPixels(framed.FindNearestIndex(canvas));
        } else {
            uint8_t* first = framed.GetPixelRow(0);
            for (int64_t x = 0; x < newWidth; ++x)
                memcpy(first + 3 * x, &canvas, 3);
            for (int32_t y = 1; y < rows; ++y)
                memcpy(framed.GetPixelRow(static_cast<uint32_t>(y)), first, 3 * static_cast<size_t>(newWidth));
        }
        for (int32_t y = 0; y < height; ++y) {
            state.progress = static_cast<int32_t>(100ll * y / height);
            memcpy(framed.GetPixelRow(static_cast<uint32_t>(y + bottom)) + static_cast<size_t>(bpp / 8) * left,
                   GetPixelRow(static_cast<uint32_t>(y)), static_cast<size_t>(bpp / 8) * width);
        }
    }

    // The planes move like the pixels; the margins are unselected and take
    // the canvas colour's alpha.
    auto placeRows = [&](uint8_t* to, const uint8_t* from) {
        for (int32_t y = 0; y < height; ++y) {
            memcpy(to + static_cast<size_t>(y + bottom) * static_cast<size_t>(newWidth) + left,
                   from + static_cast<size_t>(y) * width, static_cast<size_t>(width));
        }
    };
    if (selectionPlane != nullptr) {
        if (!framed.CreateSelection())
            return false;
        placeRows(framed.selectionPlane, selectionPlane);
        const RECT& old = state.selectionBox;
        framed.state.selectionBox = RECT{left + old.left, bottom + old.top, left + old.right, bottom + old.bottom};
    }
    if (alphaPlane != nullptr) {
        if (!framed.CreateAlpha())
            return false;
        framed.FillAlpha(canvas.rgbReserved);
        placeRows(framed.alphaPlane, alphaPlane);
    }
    return (destination != nullptr ? *destination : *this).TakeOver(framed, true);
}

bool PxImage::CenterOnCanvas(int32_t width, int32_t height, RGBQUAD canvas, PxImage* destination)
{
    if (dibBlock == nullptr) {
        SetErrorText("PxImage::CenterOnCanvas : no pixels");
        return false;
    }
    if (width < header.biWidth || height < header.biHeight) {
        SetErrorText("PxImage::CenterOnCanvas : canvas smaller than the image");
        return false;
    }
    const int32_t dx = width - header.biWidth;
    const int32_t dy = height - header.biHeight;
    return AddBorders(dx / 2, dy / 2, dx - dx / 2, dy - dy / 2, canvas, destination);
}
