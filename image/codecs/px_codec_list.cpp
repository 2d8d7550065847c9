// The codecs this build has, in the order format detection tries them.
#include "image/codecs/px_codec.h"

PxCodecList PxBuiltCodecs()
{
    static const PxCodecEntry codecs[] = {
        {PXIMAGE_FORMAT_BMP, PxBmpEncodeCall, PxBmpDecodeCall},
        {PXIMAGE_FORMAT_JPG, PxJpegEncodeCall, PxJpegDecodeCall},
        {PXIMAGE_FORMAT_PNG, PxPngEncodeCall, PxPngDecodeCall},
    };
    return {codecs, sizeof(codecs) / sizeof(codecs[0])};
}
