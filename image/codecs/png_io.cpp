// libpng's callbacks: its I/O goes through a PxFile, its errors into the
// codec's error text, its warnings nowhere (standard output and standard
// error belong to the host, not to a library).
#include <cstring>

#include "image/codecs/png_codec.h"
#include "image/streams/px_file.h"

namespace
{

PxFile* streamOf(png_structp png)
{
    return static_cast<PxFile*>(png_get_io_ptr(png));
}

} // namespace

void PxImagePNG::PngReadCallback(png_structp png, png_bytep data, size_t length)
{
    PxFile* stream = streamOf(png);
    if (stream == nullptr || stream->Read(data, 1, length) != length)
        png_error(png, "Read Error");
}

void PxImagePNG::PngWriteCallback(png_structp png, png_bytep data, size_t length)
{
    PxFile* stream = streamOf(png);
    if (stream == nullptr || stream->Write(data, 1, length) != length)
        png_error(png, "Write Error");
}

void PxImagePNG::PngFlushCallback(png_structp png)
{
    PxFile* stream = streamOf(png);
    if (stream == nullptr || !stream->Flush())
        png_error(png, "Flush Error");
}

void PxImagePNG::PngErrorCallback(png_structp png, png_const_charp message)
{
    FailWithMessage(png, message);
}

void PxImagePNG::FailWithMessage(png_structp png, png_const_charp message)
{
    auto* errorText = static_cast<char*>(png_get_error_ptr(png));
    if (errorText != nullptr && message != nullptr) {
        std::strncpy(errorText, message, 255);
        errorText[255] = '\0';
    }
    png_longjmp(png, 1);
}

void PxImagePNG::PngWarningCallback(png_structp, png_const_charp) {}
