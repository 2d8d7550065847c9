// Layers: an ordered list of child images that this image owns and that know
// it as their parent. Adding or deleting fails (and changes nothing) only when
// memory runs out or the position names no layer.
#include <new>

#include "image/core/px_image.h"

PxImage* PxImage::GetLayer(int32_t index) const
{
    // With no layers the result is null; a negative index means the last layer, and one past the
    // end gives null.
    if (layers == nullptr || state.layerCount == 0)
        return nullptr;
    if (index < 0)
        index = state.layerCount - 1;
    if (index >= state.layerCount)
        return nullptr;
    return layers[index];
}

bool PxImage::AddLayer(int32_t position)
{
    // Any position out of range appends at the end.
    if (position < 0 || position > state.layerCount)
        position = state.layerCount;

    auto** grown = new (std::nothrow) PxImage*[static_cast<size_t>(state.layerCount) + 1];
    // The array is allocated before the layer. On either failure, deleting grown (possibly null)
    // leaves the old array and count untouched.
    auto* layer = grown != nullptr ? new (std::nothrow) PxImage(PXIMAGE_FORMAT_NONE) : nullptr;
    if (layer == nullptr) {
        delete[] grown;
        SetErrorText("PxImage::AddLayer can't allocate memory");
        return false;
    }

    // Merges old entries around the new one: with 2 layers and position 1, grown becomes old 0,
    // new, old 1.
    for (int32_t i = 0, from = 0; i <= state.layerCount; ++i)
        grown[i] = i == position ? layer : layers[from++];
    // The new layer records this image as its parent.
    layer->state.parent = this;
    delete[] layers;
    layers = grown;
    ++state.layerCount;
    return true;
}

bool PxImage::DeleteLayer(int32_t position)
{
    // Range checks come before the mapping of a negative position to the last layer.
    if (position >= state.layerCount || state.layerCount == 0 || layers == nullptr) {
        SetErrorText("PxImage::DeleteLayer : no such layer");
        return false;
    }
    if (position < 0)
        position = state.layerCount - 1;

    PxImage* const doomed = layers[position];
    // The last remaining layer frees the whole array and does not allocate an empty one.
    if (state.layerCount == 1) {
        delete doomed;
        delete[] layers;
        layers = nullptr;
        state.layerCount = 0;
        return true;
    }

    // The smaller array is allocated before anything is deleted, so a failed allocation leaves
    // every layer in place.
    auto** shrunk = new (std::nothrow) PxImage*[static_cast<size_t>(state.layerCount) - 1];
    if (shrunk == nullptr) {
        SetErrorText("PxImage::DeleteLayer can't allocate memory");
        return false;
    }
    for (int32_t i = 0, to = 0; i < state.layerCount; ++i) {
        if (i != position)
            shrunk[to++] = layers[i];
    }
    // The removed layer is deleted only once the copy is complete.
    delete doomed;
    delete[] layers;
    layers = shrunk;
    --state.layerCount;
    return true;
}

void PxImage::DeleteAllLayers()
{
    if (layers == nullptr)
        return;
    // Each layer is deleted before the array that holds them.
    for (int32_t i = 0; i < state.layerCount; ++i)
        delete layers[i];
    delete[] layers;
    layers = nullptr;
    state.layerCount = 0;
}
