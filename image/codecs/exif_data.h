#pragma once

#include <cstdint>

// What the EXIF reader learns about a JPEG: camera settings from the APP1
// block, the frame size from the start-of-frame section and the first comment.
// Text fields are NUL-terminated.
struct PxExifData {
    char version[5];
    char cameraMake[32];
    char cameraModel[40];
    char dateTime[20];
    int32_t height;
    int32_t width;
    int32_t orientation;
    int32_t isColor;
    int32_t process;
    int32_t flashUsed;
    float focalLength;
    float exposureTime;
    float apertureFNumber;
    float subjectDistance;
    float sensorWidth;
    float exposureBias;
    int32_t lightSource;
    int32_t meteringMode;
    int32_t exposureProgram;
    int32_t isoEquivalent;
    int32_t compressionLevel;
    float focalPlaneXResolution;
    float focalPlaneYResolution;
    float focalPlaneUnitFactor;
    float xResolution;
    float yResolution;
    float resolutionUnitFactor;
    float brightness;
    char comment[1000];
    const uint8_t* thumbnail; // inside the parser's APP1 section; null once that is freed
    uint32_t thumbnailSize;
    bool exifFound;
};
