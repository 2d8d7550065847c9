#include "host/screenshot_encoder.h"

#include "foundation/base64_bytes.h"

namespace
{

const char kDataUrlPrefix[] = "data:image/jpg;base64,";
const uint8_t kJpegQuality = 60;

} // namespace

ScreenShotEncoder::ScreenShotEncoder() : image(PXIMAGE_FORMAT_NONE) {}

ScreenShotEncoder::Result ScreenShotEncoder::encode(HBITMAP bitmap)
{
    // A bitmap that gives no pixels is a failed capture, never a data URL
    // without a picture.
    if (!image.ImportBitmapHandle(bitmap, nullptr) || !image.HasPixels()) {
        error = image.GetErrorText();
        return Result::NoPicture;
    }
    image.SetCompressionQuality(kJpegQuality);
    if (jpeg.GetData(false) == nullptr)
        jpeg.Open();
    jpeg.Seek(0, 0);
    if (!image.Encode(&jpeg, PXIMAGE_FORMAT_JPG)) {
        error = image.GetErrorText();
        return Result::EncodeFailed;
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
