// The codecs this build has, in the order format detection tries them.
#include "image/px_codec.h"

PxCodecList PxBuiltCodecs()
{
    // BMP and PNG join here, before and after JPEG, once they are built.
    static const PxCodecEntry codecs[] = {
        {PXIMAGE_FORMAT_JPG, PxJpegEncodeCall, PxJpegDecodeCall},
    };
    return {codecs, sizeof(codecs) / sizeof(codecs[0])};
}
