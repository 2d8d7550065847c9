// Snapshots: a flat copy of a whole image (header, state, DIB block, alpha
// and selection planes, layers and frames) in one buffer, from which an equal
// image is rebuilt in the same build of the program. The state goes in as
// the bytes it is in memory, so a snapshot is not a file format for exchange.
//
// Layout: header (40 bytes), state (sizeof(PxImageState)), DIB block, then a
// flag byte (1 or 0) before each of: alpha plane, selection plane (width x
// height bytes each), layers, frames (each layer and frame a snapshot of its
// own, as many as the state counts). A layer or frame without pixels has a
// zeroed header, no DIB block and no planes; the image itself needs pixels.
//
// Reading trusts nothing it reads: every size and count is checked against
// the bytes that remain, the header must describe a picture this library
// makes, every bool of the state must be 0 or 1, links to other images are
// dropped and the selection box is clamped.
// A snapshot that fails any check is refused with 0 and leaves no pixels.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include "image/core/px_image.h"
#include "image/core/px_plane_rows.h"

struct PxSnapshotReader {
    const uint8_t* at;
    size_t left;

    bool Take(void* out, size_t bytes)
    {
        if (bytes > left)
            return false;
        memcpy(out, at, bytes);
        at += bytes;
        left -= bytes;
        return true;
    }

    // A flag byte: false when it is neither 0 nor 1.
    bool TakeFlag(bool& flag)
    {
        uint8_t byte = 0;
        if (!Take(&byte, 1) || byte > 1)
            return false;
        flag = byte == 1;
        return true;
    }
};

namespace
{

constexpr size_t kHeaderBytes = sizeof(BITMAPINFOHEADER);
constexpr size_t kStateBytes = sizeof(PxImageState);
// The smallest snapshot of a layer or frame: header, state and four flags
// (one without pixels).
constexpr size_t kSmallestSnapshot = kHeaderBytes + kStateBytes + 4;
// Layers of layers: deeper nesting than this is taken for a hostile snapshot.
constexpr int kMaxNesting = 32;

// The state's bool members as the snapshot stores them: a byte other than 0
// or 1 would make a bool that holds neither value.
bool boolBytesAreValid(const uint8_t* state)
{
    static const size_t offsets[] = {offsetof(PxImageState, paletteAlpha), offsetof(PxImageState, drawEnabled),
                                     offsetof(PxImageState, nearestValid), offsetof(PxImageState, readAllFrames),
                                     offsetof(PxImageState, littleEndianHost)};
    for (size_t at : offsets) {
        if (state[at] > 1)
            return false;
    }
    return true;
}

uint8_t* putBytes(uint8_t* at, const void* bytes, size_t count)
{
    memcpy(at, bytes, count);
    return at + count;
}

// The DIB block size of a picture Create would make, or 0 when it would not.
uint64_t dibBlockSize(const BITMAPINFOHEADER& header)
{
    const uint32_t bpp = header.biBitCount;
    if ((bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24) || header.biWidth <= 0 || header.biHeight <= 0)
        return 0;
    return PxImage::DibBlockSize(header.biWidth, header.biHeight, bpp);
}

// Whether the reader could take the image back: no part is a borrowed view
// (the reader refuses views), and layers and frames nest at most `levels`
// deep, the depth the reader takes.
bool readsBack(const PxImage& image, int levels)
{
    if (image.IsBorrowedView())
        return false;
    for (int32_t i = 0; i < image.GetLayerCount() && image.GetLayer(i) != nullptr; ++i) {
        if (levels == 0 || !readsBack(*image.GetLayer(i), levels - 1))
            return false;
    }
    for (int32_t i = 0; i < image.GetFrameCount() && image.GetFrameImage(i) != nullptr; ++i) {
        if (levels == 0 || !readsBack(*image.GetFrameImage(i), levels - 1))
            return false;
    }
    return true;
}

} // namespace

// No snapshot of an image without pixels, nor of one that holds a view or
// whose layers nest deeper than the reader takes: it could not be read back.
size_t PxImage::GetSnapshotSize() const
{
    return dibBlock != nullptr && readsBack(*this, kMaxNesting) ? SnapshotPartSize() : 0;
}

size_t PxImage::WriteSnapshot(uint8_t* buffer) const
{
    if (buffer == nullptr || dibBlock == nullptr || !readsBack(*this, kMaxNesting))
        return 0;
    return static_cast<size_t>(WriteSnapshotPart(buffer) - buffer);
}

size_t PxImage::SnapshotPartSize() const
{
    size_t size = kHeaderBytes + kStateBytes + 4;
    if (dibBlock != nullptr) {
        const size_t plane = PxPlaneBytes(header.biWidth, header.biHeight);
        size += GetDibSize();
        if (alphaPlane != nullptr)
            size += plane;
        if (selectionPlane != nullptr)
            size += plane;
    }
    for (int32_t i = 0; layers != nullptr && i < state.layerCount; ++i)
        size += layers[i]->SnapshotPartSize();
    for (int32_t i = 0; frames != nullptr && i < state.frameCount; ++i)
        size += frames[i]->SnapshotPartSize();
    return size;
}

// An image without pixels (a new layer) writes a zeroed header and no block
// or planes, so that the count its parent stores still holds.
uint8_t* PxImage::WriteSnapshotPart(uint8_t* at) const
{
    const bool pixels = dibBlock != nullptr;
    const size_t plane = PxPlaneBytes(header.biWidth, header.biHeight);
    if (pixels)
        at = putBytes(at, &header, kHeaderBytes);
    else
        at = static_cast<uint8_t*>(memset(at, 0, kHeaderBytes)) + kHeaderBytes;
    at = putBytes(at, &state, kStateBytes);
    if (pixels)
        at = putBytes(at, dibBlock, GetDibSize());
    const bool alpha = pixels && alphaPlane != nullptr;
    *at++ = alpha;
    if (alpha)
        at = putBytes(at, alphaPlane, plane);
    const bool selection = pixels && selectionPlane != nullptr;
    *at++ = selection;
    if (selection)
        at = putBytes(at, selectionPlane, plane);
    *at++ = layers != nullptr;
    for (int32_t i = 0; layers != nullptr && i < state.layerCount; ++i)
        at = layers[i]->WriteSnapshotPart(at);
    *at++ = frames != nullptr;
    for (int32_t i = 0; frames != nullptr && i < state.frameCount; ++i)
        at = frames[i]->WriteSnapshotPart(at);
    return at;
}

size_t PxImage::ReadSnapshot(const uint8_t* buffer, size_t size)
{
    if (buffer == nullptr || !ReleaseFrames() || !ReleaseBuffers())
        return 0;
    PxSnapshotReader reader{buffer, size};
    if (!ReadSnapshotPart(reader, 0)) {
        ReleaseFrames();
        ReleaseBuffers();
        return 0;
    }
    return size - reader.left;
}

bool PxImage::ReadSnapshotPart(PxSnapshotReader& reader, int nesting)
{
    BITMAPINFOHEADER saved;
    uint8_t stateBytes[kStateBytes];
    if (nesting > kMaxNesting || !reader.Take(&saved, kHeaderBytes) || !reader.Take(stateBytes, kStateBytes) ||
        !boolBytesAreValid(stateBytes))
        return false;
    PxImageState savedState;
    memcpy(&savedState, stateBytes, kStateBytes);
    // A view's snapshot names an image of another moment: never read back.
    if (savedState.borrowedFrom != nullptr)
        return false;
    // A zeroed header: a layer or frame without pixels.
    static const BITMAPINFOHEADER kNoPixels{};
    const bool pixels = nesting == 0 || memcmp(&saved, &kNoPixels, kHeaderBytes) != 0;
    if (pixels) {
        const uint64_t blockSize = dibBlockSize(saved);
        if (blockSize == 0 || blockSize > reader.left)
            return false;
        if (Create(saved.biWidth, saved.biHeight, saved.biBitCount, PXIMAGE_FORMAT_NONE) == nullptr ||
            GetDibSize() != blockSize)
            return false;
    }

    // The saved settings, with what belongs to this image's own buffers kept.
    const PxImageState own = state;
    state = savedState;
    state.rowStride = own.rowStride;
    state.pixels = own.pixels;
    state.borrowedFrom = nullptr;
    state.parent = nullptr;
    state.layerCount = 0;
    state.frameCount = 0;
    state.nearestValid = false;
    state.littleEndianHost = own.littleEndianHost;
    state.errorText[sizeof(state.errorText) - 1] = '\0';
    // The transparent index and the format id stay as saved, as operations
    // leave them (an index past a palette that shrank, an id Create took),
    // and every reader of either checks it.
    SetHorizontalDpi(savedState.horizontalDpi);
    SetVerticalDpi(savedState.verticalDpi);
    if (pixels) {
        if (!reader.Take(dibBlock, GetDibSize()))
            return false;
        // The block's own header is rebuilt from the checked one. The
        // important-colour count stays as saved up to 256, the most that its
        // setter stores and Create keeps over a change of depth.
        if (saved.biClrImportant <= 256)
            header.biClrImportant = saved.biClrImportant;
        else
            header.biClrImportant = header.biClrUsed;
        memcpy(dibBlock, &header, kHeaderBytes);
    }

    // Without pixels there are no planes: both flags must be 0.
    const size_t plane = PxPlaneBytes(header.biWidth, header.biHeight);
    bool present = false;
    if (!reader.TakeFlag(present) || (present && !pixels))
        return false;
    if (present && (!CreateAlpha() || !reader.Take(alphaPlane, plane)))
        return false;
    if (!reader.TakeFlag(present) || (present && !pixels))
        return false;
    const RECT savedBox = state.selectionBox;
    if (present && (!CreateSelection() || !reader.Take(selectionPlane, plane)))
        return false;
    state.selectionBox = savedBox;
    if (pixels)
        state.selectionBox = GetClampedSelectionBox();

    return ReadSnapshotImages(reader, nesting, savedState.layerCount, true) &&
           ReadSnapshotImages(reader, nesting, savedState.frameCount, false);
}

// A flag, then `count` snapshots into a new array; layers learn their parent.
bool PxImage::ReadSnapshotImages(PxSnapshotReader& reader, int nesting, int32_t count, bool asLayers)
{
    PxImage**& images = asLayers ? layers : frames;
    int32_t& held = asLayers ? state.layerCount : state.frameCount;
    bool present = false;
    if (!reader.TakeFlag(present))
        return false;
    if (!present)
        return true;
    if (count < 0 || static_cast<uint64_t>(count) > reader.left / kSmallestSnapshot)
        return false;
    images = new (std::nothrow) PxImage*[count > 0 ? count : 1]();
    if (images == nullptr)
        return false;
    held = count; // from here the release functions free what was read
    for (int32_t i = 0; i < count; ++i) {
        images[i] = new (std::nothrow) PxImage(PXIMAGE_FORMAT_NONE);
        if (images[i] == nullptr || !images[i]->ReadSnapshotPart(reader, nesting + 1))
            return false;
        if (asLayers)
            images[i]->state.parent = this;
    }
    return true;
}
