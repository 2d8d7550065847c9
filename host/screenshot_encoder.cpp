#include "host/screenshot_encoder.h"

#include "foundation/base64_bytes.h"
#include "image/windows/win_bitmap_jpeg.h"

namespace
{

const char kDataUrlPrefix[] = "data:image/jpg;base64,";
const uint8_t kJpegQuality = 60;

} // namespace

ScreenShotEncoder::ScreenShotEncoder() : settings(PXIMAGE_FORMAT_NONE)
{
    settings.SetCompressionQuality(kJpegQuality);
}

ScreenShotEncoder::Result ScreenShotEncoder::encode(HBITMAP bitmap)
{
    if (jpeg.GetData(false) == nullptr)
        jpeg.Open();
    jpeg.Seek(0, 0);
    // A bitmap that gives no pixels is a failed capture, never a data URL
    // without a picture.
    switch (PxEncodeBitmapJpeg(settings, bitmap, &jpeg)) {
    case PxBitmapJpegResult::Encoded: break;
    case PxBitmapJpegResult::NoPicture: error = settings.GetErrorText(); return Result::NoPicture;
    case PxBitmapJpegResult::EncodeFailed: error = settings.GetErrorText(); return Result::EncodeFailed;
    }
    // The base64 text goes straight behind the prefix, into the kept URL.
    const auto jpegSize = static_cast<unsigned>(jpeg.Tell());
    const size_t prefixLength = sizeof(kDataUrlPrefix) - 1;
    const size_t textLength = (jpegSize + 2) / 3 * 4;
    url.assign(kDataUrlPrefix);
    url.resize(prefixLength + textLength + 1); // room for the encoder's terminator
    base64EncodeInto(jpeg.GetData(false), jpegSize, &url[prefixLength]);
    url.pop_back();
    return Result::Encoded;
}
