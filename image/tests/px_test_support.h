#pragma once

#include <cstring>
#include <vector>

#include "image/core/px_image.h"

// An image whose inner buffers a test can arrange and inspect: layers and
// frames without the later layer operations, planes, the raw state.
class PxImageProbe : public PxImage
{
public:
    using PxImage::PxImage;

    PxImageState& State() { return state; }
    BITMAPINFOHEADER& Header() { return header; }
    uint8_t* AlphaPlane() const { return alphaPlane; }
    uint8_t* SelectionPlane() const { return selectionPlane; }
    PxImage** Layers() const { return layers; }
    PxImage** Frames() const { return frames; }

    // Gives the image `count` empty layers whose parent is this image.
    void AttachLayers(int32_t count)
    {
        layers = new PxImage*[count];
        for (int32_t i = 0; i < count; ++i) {
            layers[i] = new PxImageProbe();
            static_cast<PxImageProbe*>(layers[i])->state.parent = this;
        }
        state.layerCount = count;
    }

    void AttachFrames(int32_t count)
    {
        frames = new PxImage*[count];
        for (int32_t i = 0; i < count; ++i)
            frames[i] = new PxImage();
        state.frameCount = count;
    }

    // A selection plane from the given values (width x height, stored rows).
    void SetSelectionPlane(const std::vector<uint8_t>& values, RECT box)
    {
        free(selectionPlane);
        selectionPlane = static_cast<uint8_t*>(malloc(values.size()));
        memcpy(selectionPlane, values.data(), values.size());
        state.selectionBox = box;
    }
};

inline RGBQUAD Bgr(uint8_t blue, uint8_t green, uint8_t red, uint8_t reserved = 0)
{
    return RGBQUAD{blue, green, red, reserved};
}

inline bool SameQuad(RGBQUAD a, RGBQUAD b)
{
    return memcmp(&a, &b, sizeof(a)) == 0;
}
