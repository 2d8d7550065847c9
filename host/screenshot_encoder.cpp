#include "host/screenshot_encoder.h"

#include "host/base64_bytes.h"

namespace
{

const char kDataUrlPrefix[] = "data:image/jpg;base64,";
const uint8_t kJpegQuality = 60;

} // namespace

ScreenShotEncoder::ScreenShotEncoder() : image(PXIMAGE_FORMAT_NONE) {}

ScreenShotEncoder::Result ScreenShotEncoder::encode(HBITMAP bitmap, std::string& dataUrl)
{
    std::lock_guard<std::mutex> hold(lock);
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
    char* text = nullptr;
    const unsigned length = base64EncodeBytes(jpeg.GetData(false), static_cast<unsigned>(jpeg.Tell()), &text);
    dataUrl.clear();
    dataUrl.reserve(sizeof(kDataUrlPrefix) - 1 + length);
    dataUrl.append(kDataUrlPrefix).append(text, length);
    delete[] text;
    return Result::Encoded;
}
