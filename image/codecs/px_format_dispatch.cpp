// Format ids, and encoding and decoding through the codec of a format.
#include <cstdlib>
#include <cstring>
#include <cwctype>

#include "image/codecs/px_codec.h"
#include "image/core/px_image.h"
#include "image/streams/px_io_file.h"
#include "image/streams/px_mem_file.h"
#include "image/streams/px_path_open.h"

namespace
{

// Both texts are fixed strings; the detection loop in Decode restores the previous error text
// after each failed try, so the second text is what a caller sees once every codec has failed.
const char* const kUnknownEncodeFormat = "Encode: Unknown format";
const char* const kUnknownDecodeFormat = "Decode: Unknown or wrong format";

// The built codec of a format id, or null (also for ids without a format).
const PxCodecEntry* FindCodec(uint32_t formatId)
{
    // An id outside BMP, JPEG and PNG stops here. An id with a valid index whose codec is not in
    // this build's list runs through the loop and also gives null.
    if (PxImage::FormatIndexFromId(formatId) == 0)
        return nullptr;
    const PxCodecList codecs = PxBuiltCodecs();
    for (size_t i = 0; i < codecs.count; ++i) {
        if (codecs.entries[i].formatId == formatId)
            return &codecs.entries[i];
    }
    return nullptr;
}

// Only the text is lowered, so the prefix must be written in lower case. Only the prefix's length
// is compared: "JPEG" lowers to "jpeg", which starts with "jpe". A text shorter than the prefix
// reaches its terminator and fails.
bool StartsWithIgnoringCase(const wchar_t* text, const wchar_t* lowerPrefix)
{
    for (; *lowerPrefix != L'\0'; ++text, ++lowerPrefix) {
        if (*text == L'\0' || std::towlower(static_cast<wint_t>(*text)) != static_cast<wint_t>(*lowerPrefix))
            return false;
    }
    return true;
}

// A memory stream over bytes it only reads: the decoders never write.
PxMemFile ReadOnlyStream(const uint8_t* bytes, uint32_t size)
{
    return PxMemFile(const_cast<uint8_t*>(bytes), size);
}

} // namespace

// None of the constructors returns the decode result; a failure shows only in the image's state
// and error text.
PxImage::PxImage(PxFile* stream, uint32_t formatId)
{
    InitMembers(formatId);
    Decode(stream, formatId);
}

PxImage::PxImage(const uint8_t* buffer, uint32_t size, uint32_t formatId)
{
    InitMembers(formatId);
    DecodeFromMemory(buffer, size, formatId);
}

PxImage::PxImage(const wchar_t* path, uint32_t formatId)
{
    InitMembers(formatId);
    LoadFromPath(path, formatId);
}

PxImage::PxImage(FILE* file, uint32_t formatId)
{
    InitMembers(formatId);
    DecodeFromFile(file, formatId);
}

// Index 0 means "no known format"; FindCodec and LoadFromPath test for it to reject an id.
uint32_t PxImage::FormatIndexFromId(uint32_t formatId)
{
    switch (formatId) {
    case PXIMAGE_FORMAT_BMP: return 1;
    case PXIMAGE_FORMAT_JPG: return 2;
    case PXIMAGE_FORMAT_PNG: return 3;
    default: return 0;
    }
}

uint32_t PxImage::FormatIdFromIndex(uint32_t index)
{
    static const uint32_t ids[] = {PXIMAGE_FORMAT_NONE, PXIMAGE_FORMAT_BMP, PXIMAGE_FORMAT_JPG, PXIMAGE_FORMAT_PNG};
    // This is the inverse of FormatIndexFromId: index 0 and any index past 3 give
    // PXIMAGE_FORMAT_NONE.
    return index < 4 ? ids[index] : PXIMAGE_FORMAT_NONE;
}

uint32_t PxImage::GetFormatCount()
{
    // This counts the formats that have an index, not the codecs in this build's list.
    return 3;
}

uint32_t PxImage::FormatIdFromExtension(const wchar_t* extension)
{
    if (extension == nullptr)
        return PXIMAGE_FORMAT_NONE;
    // Matching is by prefix, so "jpeg", "jfif" and "pngx" also resolve, and a null or unmatched
    // extension gives PXIMAGE_FORMAT_NONE.
    if (StartsWithIgnoringCase(extension, L"bmp"))
        return PXIMAGE_FORMAT_BMP;
    if (StartsWithIgnoringCase(extension, L"jpg") || StartsWithIgnoringCase(extension, L"jpe") ||
        StartsWithIgnoringCase(extension, L"jfi"))
        return PXIMAGE_FORMAT_JPG;
    if (StartsWithIgnoringCase(extension, L"png"))
        return PXIMAGE_FORMAT_PNG;
    return PXIMAGE_FORMAT_NONE;
}

// ---- encoding ------------------------------------------------------------

bool PxImage::CheckEncodeArgs(PxFile* stream)
{
    // The result is inverted: true means "stop", and the reason is already set. Callers bail out
    // when it returns true.
    if (stream == nullptr) {
        SetErrorText("null file handler");
        return true;
    }
    if (dibBlock == nullptr) {
        SetErrorText("null image!!!");
        return true;
    }
    return false;
}

bool PxImage::Encode(PxFile* stream, uint32_t formatId)
{
    // A null stream is not tested here; it is passed on to the codec's entry function.
    const PxCodecEntry* codec = FindCodec(formatId);
    if (codec == nullptr) {
        SetErrorText(kUnknownEncodeFormat);
        return false;
    }
    return codec->encode(*this, stream);
}

bool PxImage::EncodeToMemory(uint8_t*& buffer, int32_t& size, uint32_t formatId)
{
    // A non-null buffer is refused, so a buffer from an earlier call is never replaced.
    if (buffer != nullptr) {
        SetErrorText("the buffer must be empty");
        return false;
    }
    PxMemFile memory;
    memory.Open();
    if (!Encode(&memory, formatId))
        return false;
    // On success the caller owns the bytes and releases them with FreeEncodedBuffer, which calls
    // free. On failure the buffer stays null and the size is left untouched.
    buffer = memory.GetData(true);
    size = memory.Size();
    return true;
}

void PxImage::FreeEncodedBuffer(uint8_t* buffer)
{
    free(buffer);
}

bool PxImage::EncodeToFile(FILE* file, uint32_t formatId)
{
    PxIOFile stream(file);
    return Encode(&stream, formatId);
}

bool PxImage::SaveToPath(const wchar_t* path, uint32_t formatId)
{
    // An open failure returns false without setting error text. The file is closed whatever the
    // encode result.
    FILE* file = PxOpenWidePath(path, L"wb");
    if (file == nullptr)
        return false;
    const bool encoded = EncodeToFile(file, formatId);
    fclose(file);
    return encoded;
}

// Each pixel becomes four bytes in red, green, blue, reserved order, with no row padding, so a 3x2
// image gives 24 bytes. With flip, row height-1 is written first.
bool PxImage::WriteRgbaPixels(PxFile* stream, bool flip)
{
    if (CheckEncodeArgs(stream))
        return false;
    const int32_t height = header.biHeight;
    for (int32_t i = 0; i < height; ++i) {
        const int32_t y = flip ? height - 1 - i : i;
        for (int32_t x = 0; x < header.biWidth; ++x) {
            const RGBQUAD c = GetPixelColorUnchecked(x, y, true);
            stream->PutChar(c.rgbRed);
            stream->PutChar(c.rgbGreen);
            stream->PutChar(c.rgbBlue);
            stream->PutChar(c.rgbReserved);
        }
    }
    return true;
}

bool PxImage::EncodeRgbaToMemory(uint8_t*& buffer, int32_t& size, bool flip)
{
    if (buffer != nullptr) {
        SetErrorText("the buffer must be empty");
        return false;
    }
    PxMemFile memory;
    memory.Open();
    if (!WriteRgbaPixels(&memory, flip))
        return false;
    buffer = memory.GetData(true);
    size = memory.Size();
    return true;
}

// Every format takes this path, so it always fails.
bool PxImage::EncodeMultipage(PxFile*, PxImage**, int32_t, uint32_t)
{
    SetErrorText("Multipage Encode, Unsupported operation for this format");
    return false;
}

bool PxImage::EncodeMultipageToFile(FILE* file, PxImage** images, int32_t count, uint32_t formatId)
{
    PxIOFile stream(file);
    return EncodeMultipage(&stream, images, count, formatId);
}

// ---- decoding ------------------------------------------------------------

bool PxImage::Decode(PxFile* stream, uint32_t formatId)
{
    if (stream == nullptr) {
        SetErrorText("null file handler");
        return false;
    }

    // A typed decode never falls back to detection, and the codec's own error text is left in
    // place.
    if (formatId != PXIMAGE_FORMAT_NONE) {
        const PxCodecEntry* codec = FindCodec(formatId);
        if (codec == nullptr) {
            SetErrorText(kUnknownDecodeFormat);
            return false;
        }
        return codec->decode(*this, stream);
    }

    // Detection: every codec in turn from the same place; a failed try leaves
    // neither its error text nor its stream position behind.
    const int32_t start = stream->Tell();
    // Example: BMP fails partway through the stream. The stream seeks back to start and the old
    // text is restored, then JPEG tries from the same byte. The individual codecs' reasons are not
    // kept.
    char errorBefore[sizeof(state.errorText)];
    memcpy(errorBefore, state.errorText, sizeof(errorBefore));
    const PxCodecList codecs = PxBuiltCodecs();
    for (size_t i = 0; i < codecs.count; ++i) {
        if (codecs.entries[i].decode(*this, stream))
            return true;
        stream->Seek(start, 0);
        SetErrorText(errorBefore);
    }
    SetErrorText(kUnknownDecodeFormat);
    return false;
}

bool PxImage::DecodeFromFile(FILE* file, uint32_t formatId)
{
    PxIOFile stream(file);
    return Decode(&stream, formatId);
}

bool PxImage::DecodeFromMemory(const uint8_t* bytes, uint32_t size, uint32_t formatId)
{
    PxMemFile stream = ReadOnlyStream(bytes, size);
    return Decode(&stream, formatId);
}

bool PxImage::LoadFromPath(const wchar_t* path, uint32_t formatId)
{
    // The typed attempt opens its own file. The detection below reopens the path, so it starts
    // from offset 0 whatever the failed attempt read.
    if (FormatIndexFromId(formatId) != 0) {
        FILE* file = PxOpenWidePath(path, L"rb");
        if (file == nullptr)
            return false;
        const bool decoded = DecodeFromFile(file, formatId);
        fclose(file);
        if (decoded)
            return true;
    }

    // The typed decode failed (or there was no type): detect the format, but
    // report the typed decoder's reason when detection fails too.
    char typedError[sizeof(state.errorText)];
    memcpy(typedError, state.errorText, sizeof(typedError));
    // If this reopen fails, the result is false and the typed decoder's error text remains.
    FILE* file = PxOpenWidePath(path, L"rb");
    if (file == nullptr)
        return false;
    const bool detected = DecodeFromFile(file, PXIMAGE_FORMAT_NONE);
    fclose(file);
    // Example: a PNG id on a file that holds no known format reports the PNG decoder's reason, not
    // the unknown-format text.
    if (!detected && formatId != PXIMAGE_FORMAT_NONE)
        SetErrorText(typedError);
    return detected;
}

bool PxImage::ProbeFormat(PxFile* stream, uint32_t formatId)
{
    // The reset keeps an id from an earlier decode from counting. Success needs the decode to set
    // the asked id, so asking for PXIMAGE_FORMAT_NONE can never succeed.
    state.formatId = PXIMAGE_FORMAT_NONE;
    state.cancelRequest = -1;
    return Decode(stream, formatId) && state.formatId != PXIMAGE_FORMAT_NONE && state.formatId == formatId;
}

bool PxImage::ProbeFormatInMemory(const uint8_t* bytes, uint32_t size, uint32_t formatId)
{
    // A null or empty buffer is refused here with its own text, before any stream is built.
    if (bytes == nullptr || size == 0) {
        SetErrorText("invalid or empty buffer");
        return false;
    }
    PxMemFile stream = ReadOnlyStream(bytes, size);
    return ProbeFormat(&stream, formatId);
}
