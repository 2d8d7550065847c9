/*
 * Reads a JPEG stream section by section up to the start of scan. Each section's bytes go into the
 * fixed sections table, and a PxExifData record is filled from the frame header, the EXIF APP1
 * block and the first comment. The kept sections can then be written back with a JFIF header.
 * ReadSections must come first, and the write calls need the scan section followed by one more
 * entry, which ReadImageData adds under KeepImageData. ProcessExif passes the parser to
 * block.Walk, and its Entry and DirectoryDone fill the record. The record is either the caller's
 * or owned; its thumbnail pointer aims into an APP1 section and is cleared when that section is
 * freed.
 */
#include "image/codecs/exif_parser.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "image/codecs/exif_resolution.h"
#include "image/streams/px_file.h"

namespace
{

// An APP0 section as libjpeg writes it: JFIF 1.01, densities in dots per
// inch, no thumbnail.
struct JfifHeader {
    // Two marker bytes plus the 16 bytes that the length field counts. Bytes 12 to 15 are the two
    // densities, and the zero bytes after them give a thumbnail of no pixels.
    static constexpr size_t Size = 18;
    uint8_t bytes[Size] = {0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0x01, 0x01, 0x01};
    JfifHeader(uint16_t xDpi, uint16_t yDpi)
    {
        // Big-endian: 300 is written as 0x01, 0x2C.
        bytes[12] = static_cast<uint8_t>(xDpi >> 8);
        bytes[13] = static_cast<uint8_t>(xDpi);
        bytes[14] = static_cast<uint8_t>(yDpi >> 8);
        bytes[15] = static_cast<uint8_t>(yDpi);
    }
};

bool isStartOfFrame(int marker)
{
    // The range holds every frame header except the three codes excluded here.
    return (marker >= 0xC0 && marker <= 0xCF) && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

uint16_t bigEndian16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

const char* faultText(PxExifFault fault)
{
    switch (fault) {
    case PxExifFault::None: return "";
    case PxExifFault::Header: return "Incorrect Exif header";
    case PxExifFault::Alignment: return "Invalid Exif alignment marker.";
    case PxExifFault::Start: return "Invalid Exif start (1)";
    case PxExifFault::Nesting: return "Maximum directory nesting exceeded (corrupt exif header)";
    case PxExifFault::TooManyDirectories: return "Too many directories in EXIF";
    case PxExifFault::DirectorySize: return "Illegally sized directory";
    case PxExifFault::Format: return "Illegal format code in EXIF dir";
    case PxExifFault::ValueOffset: return "Illegal pointer offset value in EXIF.";
    case PxExifFault::Link: return "Illegal subdirectory link";
    }
    return "";
}

// The negated test also catches NaN, since every comparison with NaN is false; NaN gives 0. Other
// values truncate toward zero, so -3.7 gives -3.
int32_t clampToInt(double value)
{
    if (!(value > -2147483648.0))
        return value != value ? 0 : INT32_MIN;
    if (value >= 2147483647.0)
        return INT32_MAX;
    return static_cast<int32_t>(value);
}

// Resolution units: the factor the record holds (inches per unit, so that
// the value over it is per inch), and the units per inch as a fraction.
struct ResolutionUnit {
    int32_t code;
    float factor;
    double perInchNumerator, perInchDenominator;
};
// With 2.54 centimetres to the inch, a centimetre is 0.3937008 inches, and per-centimetre values
// scale to per-inch values by 254/100.
constexpr ResolutionUnit ResolutionUnits[] = {
    {1, 1.0f, 1, 1}, // no unit
    {2, 1.0f, 1, 1}, // inch
    {3, 0.3937008f, 254, 100}, {4, 0.03937008f, 254, 10}, {5, 0.00003937008f, 25400, 1},
};

// An unknown unit code keeps the factor the record already has.
float unitFactor(int32_t unit, float current)
{
    for (const ResolutionUnit& u : ResolutionUnits) {
        if (u.code == unit)
            return u.factor;
    }
    return current;
}

void copyText(char* target, size_t capacity, const uint8_t* value, uint32_t byteCount)
{
    // capacity must be at least 1. A 4-byte value in the 5-byte version field copies all 4 and
    // puts the terminator at index 4; a NUL in the value ends the copy early.
    size_t n = byteCount < capacity - 1 ? byteCount : capacity - 1;
    size_t i = 0;
    for (; i < n && value[i] != 0; ++i)
        target[i] = static_cast<char>(value[i]);
    target[i] = '\0';
}

} // namespace

// A metric value times the units per inch, not over the float factor: 50
// per centimetre over 0.3937008f is 126.99999, where it is 127 dpi exactly.
// v x 254 + 50 is exact in a double (a float's 24 bits times 8), and its
// quotient by 100 rounds to a whole number only when it is one, so the floor
// is that of v x 2.54 + 0.5 itself.
double PxExifDotsPerInch(float resolution, float factor)
{
    // No unit and inch both have factor 1 and pass unchanged.
    if (factor == 1.0f)
        return resolution;
    for (const ResolutionUnit& u : ResolutionUnits) {
        // Exact float comparison finds the row because unitFactor stores factors taken from this
        // same table. 20 per millimetre gives (20 × 254 + 5) / 10 = 508.5, which floors to 508.
        if (u.factor == factor) {
            const double scaled = double{resolution} * u.perInchNumerator + u.perInchDenominator / 2;
            return std::floor(scaled / u.perInchDenominator);
        }
    }
    // Any factor outside the table, such as the zero of a new record, gives 0.
    return 0.0;
}

// A null record makes the parser own a value-initialised one. A caller's record is used as it is,
// without being cleared.
PxExifParser::PxExifParser(PxExifData* record) : data(record), ownsData(record == nullptr)
{
    if (ownsData)
        data = new PxExifData();
    errorText[0] = '\0';
    std::memset(sections, 0, sizeof(sections));
}

PxExifParser::~PxExifParser()
{
    // Sections are freed before the record is deleted, because FreeSection reads the record's
    // thumbnail.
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

bool PxExifParser::ReadSections(PxFile* stream, int flags)
{
    // The stream must start with the start-of-image bytes; the || stops reading at the first
    // mismatch.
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
    // The loop skips 0xFF bytes and takes the first other byte as the marker code. At most six
    // 0xFF bytes are accepted; a seventh is refused.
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
    // GetChar returns a negative value at the end of the stream.
    if (marker < 0 || high < 0 || low < 0) {
        SetError("Premature end of file?");
        return false;
    }
    // The length counts its own two bytes, so a section holds `length` bytes starting with the
    // length field, and values below 2 are invalid.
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
    // Every section is stored before it is examined; the cases that do not want it remove it again
    // with DropLastSection.
    sections[sectionCount++] = Section{bytes, marker, length};

    const uint8_t* content = bytes + 2;
    uint32_t contentLength = length - 2;
    if (isStartOfFrame(marker)) {
        // The frame header has precision at byte 2, height at 3–4, width at 5–6 and the component
        // count at 7; a length of 8 makes byte 7 readable. Three components count as colour.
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
    // Without KeepImageData, the scan section is the last entry and nothing follows it.
    case 0xDA: scanReached = true; return (flags & KeepImageData) == 0 || ReadImageData(stream);
    // APP0 is never kept; the writers supply their own JFIF header.
    case 0xE0: DropLastSection(); return true;
    case 0xE1:
        if ((flags & ReadExifAndComment) && contentLength >= 4 && std::memcmp(content, "Exif", 4) == 0) {
            // The APP1 section is kept even when its EXIF block fails to parse; only exifFound
            // shows the result.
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
    // Other sections are kept as they are.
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
    // Seeks to the end and back to measure what is left. Origins 2 and 0 are the end and the
    // start, as in fseek.
    stream->Seek(0, 2);
    const int32_t end = stream->Tell();
    stream->Seek(position, 0);
    const uint32_t size = end > position ? static_cast<uint32_t>(end - position) : 0;
    // At least one byte is allocated, so an empty remainder still gives a non-null entry.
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
    // Stored as the last entry, after the scan section.
    sections[sectionCount++] = Section{bytes, ImageDataMarker, size};
    return true;
}

void PxExifParser::KeepExifAndComment()
{
    Section exif{}, comment{};
    // Keeps the first APP1 and the first comment, frees all else, and compacts the table to at
    // most those two, APP1 first.
    for (int i = 0; i < sectionCount; ++i) {
        Section& section = sections[i];
        if (section.marker == 0xE1 && exif.bytes == nullptr)
            exif = section;
        else if (section.marker == 0xFE && comment.bytes == nullptr)
            comment = section;
        else
            FreeSection(section);
        // Clearing the slot keeps the moved pointer from being freed twice by a later FreeSection.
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
    // The last entry is skipped. After a read without KeepImageData, the scan section is last, so
    // looking up 0xDA gives null and WriteAll refuses to write.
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
    // Writes a 300 dpi JFIF header unless the first kept section is already APP1 or APP0.
    const bool withHeader = sections[0].marker != 0xE1 && sections[0].marker != 0xE0;
    return WriteAll(stream, withHeader ? header.bytes : nullptr);
}

bool PxExifParser::WriteSections(PxFile* stream, uint16_t xDpi, uint16_t yDpi)
{
    const JfifHeader header(xDpi, yDpi);
    // With explicit densities the header is written even ahead of APP1; only an APP0 first entry
    // suppresses it.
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
    // Each entry except the last is written as 0xFF, its marker code, then its stored bytes, which
    // begin with the length field. Once one write fails, the && chain skips all later writes.
    for (int i = 0; i + 1 < sectionCount; ++i) {
        const uint8_t marker[] = {0xFF, static_cast<uint8_t>(sections[i].marker)};
        written = written && stream->Write(marker, 1, 2) == 2;
        written = written && stream->Write(sections[i].bytes, 1, sections[i].size) == sections[i].size;
    }
    const Section& data = sections[sectionCount - 1];
    // The last entry is the image data. It follows the scan header directly, so it is written raw
    // with no marker.
    written = written && stream->Write(data.bytes, 1, data.size) == data.size;
    if (!written)
        SetError("Can't write exif : write failed");
    return written;
}

void PxExifParser::DropLastSection()
{
    // Only called right after a section was added, so sectionCount is at least 1.
    FreeSection(sections[--sectionCount]);
}

// The record's thumbnail points into an APP1 section: it goes with it.
void PxExifParser::FreeSection(Section& section)
{
    const auto at = reinterpret_cast<uintptr_t>(data->thumbnail);
    const auto start = reinterpret_cast<uintptr_t>(section.bytes);
    // The test is done on integers, so a null thumbnail or one in another buffer simply fails it.
    // The thumbnail is cleared only when it lies in [start, start + size).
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
    // Up to 999 characters. A CR before an LF is dropped, and other bytes outside printable ASCII
    // become '?', so "a\r\nb\x01" gives "a\nb?" and a lone CR gives '?'.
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
    // Only these fields are reset for each EXIF block; the rest of the record keeps earlier
    // values.
    data->flashUsed = 0;
    data->comment[0] = '\0';
    largestImageDimension = 0;
    thumbnailOffset = thumbnailLength = 0;
    PxExifFault fault = block.Open(content, length);
    if (fault == PxExifFault::None)
        fault = block.Walk(*this);
    if (fault != PxExifFault::None) {
        SetError(faultText(fault));
        return false;
    }
    if (data->focalPlaneXResolution != 0) {
        // The largest pixel dimension over the focal-plane resolution gives sensor units, which
        // the unit factor turns into inches: 3000 × 0.3937008 / 1000 ≈ 1.18.
        data->sensorWidth =
            static_cast<float>(largestImageDimension) * data->focalPlaneUnitFactor / data->focalPlaneXResolution;
    }
    return true;
}

// Each directory, once its entries and the directories it links to are read,
// sets the thumbnail that the offset and length read so far name.
void PxExifParser::DirectoryDone()
{
    // Uses the last offset and length read so far. The 64-bit sum cannot wrap, and the thumbnail
    // must end inside the block the offset counts from.
    if (thumbnailOffset != 0 && thumbnailLength != 0 && uint64_t{thumbnailOffset} + thumbnailLength <= block.Length()) {
        data->thumbnail = block.Tiff() + thumbnailOffset;
        data->thumbnailSize = thumbnailLength;
    }
}

void PxExifParser::Entry(const PxExifEntry& entry)
{
    const uint8_t* value = entry.value;
    const uint32_t byteCount = entry.byteCount;
    // The value is read as a number only when byteCount covers one element of its format;
    // otherwise it is 0. Text tags use the raw bytes instead.
    const double number = byteCount >= PxExifBlock::FormatSize(entry.format) ? block.Number(value, entry.format) : 0.0;
    const auto asFloat = static_cast<float>(number);
    // The resolution is the picture's: IFD1 states the thumbnail's.
    const bool picture = entry.image == 0;
    switch (entry.tag) {
    case 0x9000: copyText(data->version, sizeof(data->version), value, byteCount); break;
    case 0x10F: copyText(data->cameraMake, sizeof(data->cameraMake), value, byteCount); break;
    case 0x110: copyText(data->cameraModel, sizeof(data->cameraModel), value, byteCount); break;
    case 0x9003: copyText(data->dateTime, sizeof(data->dateTime), value, byteCount); break;
    case 0x9286: CopyUserComment(value, byteCount); break;
    case 0x112: {
        int32_t orientation = clampToInt(number);
        // A value outside 1..8 stores 0 and sets the error text, but the block still succeeds.
        if (orientation < 1 || orientation > 8) {
            SetError("Undefined rotation value");
            orientation = 0;
        }
        data->orientation = orientation;
        break;
    }
    // Any of the low three bits set counts as flash used.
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
        // Values below 50 are multiplied by 200, so 2 becomes 400.
        data->isoEquivalent = iso < 50 ? clampToInt(number * 200) : iso;
        break;
    }
    case 0x9102: data->compressionLevel = clampToInt(number); break;
    case 0x9203: data->brightness = asFloat; break;
    case 0xA002:
    case 0xA003: {
        int32_t dimension = clampToInt(number);
        // The larger of the two dimension tags is kept for the sensor-width estimate.
        if (dimension > largestImageDimension)
            largestImageDimension = dimension;
        break;
    }
    case 0xA20E: data->focalPlaneXResolution = asFloat; break;
    case 0xA20F: data->focalPlaneYResolution = asFloat; break;
    case 0xA210: data->focalPlaneUnitFactor = unitFactor(clampToInt(number), data->focalPlaneUnitFactor); break;
    case 0x11A:
        if (picture)
            data->xResolution = asFloat;
        break;
    case 0x11B:
        if (picture)
            data->yResolution = asFloat;
        break;
    case 0x128:
        if (picture)
            data->resolutionUnitFactor = unitFactor(clampToInt(number), data->resolutionUnitFactor);
        break;
    // A negative value clamps, then becomes a large unsigned offset that DirectoryDone's bounds
    // check rejects.
    case 0x201: thumbnailOffset = static_cast<uint32_t>(clampToInt(number)); break;
    case 0x202: thumbnailLength = static_cast<uint32_t>(clampToInt(number)); break;
    default: break;
    }
}

void PxExifParser::CopyUserComment(const uint8_t* value, uint32_t byteCount)
{
    // Trailing spaces are trimmed, and at most 199 characters are kept.
    while (byteCount > 0 && value[byteCount - 1] == ' ')
        --byteCount;
    const size_t limit = 199;
    if (byteCount >= 5 && std::memcmp(value, "ASCII", 5) == 0) {
        // After an "ASCII" prefix, the text starts at the first byte among 5..9 that is neither
        // NUL nor space, so "ASCII\0\0\0Hi" gives "Hi". If there is no such byte, the comment is
        // left unchanged.
        for (uint32_t a = 5; a < 10 && a < byteCount; ++a) {
            if (value[a] != 0 && value[a] != ' ') {
                copyText(data->comment, limit + 1, value + a, byteCount - a);
                return;
            }
        }
        return;
    }
    // Any other value, prefix included, is copied as text up to its first NUL.
    copyText(data->comment, limit + 1, value, byteCount);
}
