#include "image/codecs/exif_parser.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "image/codecs/exif_resolution.h"
#include "image/streams/px_file.h"

namespace
{

// Byte sizes of the EXIF value formats 1 to 12.
constexpr uint32_t FormatSizes[13] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};

// A directory graph may link back into itself; this bounds the work one APP1
// block can cause.
constexpr int MaxDirectoriesPerBlock = 64;

constexpr int MaxNesting = 5;

// An APP0 section as libjpeg writes it: JFIF 1.01, densities in dots per
// inch, no thumbnail.
struct JfifHeader {
    static constexpr size_t Size = 18;
    uint8_t bytes[Size] = {0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0x01, 0x01, 0x01};
    JfifHeader(uint16_t xDpi, uint16_t yDpi)
    {
        bytes[12] = static_cast<uint8_t>(xDpi >> 8);
        bytes[13] = static_cast<uint8_t>(xDpi);
        bytes[14] = static_cast<uint8_t>(yDpi >> 8);
        bytes[15] = static_cast<uint8_t>(yDpi);
    }
};

bool isStartOfFrame(int marker)
{
    return (marker >= 0xC0 && marker <= 0xCF) && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

uint16_t bigEndian16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

int32_t clampToInt(double value)
{
    if (!(value > -2147483648.0))
        return value != value ? 0 : INT32_MIN;
    if (value >= 2147483647.0)
        return INT32_MAX;
    return static_cast<int32_t>(value);
}

float unitFactor(int32_t unit, float current)
{
    switch (unit) {
    case 1:
    case 2: return 1.0f;
    case 3: return 0.3937008f;
    case 4: return 0.03937008f;
    case 5: return 0.00003937008f;
    default: return current;
    }
}

void copyText(char* target, size_t capacity, const uint8_t* value, uint32_t byteCount)
{
    size_t n = byteCount < capacity - 1 ? byteCount : capacity - 1;
    size_t i = 0;
    for (; i < n && value[i] != 0; ++i)
        target[i] = static_cast<char>(value[i]);
    target[i] = '\0';
}

} // namespace

PxExifParser::PxExifParser(PxExifData* record) : data(record), ownsData(record == nullptr)
{
    if (ownsData)
        data = new PxExifData();
    errorText[0] = '\0';
    std::memset(sections, 0, sizeof(sections));
}

PxExifParser::~PxExifParser()
{
    for (Section& section : sections)
        FreeSection(section);
    if (ownsData)
        delete data;
}

void PxExifParser::SetError(const char* text)
{
    std::strncpy(errorText, text, sizeof(errorText) - 1);
    errorText[sizeof(errorText) - 1] = '\0';
}

uint16_t PxExifParser::Get16(const uint8_t* p) const
{
    return bigEndian ? bigEndian16(p) : static_cast<uint16_t>(p[1] << 8 | p[0]);
}

uint32_t PxExifParser::Get32(const uint8_t* p) const
{
    if (bigEndian)
        return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
    return uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

// `value` holds at least the format's size in bytes.
double PxExifParser::NumericValue(const uint8_t* value, uint16_t format) const
{
    switch (format) {
    case 1: return value[0];
    case 3: return Get16(value);
    case 4: return Get32(value);
    case 5:
    case 10: {
        auto numerator = static_cast<int32_t>(Get32(value));
        auto denominator = static_cast<int32_t>(Get32(value + 4));
        return denominator == 0 ? 0.0 : static_cast<double>(numerator) / denominator;
    }
    case 6: return static_cast<int8_t>(value[0]);
    case 8: return static_cast<int16_t>(Get16(value));
    case 9: return static_cast<int32_t>(Get32(value));
    case 11: {
        uint32_t bits = Get32(value);
        float f;
        std::memcpy(&f, &bits, sizeof(f));
        return f;
    }
    case 12: {
        uint64_t bits = bigEndian ? uint64_t{Get32(value)} << 32 | Get32(value + 4)
                                  : uint64_t{Get32(value + 4)} << 32 | Get32(value);
        double d;
        std::memcpy(&d, &bits, sizeof(d));
        return d;
    }
    default: return 0.0;
    }
}

bool PxExifParser::ReadSections(PxFile* stream, int flags)
{
    if (stream == nullptr || stream->GetChar() != 0xFF || stream->GetChar() != 0xD8)
        return false;
    while (sectionCount < MaxSections) {
        bool scanReached = false;
        if (!ReadSection(stream, flags, scanReached))
            return false;
        if (scanReached)
            return true;
    }
    SetError("Too many sections in jpg file");
    return false;
}

bool PxExifParser::ReadSection(PxFile* stream, int flags, bool& scanReached)
{
    int marker = 0;
    for (int padding = 0;; ++padding) {
        marker = stream->GetChar();
        if (marker != 0xFF)
            break;
        if (padding >= 6) {
            SetError("too many padding bytes");
            return false;
        }
    }
    int high = stream->GetChar();
    int low = stream->GetChar();
    if (marker < 0 || high < 0 || low < 0) {
        SetError("Premature end of file?");
        return false;
    }
    uint32_t length = static_cast<uint32_t>(high << 8 | low);
    if (length < 2) {
        SetError("invalid marker");
        return false;
    }
    auto* bytes = static_cast<uint8_t*>(std::malloc(length));
    if (bytes == nullptr) {
        SetError("Could not allocate memory");
        return false;
    }
    bytes[0] = static_cast<uint8_t>(high);
    bytes[1] = static_cast<uint8_t>(low);
    if (stream->Read(bytes + 2, 1, length - 2) != length - 2) {
        std::free(bytes);
        SetError("Premature end of file?");
        return false;
    }
    sections[sectionCount++] = Section{bytes, marker, length};

    const uint8_t* content = bytes + 2;
    uint32_t contentLength = length - 2;
    if (isStartOfFrame(marker)) {
        if (length >= 8) {
            data->height = bigEndian16(bytes + 3);
            data->width = bigEndian16(bytes + 5);
            data->isColor = bytes[7] == 3;
        }
        data->process = marker;
        return true;
    }
    switch (marker) {
    case 0xD9: SetError("No image in jpeg!"); return false;
    case 0xDA: scanReached = true; return (flags & KeepImageData) == 0 || ReadImageData(stream);
    case 0xE0: DropLastSection(); return true;
    case 0xE1:
        if ((flags & ReadExifAndComment) && contentLength >= 4 && std::memcmp(content, "Exif", 4) == 0) {
            data->exifFound = ProcessExif(content, contentLength);
        } else {
            DropLastSection();
        }
        return true;
    case 0xFE:
        if ((flags & ReadExifAndComment) && !commentSeen) {
            commentSeen = true;
            CopyComment(content, contentLength);
        } else {
            DropLastSection();
        }
        return true;
    default: return true;
    }
}

// Everything from here to the end of the stream, as one more section.
bool PxExifParser::ReadImageData(PxFile* stream)
{
    if (sectionCount >= MaxSections) {
        SetError("Too many sections in jpg file");
        return false;
    }
    const int32_t position = stream->Tell();
    stream->Seek(0, 2);
    const int32_t end = stream->Tell();
    stream->Seek(position, 0);
    const uint32_t size = end > position ? static_cast<uint32_t>(end - position) : 0;
    auto* bytes = static_cast<uint8_t*>(std::malloc(size > 0 ? size : 1));
    if (bytes == nullptr) {
        SetError("could not allocate data for entire image");
        return false;
    }
    if (stream->Read(bytes, 1, size) != size) {
        std::free(bytes);
        SetError("could not read the rest of the image");
        return false;
    }
    sections[sectionCount++] = Section{bytes, ImageDataMarker, size};
    return true;
}

void PxExifParser::KeepExifAndComment()
{
    Section exif{}, comment{};
    for (int i = 0; i < sectionCount; ++i) {
        Section& section = sections[i];
        if (section.marker == 0xE1 && exif.bytes == nullptr)
            exif = section;
        else if (section.marker == 0xFE && comment.bytes == nullptr)
            comment = section;
        else
            FreeSection(section);
        section = Section{};
    }
    sectionCount = 0;
    if (exif.bytes != nullptr)
        sections[sectionCount++] = exif;
    if (comment.bytes != nullptr)
        sections[sectionCount++] = comment;
}

const uint8_t* PxExifParser::FindMarkerSection(int marker, uint32_t* size) const
{
    for (int i = 0; i + 1 < sectionCount; ++i) {
        if (sections[i].marker == marker) {
            if (size != nullptr)
                *size = sections[i].size;
            return sections[i].bytes;
        }
    }
    return nullptr;
}

bool PxExifParser::WriteSections(PxFile* stream)
{
    const JfifHeader header(300, 300);
    const bool withHeader = sections[0].marker != 0xE1 && sections[0].marker != 0xE0;
    return WriteAll(stream, withHeader ? header.bytes : nullptr);
}

bool PxExifParser::WriteSections(PxFile* stream, uint16_t xDpi, uint16_t yDpi)
{
    const JfifHeader header(xDpi, yDpi);
    return WriteAll(stream, sections[0].marker != 0xE0 ? header.bytes : nullptr);
}

int PxExifParser::SetExifResolution(uint32_t xDpi, uint32_t yDpi)
{
    for (int i = 0; i < sectionCount; ++i) {
        if (sections[i].marker == 0xE1)
            return PxSetExifResolution(sections[i].bytes + 2, sections[i].size - 2, xDpi, yDpi);
    }
    return 0;
}

// Start of image, the JFIF header when there is one, the kept sections.
bool PxExifParser::WriteAll(PxFile* stream, const uint8_t* header)
{
    if (stream == nullptr || FindMarkerSection(0xDA) == nullptr) {
        SetError("Can't write exif : didn't read all");
        return false;
    }
    static const uint8_t startOfImage[] = {0xFF, 0xD8};
    bool written = stream->Write(startOfImage, 1, 2) == 2;
    if (header != nullptr)
        written = written && stream->Write(header, 1, JfifHeader::Size) == JfifHeader::Size;
    for (int i = 0; i + 1 < sectionCount; ++i) {
        const uint8_t marker[] = {0xFF, static_cast<uint8_t>(sections[i].marker)};
        written = written && stream->Write(marker, 1, 2) == 2;
        written = written && stream->Write(sections[i].bytes, 1, sections[i].size) == sections[i].size;
    }
    const Section& data = sections[sectionCount - 1];
    written = written && stream->Write(data.bytes, 1, data.size) == data.size;
    if (!written)
        SetError("Can't write exif : write failed");
    return written;
}

void PxExifParser::DropLastSection()
{
    FreeSection(sections[--sectionCount]);
}

// The record's thumbnail points into an APP1 section: it goes with it.
void PxExifParser::FreeSection(Section& section)
{
    const auto at = reinterpret_cast<uintptr_t>(data->thumbnail);
    const auto start = reinterpret_cast<uintptr_t>(section.bytes);
    if (section.bytes != nullptr && at >= start && at - start < section.size) {
        data->thumbnail = nullptr;
        data->thumbnailSize = 0;
    }
    std::free(section.bytes);
    section = Section{};
}

void PxExifParser::CopyComment(const uint8_t* text, uint32_t length)
{
    char* out = data->comment;
    const size_t capacity = sizeof(data->comment) - 1;
    size_t n = 0;
    for (uint32_t i = 0; i < length && n < capacity; ++i) {
        uint8_t c = text[i];
        if (c == '\r' && i + 1 < length && text[i + 1] == '\n')
            continue;
        bool keep = (c >= 0x20 && c < 0x7F) || c == '\n' || c == '\t';
        out[n++] = keep ? static_cast<char>(c) : '?';
    }
    out[n] = '\0';
}

bool PxExifParser::ProcessExif(const uint8_t* content, uint32_t length)
{
    data->flashUsed = 0;
    data->comment[0] = '\0';
    largestImageDimension = 0;
    if (length < 6 || std::memcmp(content, "Exif\0\0", 6) != 0) {
        SetError("Incorrect Exif header");
        return false;
    }
    if (length < 14) {
        SetError("Invalid Exif alignment marker.");
        return false;
    }
    if (content[6] == 'I' && content[7] == 'I') {
        bigEndian = false;
    } else if (content[6] == 'M' && content[7] == 'M') {
        bigEndian = true;
    } else {
        SetError("Invalid Exif alignment marker.");
        return false;
    }
    if (Get16(content + 8) != 42) {
        SetError("Invalid Exif start (1)");
        return false;
    }
    tiff = content + 6;
    tiffLength = length - 6;
    thumbnailOffset = thumbnailLength = 0;
    directoriesLeft = MaxDirectoriesPerBlock;

    if (!ProcessDirectory(8, 0))
        return false;
    uint32_t firstOffset = Get32(content + 10);
    if (firstOffset > 8 && !ProcessDirectory(firstOffset, 0))
        return false;

    if (data->focalPlaneXResolution != 0) {
        data->sensorWidth =
            static_cast<float>(largestImageDimension) * data->focalPlaneUnitFactor / data->focalPlaneXResolution;
    }
    return true;
}

bool PxExifParser::ProcessDirectory(uint32_t offset, int nesting)
{
    if (nesting >= MaxNesting) {
        SetError("Maximum directory nesting exceeded (corrupt exif header)");
        return false;
    }
    if (--directoriesLeft < 0) {
        SetError("Too many directories in EXIF");
        return false;
    }
    if (offset > tiffLength || tiffLength - offset < 2) {
        SetError("Illegally sized directory");
        return false;
    }
    const uint8_t* directory = tiff + offset;
    uint32_t entries = Get16(directory);
    if (2 + 12 * entries > tiffLength - offset) {
        SetError("Illegally sized directory");
        return false;
    }

    for (uint32_t i = 0; i < entries; ++i) {
        const uint8_t* entry = directory + 2 + 12 * i;
        uint16_t tag = Get16(entry);
        uint16_t format = Get16(entry + 2);
        uint32_t components = Get32(entry + 4);
        if (format < 1 || format > 12) {
            SetError("Illegal format code in EXIF dir");
            return false;
        }
        uint64_t byteCount = uint64_t{components} * FormatSizes[format];
        const uint8_t* value = entry + 8;
        if (byteCount > 4) {
            uint32_t valueOffset = Get32(entry + 8);
            if (uint64_t{valueOffset} + byteCount > tiffLength) {
                SetError("Illegal pointer offset value in EXIF.");
                return false;
            }
            value = tiff + valueOffset;
        }
        ProcessTag(tag, format, static_cast<uint32_t>(byteCount), value);

        if (tag == 0x8769 || tag == 0xA005) {
            uint32_t subdirectory = Get32(value);
            if (subdirectory > 8) {
                if (subdirectory >= tiffLength) {
                    SetError("Illegal subdirectory link");
                    return false;
                }
                if (!ProcessDirectory(subdirectory, nesting + 1))
                    return false;
            }
        }
    }

    // The link to the next directory is a 32-bit offset.
    uint32_t linkAt = offset + 2 + 12 * entries;
    if (tiffLength - linkAt >= 4) {
        uint32_t next = Get32(tiff + linkAt);
        if (next != 0) {
            if (next >= tiffLength) {
                SetError("Illegal subdirectory link");
                return false;
            }
            if (!ProcessDirectory(next, nesting + 1))
                return false;
        }
    }

    if (thumbnailOffset != 0 && thumbnailLength != 0 && uint64_t{thumbnailOffset} + thumbnailLength <= tiffLength) {
        data->thumbnail = tiff + thumbnailOffset;
        data->thumbnailSize = thumbnailLength;
    }
    return true;
}

void PxExifParser::ProcessTag(uint16_t tag, uint16_t format, uint32_t byteCount, const uint8_t* value)
{
    double number = byteCount >= FormatSizes[format] ? NumericValue(value, format) : 0.0;
    auto asFloat = static_cast<float>(number);
    switch (tag) {
    case 0x9000: copyText(data->version, sizeof(data->version), value, byteCount); break;
    case 0x10F: copyText(data->cameraMake, sizeof(data->cameraMake), value, byteCount); break;
    case 0x110: copyText(data->cameraModel, sizeof(data->cameraModel), value, byteCount); break;
    case 0x9003: copyText(data->dateTime, sizeof(data->dateTime), value, byteCount); break;
    case 0x9286: CopyUserComment(value, byteCount); break;
    case 0x112: {
        int32_t orientation = clampToInt(number);
        if (orientation < 1 || orientation > 8) {
            SetError("Undefined rotation value");
            orientation = 0;
        }
        data->orientation = orientation;
        break;
    }
    case 0x9209: data->flashUsed = (clampToInt(number) & 7) != 0; break;
    case 0x920A: data->focalLength = asFloat; break;
    case 0x829A: data->exposureTime = asFloat; break;
    case 0x9201:
        if (data->exposureTime == 0)
            data->exposureTime = static_cast<float>(1.0 / std::pow(2.0, number));
        break;
    case 0x829D: data->apertureFNumber = asFloat; break;
    case 0x9202:
    case 0x9205:
        if (data->apertureFNumber == 0)
            data->apertureFNumber = static_cast<float>(std::pow(2.0, number / 2));
        break;
    case 0x9206: data->subjectDistance = asFloat; break;
    case 0x9204: data->exposureBias = asFloat; break;
    case 0x9208: data->lightSource = clampToInt(number); break;
    case 0x9207: data->meteringMode = clampToInt(number); break;
    case 0x8822: data->exposureProgram = clampToInt(number); break;
    case 0x8827: {
        int32_t iso = clampToInt(number);
        data->isoEquivalent = iso < 50 ? clampToInt(number * 200) : iso;
        break;
    }
    case 0x9102: data->compressionLevel = clampToInt(number); break;
    case 0x9203: data->brightness = asFloat; break;
    case 0xA002:
    case 0xA003: {
        int32_t dimension = clampToInt(number);
        if (dimension > largestImageDimension)
            largestImageDimension = dimension;
        break;
    }
    case 0xA20E: data->focalPlaneXResolution = asFloat; break;
    case 0xA20F: data->focalPlaneYResolution = asFloat; break;
    case 0xA210: data->focalPlaneUnitFactor = unitFactor(clampToInt(number), data->focalPlaneUnitFactor); break;
    case 0x11A: data->xResolution = asFloat; break;
    case 0x11B: data->yResolution = asFloat; break;
    case 0x128: data->resolutionUnitFactor = unitFactor(clampToInt(number), data->resolutionUnitFactor); break;
    case 0x201: thumbnailOffset = static_cast<uint32_t>(clampToInt(number)); break;
    case 0x202: thumbnailLength = static_cast<uint32_t>(clampToInt(number)); break;
    default: break;
    }
}

void PxExifParser::CopyUserComment(const uint8_t* value, uint32_t byteCount)
{
    while (byteCount > 0 && value[byteCount - 1] == ' ')
        --byteCount;
    const size_t limit = 199;
    if (byteCount >= 5 && std::memcmp(value, "ASCII", 5) == 0) {
        for (uint32_t a = 5; a < 10 && a < byteCount; ++a) {
            if (value[a] != 0 && value[a] != ' ') {
                copyText(data->comment, limit + 1, value + a, byteCount - a);
                return;
            }
        }
        return;
    }
    copyText(data->comment, limit + 1, value, byteCount);
}
