// Snapshots: a flat copy of a whole image (header, state, DIB block, alpha
// and selection planes, layers and frames) in one buffer, from which an equal
// image is rebuilt in the same build of the program. The state goes in as
// the bytes it is in memory, so a snapshot is not a file format for exchange.
//
// Layout: header (40 bytes), state (sizeof(PxImageState)), DIB block, then a
// flag byte (1 or 0) before each of: alpha plane, selection plane (width x
// height bytes each), layers, frames (each layer and frame a snapshot of its
// own, as many as the state counts).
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
// The smallest snapshot: header, state, a 1 x 1 24-bit DIB block and four flags.
constexpr size_t kSmallestSnapshot = kHeaderBytes + kStateBytes + kHeaderBytes + 4 + 4;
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

} // namespace

size_t PxImage::GetSnapshotSize() const
{
    if (dibBlock == nullptr)
        return 0;
    const size_t plane = PxPlaneBytes(header.biWidth, header.biHeight);
    size_t size = kHeaderBytes + kStateBytes + GetDibSize() + 4;
    if (alphaPlane != nullptr)
        size += plane;
    if (selectionPlane != nullptr)
        size += plane;
    for (int32_t i = 0; layers != nullptr && i < state.layerCount; ++i)
        size += layers[i]->GetSnapshotSize();
    for (int32_t i = 0; frames != nullptr && i < state.frameCount; ++i)
        size += frames[i]->GetSnapshotSize();
    return size;
}

size_t PxImage::WriteSnapshot(uint8_t* buffer) const
{
    if (buffer == nullptr || dibBlock == nullptr)
        return 0;
    const size_t plane = PxPlaneBytes(header.biWidth, header.biHeight);
    uint8_t* at = buffer;
    at = putBytes(at, &header, kHeaderBytes);
    at = putBytes(at, &state, kStateBytes);
    at = putBytes(at, dibBlock, GetDibSize());
    *at++ = alphaPlane != nullptr;
    if (alphaPlane != nullptr)
        at = putBytes(at, alphaPlane, plane);
    *at++ = selectionPlane != nullptr;
    if (selectionPlane != nullptr)
        at = putBytes(at, selectionPlane, plane);
    *at++ = layers != nullptr;
    for (int32_t i = 0; layers != nullptr && i < state.layerCount; ++i)
        at += layers[i]->WriteSnapshot(at);
    *at++ = frames != nullptr;
    for (int32_t i = 0; frames != nullptr && i < state.frameCount; ++i)
        at += frames[i]->WriteSnapshot(at);
    return static_cast<size_t>(at - buffer);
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
    const uint64_t blockSize = dibBlockSize(saved);
    if (savedState.borrowedFrom != nullptr || blockSize == 0 || blockSize > reader.left)
        return false;
    if (Create(saved.biWidth, saved.biHeight, saved.biBitCount, PXIMAGE_FORMAT_NONE) == nullptr ||
        GetDibSize() != blockSize)
        return false;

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
    SetFormatId(savedState.formatId);
    SetTransparentIndex(savedState.transparentIndex);
    if (!reader.Take(dibBlock, GetDibSize()))
        return false;
    // The block's own header is rebuilt from the checked one.
    header.biClrImportant = saved.biClrImportant <= header.biClrUsed ? saved.biClrImportant : header.biClrUsed;
    SetHorizontalDpi(savedState.horizontalDpi);
    SetVerticalDpi(savedState.verticalDpi);
    memcpy(dibBlock, &header, kHeaderBytes);

    const size_t plane = PxPlaneBytes(header.biWidth, header.biHeight);
    bool present = false;
    if (!reader.TakeFlag(present))
        return false;
    if (present && (!CreateAlpha() || !reader.Take(alphaPlane, plane)))
        return false;
    if (!reader.TakeFlag(present))
        return false;
    const RECT savedBox = state.selectionBox;
    if (present && (!CreateSelection() || !reader.Take(selectionPlane, plane)))
        return false;
    state.selectionBox = savedBox;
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
