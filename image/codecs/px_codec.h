#pragma once

#include <cstddef>
#include <cstdint>

#include "image/core/px_image.h"

// How the format dispatch reaches a codec.
//
// A codec is a class derived from PxImage (its constructor passes its format
// id) with `bool Encode(PxFile*)` and `bool Decode(PxFile*)`. The dispatch
// builds one codec object as a local per call: to encode, the object borrows
// the image; to decode, it starts from the image's settings and its result is
// moved into the image on success. PxRunCodecEncode and PxRunCodecDecode do
// exactly that, so each codec's entry functions are one line:
//
//   bool PxJpegEncodeCall(PxImage& image, PxFile* stream)
//   { return PxRunCodecEncode<PxImageJPG>(image, stream); }
//
// Both copy the codec's error text into the image on failure. The list of
// built codecs lives in px_codec_list.cpp.

struct PxCodecEntry {
    uint32_t formatId;
    bool (*encode)(PxImage& image, PxFile* stream);
    bool (*decode)(PxImage& image, PxFile* stream);
};

struct PxCodecList {
    const PxCodecEntry* entries; // in detection order: BMP, JPEG, PNG
    size_t count;
};

// The codecs of this build. A format whose codec is not built has no entry;
// the dispatch answers it as an unknown format.
PxCodecList PxBuiltCodecs();

template <class Codec> bool PxRunCodecEncode(PxImage& image, PxFile* stream)
{
    Codec codec;
    codec.BorrowFrom(&image);
    if (codec.Encode(stream))
        return true;
    image.SetErrorText(codec.GetErrorText());
    return false;
}

template <class Codec> bool PxRunCodecDecode(PxImage& image, PxFile* stream)
{
    Codec codec;
    codec.CopySettingsFrom(image);
    if (!codec.Decode(stream)) {
        image.SetErrorText(codec.GetErrorText());
        return false;
    }
    return image.TakeOver(codec, true);
}

// Entry functions of the codecs, each defined in its codec's source.
bool PxBmpEncodeCall(PxImage& image, PxFile* stream);
bool PxBmpDecodeCall(PxImage& image, PxFile* stream);
bool PxJpegEncodeCall(PxImage& image, PxFile* stream);
bool PxJpegDecodeCall(PxImage& image, PxFile* stream);
bool PxPngEncodeCall(PxImage& image, PxFile* stream);
bool PxPngDecodeCall(PxImage& image, PxFile* stream);
