// Conversions between images and Windows graphics objects: device-dependent
// bitmaps, icons, packed DIBs in global memory and DIB sections.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "image/codecs/dib_reader.h"
#include "image/core/px_image.h"
#include "image/windows/bgrx_rows.h"
#include "image/windows/win_bitmap_bands.h"
#include "image/windows/win_gdi.h"

namespace
{

using px_gdi::WindowDc;

// The depth PxImage::Create makes of a bitmap's depth.
uint32_t imageDepth(uint32_t bitsPerPixel)
{
    return bitsPerPixel <= 1 ? 1 : bitsPerPixel <= 4 ? 4 : bitsPerPixel <= 8 ? 8 : 24;
}

// An image that already holds a plain block of the bitmap's shape (the host
// importing one capture after another) can take the new pixels in place: a
// fresh screen-sized block costs a page fault per 4 KiB on every capture.
bool canReuseBlock(const PxImage& image, const BITMAP& description)
{
    return image.HasPixels() && image.GetWidth() == description.bmWidth && image.GetHeight() == description.bmHeight &&
           image.GetBitsPerPixel() == imageDepth(description.bmBitsPixel) && !image.HasAlpha() &&
           !image.HasSelection() && image.GetLayerCount() == 0;
}

// A 32-bit bitmap whose row fits a band is packed here; wider rows go
// through GDI's conversion.
bool packsRowsItself(const BITMAP& description, HPALETTE palette)
{
    return description.bmBitsPixel == 32 && palette == nullptr &&
           static_cast<size_t>(description.bmWidth) * 4 <= kPxBitmapBandBytes;
}

// The rows of a 32-bit bitmap into a 24-bit image of its shape. GDI's own
// conversion to 24 bits takes about half a nanosecond per pixel under Wine;
// it copies 32-bit rows four times as fast, and packing them band by band,
// while they are in the cache, costs less than the difference (a full-HD
// capture: 1.2 ms by GDI, 0.5 ms this way). Returns the lines read, as
// GetDIBits does; -1 when there is no memory for a band.
int readPackedRows(HDC screen, HBITMAP bitmap, PxImage& image)
{
    const int32_t width = image.GetWidth(), height = image.GetHeight();
    PxBitmapBands bands(screen, bitmap, width, height, height);
    if (!bands.ok())
        return -1;
    int lines = 0;
    while (lines < height) {
        const int32_t count = std::min(bands.rowsPerBand(), height - lines);
        if (!bands.read(lines, count))
            break;
        for (int32_t i = 0; i < count; ++i)
            PxPackBgrxRow(bands.row(i), image.GetPixelRow(static_cast<uint32_t>(lines + i)),
                          static_cast<uint32_t>(width));
        lines += count;
    }
    return lines;
}

} // namespace

bool PxImage::ImportBitmapHandle(HBITMAP bitmap, HPALETTE palette)
{
    if (IsBorrowedView())
        return false;
    BITMAP description;
    const bool isBitmap = PxDescribeBitmap(bitmap, description);
    if (!isBitmap || !canReuseBlock(*this, description)) {
        ReleaseBuffers();
        if (!isBitmap)
            return false;
        if (Create(description.bmWidth, description.bmHeight, description.bmBitsPixel, PXIMAGE_FORMAT_NONE) == nullptr)
            return false;
    }
    // From here every failure releases the block, so no caller ever sees
    // pixel bytes that hold no picture.
    WindowDc screen(nullptr);
    if (screen.get() == nullptr) {
        SetErrorText("GetDC failed");
        ReleaseBuffers();
        return false;
    }
    int lines = packsRowsItself(description, palette) ? readPackedRows(screen.get(), bitmap, *this) : -1;
    if (lines < 0) {
        // GDI converts the bitmap into the block's own format.
        HPALETTE previous = nullptr;
        if (palette != nullptr) {
            previous = SelectPalette(screen.get(), palette, FALSE);
            RealizePalette(screen.get());
        }
        lines = GetDIBits(screen.get(), bitmap, 0, static_cast<UINT>(header.biHeight), state.pixels,
                          reinterpret_cast<BITMAPINFO*>(dibBlock), DIB_RGB_COLORS);
        if (previous != nullptr)
            SelectPalette(screen.get(), previous, FALSE);
    }
    if (lines != header.biHeight) {
        SetErrorText("GetDIBits failed");
        ReleaseBuffers();
        return false;
    }
    // GetDIBits may rewrite the block's header; the image's own header rules.
    std::memcpy(dibBlock, &header, sizeof(header));
    return true;
}

bool PxImage::ImportIconHandle(HICON icon)
{
    if (!ReleaseBuffers() || icon == nullptr)
        return false;
    ICONINFO info;
    if (!GetIconInfo(icon, &info))
        return false;
    std::unique_ptr<void, decltype(&DeleteObject)> color(info.hbmColor, DeleteObject);
    std::unique_ptr<void, decltype(&DeleteObject)> mask(info.hbmMask, DeleteObject);

    BITMAP description;
    if (!PxDescribeBitmap(info.hbmColor, description))
        return false;

    if (description.bmBitsPixel == 32) {
        const int32_t width = description.bmWidth;
        const int32_t height = description.bmHeight;
        if (width <= 0 || height <= 0)
            return false;
        BITMAPINFOHEADER request{};
        request.biSize = sizeof(BITMAPINFOHEADER);
        request.biWidth = width;
        request.biHeight = height;
        request.biPlanes = description.bmPlanes;
        request.biBitCount = 32;
        request.biCompression = BI_RGB;
        const size_t bytes = size_t{4} * static_cast<size_t>(width) * static_cast<size_t>(height);
        // Zeroed, and every row required: a partial read would leave rows of
        // whatever the heap held.
        std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[bytes]());
        WindowDc screen(nullptr);
        if (!buffer || screen.get() == nullptr)
            return false;
        if (GetDIBits(screen.get(), info.hbmColor, 0, static_cast<UINT>(height), buffer.get(),
                      reinterpret_cast<BITMAPINFO*>(&request), DIB_RGB_COLORS) != height) {
            return false;
        }
        return ImportPixelBuffer(buffer.get(), width, height, 32, static_cast<uint32_t>(description.bmWidthBytes),
                                 false);
    }

    if (!ImportBitmapHandle(info.hbmColor, nullptr))
        return false;
    // Set mask bits are transparent: gray, inverted, they become alpha 0.
    PxImage maskImage;
    if (maskImage.ImportBitmapHandle(info.hbmMask, nullptr) && maskImage.ConvertToGray() && maskImage.InvertColors()) {
        SetAlphaFromGray(maskImage);
    }
    return true;
}

HGLOBAL PxImage::CopyToGlobalMemory() const
{
    if (dibBlock == nullptr)
        return nullptr;
    const uint32_t size = GetDibSize();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (memory == nullptr)
        return nullptr;
    auto* target = static_cast<uint8_t*>(GlobalLock(memory));
    if (target == nullptr) {
        // A block without the picture is of no use to anyone.
        GlobalFree(memory);
        return nullptr;
    }
    std::memcpy(target, dibBlock, size);
    std::memcpy(target, &header, sizeof(header));
    GlobalUnlock(memory);
    return memory;
}

bool PxImage::ImportGlobalMemory(HGLOBAL packedDib)
{
    if (!ReleaseBuffers() || packedDib == nullptr)
        return false;
    // The block may come from another program: its allocated size bounds
    // every read, whatever its header claims.
    const SIZE_T size = GlobalSize(packedDib);
    if (size == 0)
        return false;
    const auto* bytes = static_cast<const uint8_t*>(GlobalLock(packedDib));
    if (bytes == nullptr)
        return false;
    const bool imported = PxImportPackedDib(*this, bytes, size);
    GlobalUnlock(packedDib);
    return imported;
}

HBITMAP PxImage::MakeDibSection(HDC deviceContext) const
{
    if (dibBlock == nullptr)
        return nullptr;
    // The image's header with the block's palette.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD palette[256];
    } info;
    info.header = header;
    std::memcpy(info.palette, dibBlock + sizeof(BITMAPINFOHEADER), GetPaletteByteSize());

    HDC memoryDc = nullptr;
    if (deviceContext == nullptr) {
        memoryDc = CreateCompatibleDC(nullptr);
        if (memoryDc == nullptr)
            return nullptr;
    }
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(deviceContext != nullptr ? deviceContext : memoryDc,
                                       reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    if (section != nullptr && bits != nullptr)
        std::memcpy(bits, state.pixels, header.biSizeImage);
    if (memoryDc != nullptr)
        DeleteDC(memoryDc);
    return section;
}
