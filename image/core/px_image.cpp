// Construction, the DIB block, and copying or moving whole images.
#include "image/core/px_image.h"

#include <cstdlib>
#include <cstring>

namespace
{

constexpr uint32_t kHeaderSize = sizeof(BITMAPINFOHEADER);

// A depth's palette entries and row stride (rows padded to 4 bytes), in 64
// bits so no product wraps before the limit test.
uint32_t PaletteEntries(uint32_t bpp)
{
    return bpp == 24 ? 0 : (1u << bpp);
}

uint64_t DibStride(int32_t width, uint32_t bpp)
{
    return (static_cast<uint64_t>(width) * bpp + 31) / 32 * 4;
}

// The settings of `from` written over `to`, keeping what belongs to `to`'s own
// buffers and place: stride and pixel pointer, the view and parent links, and
// the counts of the layer and frame arrays it owns. The nearest-colour cache
// describes a palette, so it is dropped.
void CopySettingsOnly(PxImageState& to, const PxImageState& from)
{
    PxImageState own = to;
    to = from;
    to.rowStride = own.rowStride;
    to.pixels = own.pixels;
    to.borrowedFrom = own.borrowedFrom;
    to.parent = own.parent;
    to.layerCount = own.layerCount;
    to.frameCount = own.frameCount;
    to.nearestValid = false;
}

uint8_t* DuplicatePlane(const uint8_t* plane, int32_t width, int32_t height)
{
    if (plane == nullptr || width <= 0 || height <= 0)
        return nullptr;
    size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height);
    auto* copy = static_cast<uint8_t*>(malloc(bytes));
    if (copy != nullptr)
        memcpy(copy, plane, bytes);
    return copy;
}

} // namespace

PxImage::PxImage(uint32_t formatId)
{
    InitMembers(formatId);
}

PxImage::PxImage(int32_t width, int32_t height, uint32_t bpp, uint32_t formatId)
{
    InitMembers(formatId);
    Create(width, height, bpp, formatId);
}

PxImage::PxImage(const PxImage& source, bool copyPixels, bool copySelection, bool copyAlpha)
{
    InitMembers(source.state.formatId);
    CopyFrom(source, copyPixels, copySelection, copyAlpha);
}

PxImage& PxImage::operator=(const PxImage& source)
{
    if (this != &source)
        CopyFrom(source, true, true, true);
    return *this;
}

PxImage::~PxImage()
{
    ReleaseFrames();
    ReleaseBuffers();
}

void PxImage::InitMembers(uint32_t formatId)
{
    dibBlock = nullptr;
    selectionPlane = nullptr;
    alphaPlane = nullptr;
    layers = nullptr;
    frames = nullptr;

    memset(&header, 0, sizeof(header));
    memset(&state, 0, sizeof(state));
    state.formatId = formatId;
    state.transparentIndex = -1;
    state.quality = 90.0f;
    state.horizontalDpi = 96;
    state.verticalDpi = 96;
    state.alphaMax = 255;
    state.drawEnabled = true;
    state.littleEndianHost = true;
    SyncResolutionToHeader();
}

uint64_t PxImage::DibBlockSize(int32_t width, int32_t height, uint32_t bpp)
{
    return kHeaderSize + 4ull * PaletteEntries(bpp) + DibStride(width, bpp) * static_cast<uint64_t>(height);
}

void* PxImage::Create(int32_t width, int32_t height, uint32_t bpp, uint32_t formatId)
{
    if (!ReleaseBuffers())
        return nullptr;

    if (width <= 0 || height <= 0) {
        SetErrorText("PxImage::Create : width and height must be greater than zero");
        return nullptr;
    }

    if (bpp <= 1)
        bpp = 1;
    else if (bpp <= 4)
        bpp = 4;
    else if (bpp <= 8)
        bpp = 8;
    else
        bpp = 24;

    const uint32_t entries = PaletteEntries(bpp);
    const uint64_t stride = DibStride(width, bpp);
    const uint64_t blockSize = DibBlockSize(width, height, bpp);
    if (blockSize > PXIMAGE_MAX_MEMORY) {
        SetErrorText("PXIMAGE_MAX_MEMORY exceeded");
        return nullptr;
    }

    state.rowStride = static_cast<uint32_t>(stride);
    state.formatId = formatId;
    header.biSize = kHeaderSize;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bpp);
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(stride * static_cast<uint64_t>(height));
    header.biClrUsed = entries;

    // Zeroed, so that a new image, padding bytes and whatever an operation
    // leaves unwritten (a cancelled loop, an uncovered corner) read as black.
    dibBlock = static_cast<uint8_t*>(calloc(1, static_cast<size_t>(blockSize)));
    if (dibBlock == nullptr) {
        SetErrorText("PxImage::Create can't allocate memory");
        return nullptr;
    }

    state.nearestValid = false;
    memcpy(dibBlock, &header, kHeaderSize);
    state.pixels = dibBlock + kHeaderSize + 4 * entries;
    return dibBlock;
}

bool PxImage::ReleaseBuffers()
{
    if (IsBorrowedView())
        return false;

    if (layers != nullptr) {
        for (int32_t i = 0; i < state.layerCount; ++i)
            delete layers[i];
        delete[] layers;
        layers = nullptr;
    }
    state.layerCount = 0;

    free(selectionPlane);
    selectionPlane = nullptr;
    free(alphaPlane);
    alphaPlane = nullptr;
    free(dibBlock);
    dibBlock = nullptr;
    state.pixels = nullptr;
    return true;
}

bool PxImage::ReleaseFrames()
{
    if (IsBorrowedView())
        return false;

    if (frames != nullptr) {
        for (int32_t i = 0; i < state.frameCount; ++i)
            delete frames[i];
        delete[] frames;
        frames = nullptr;
    }
    state.frameCount = 0;
    return true;
}

uint32_t PxImage::GetDibSize() const
{
    return kHeaderSize + GetPaletteByteSize() + header.biSizeImage;
}

uint8_t* PxImage::GetPixelRow(uint32_t row) const
{
    if (dibBlock == nullptr || row >= static_cast<uint32_t>(header.biHeight))
        return nullptr;
    return state.pixels + static_cast<size_t>(row) * state.rowStride;
}

bool PxImage::ContainsPoint(int32_t x, int32_t y) const
{
    return x >= 0 && x < header.biWidth && y >= 0 && y < header.biHeight;
}

void PxImage::FillPixels(uint8_t value)
{
    if (dibBlock == nullptr)
        return;
    if (header.biBitCount == 1)
        value = value != 0 ? 255 : 0;
    else if (header.biBitCount == 4)
        value = static_cast<uint8_t>((value & 0x0F) * 17);
    memset(state.pixels, value, header.biSizeImage);
}

void PxImage::CopyFrom(const PxImage& source, bool copyPixels, bool copySelection, bool copyAlpha)
{
    if (&source == this)
        return;
    if (source.IsBorrowedView()) {
        BorrowFrom(&source);
        return;
    }

    if (IsBorrowedView()) {
        // A view owns nothing: forget the shared buffers instead of freeing them.
        PxImage* parent = state.parent;
        InitMembers(state.formatId);
        state.parent = parent;
    } else {
        ReleaseFrames();
        ReleaseBuffers();
    }

    header = source.header;
    CopySettingsOnly(state, source.state);

    // A source without pixels (for instance one that was only probed) gives a
    // copy without pixels, not a block of undefined bytes.
    if (source.dibBlock != nullptr && Create(source.header.biWidth, source.header.biHeight, source.header.biBitCount,
                                             source.state.formatId) != nullptr) {
        if (copyPixels)
            memcpy(dibBlock, source.dibBlock, source.GetDibSize());
        else
            SetPaletteFromQuads(source.GetPalette(), 256);
    }

    if (copySelection)
        selectionPlane = DuplicatePlane(source.selectionPlane, header.biWidth, header.biHeight);
    if (copyAlpha)
        alphaPlane = DuplicatePlane(source.alphaPlane, header.biWidth, header.biHeight);
}

void PxImage::BorrowFrom(const PxImage* source)
{
    if (source == nullptr || source == this)
        return;
    if (!IsBorrowedView()) {
        ReleaseFrames();
        ReleaseBuffers();
    }

    // A view shares the buffers as they are: writing through it writes the
    // source's pixels. It never frees them.
    header = source->header;
    state = source->state;
    state.borrowedFrom = const_cast<PxImage*>(source);
    dibBlock = source->dibBlock;
    selectionPlane = source->selectionPlane;
    alphaPlane = source->alphaPlane;
    layers = source->layers;
    frames = source->frames;
}

bool PxImage::TakeOver(PxImage& source, bool withFrames)
{
    if (&source == this)
        return true;
    // A view owns nothing it could hand over.
    if (IsBorrowedView() || source.IsBorrowedView())
        return false;

    ReleaseBuffers();
    if (withFrames)
        ReleaseFrames();

    PxImage* const ownParent = state.parent;
    PxImage** const ownFrames = frames;
    const int32_t ownFrameCount = state.frameCount;

    header = source.header;
    state = source.state;
    state.parent = ownParent;
    dibBlock = source.dibBlock;
    selectionPlane = source.selectionPlane;
    alphaPlane = source.alphaPlane;
    layers = source.layers;
    for (int32_t i = 0; i < state.layerCount; ++i)
        layers[i]->state.parent = this;

    PxImage** const sourceFrames = source.frames;
    const int32_t sourceFrameCount = source.state.frameCount;
    PxImage* const sourceParent = source.state.parent;
    source.InitMembers(PXIMAGE_FORMAT_NONE);
    source.state.parent = sourceParent;
    // Each frame array stays with the image whose count describes it.
    if (withFrames) {
        frames = sourceFrames;
        state.frameCount = sourceFrameCount;
    } else {
        frames = ownFrames;
        state.frameCount = ownFrameCount;
        source.frames = sourceFrames;
        source.state.frameCount = sourceFrameCount;
    }
    return true;
}

void PxImage::CopySettingsFrom(const PxImage& source)
{
    if (dibBlock != nullptr || &source == this)
        return;
    CopySettingsOnly(state, source.state);
    SyncResolutionToHeader();
}

void PxImage::SetErrorText(const char* text)
{
    if (text == nullptr)
        text = "";
    // The text may be this image's own (copied up from a view of it).
    if (text != state.errorText)
        memmove(state.errorText, text, strnlen(text, sizeof(state.errorText) - 1) + 1);
    state.errorText[sizeof(state.errorText) - 1] = '\0';
}
