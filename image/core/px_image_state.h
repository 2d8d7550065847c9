#pragma once

#include <cstdint>

#include "image/core/win_types.h"

class PxImage;

// Settings and state of one image, in the order the library keeps them.
struct PxImageState {
    uint32_t rowStride;       // bytes per stored row
    uint8_t* pixels;          // stored row 0 inside the DIB block
    PxImage* borrowedFrom;    // the image this one is a view of (PxImage::BorrowFrom)
    PxImage* parent;          // the image this one is a layer of
    uint32_t formatId;        // 0 none, 1 BMP, 3 JPEG, 4 PNG
    char errorText[256];      // the last failure, NUL-terminated
    int32_t progress;         // 0 to 100 during long operations
    int32_t cancelRequest;    // -1: decoders read dimensions only; other non-zero: stop
    int32_t transparentIndex; // -1 none
    RGBQUAD transparentColor; // of 24-bit images
    float quality;            // JPEG quality; colour count of the JPEG quantiser
    uint8_t decodeScale;      // denominator of the JPEG decoder's scaling
    int32_t frameIndex;
    int32_t frameCount; // entries of the frame array
    uint32_t frameDelay;
    int32_t horizontalDpi;
    int32_t verticalDpi;
    RECT selectionBox; // bounding box of the selection plane, stored-row coordinates
    uint8_t alphaMax;  // overall opacity when alpha is blended
    bool paletteAlpha; // palette reserved bytes count as alpha
    bool drawEnabled;
    int32_t xOffset; // layer position relative to its parent
    int32_t yOffset;
    uint32_t codecOptions[4]; // per format index (format ids 0, 1, 3, 4)
    RGBQUAD nearestColor;     // last colour looked up by PxImage::FindNearestIndex
    uint8_t nearestIndex;
    bool nearestValid;
    int32_t layerCount; // entries of the layer array
    uint32_t flags;     // user flags; the high 16 bits are reserved
    uint8_t disposalMode;
    bool readAllFrames;
    bool littleEndianHost; // byte-order conversions leave values unchanged
};
