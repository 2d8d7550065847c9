#include "image/codecs/exif_resolution.h"

#include <cstring>

namespace
{

// Byte sizes of the EXIF value formats 1 to 12 (as the reader has them).
constexpr uint32_t FormatSizes[13] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
// The reader's limits: nesting depth, and directories per block.
constexpr int MaxNesting = 5;
constexpr int MaxDirectories = 64;

constexpr uint16_t XResolutionTag = 0x11A;
constexpr uint16_t YResolutionTag = 0x11B;
constexpr uint16_t ResolutionUnitTag = 0x128;
constexpr uint32_t UnitInch = 2;

class ResolutionWriter
{
public:
    ResolutionWriter(uint8_t* tiff, uint32_t length, bool bigEndian, uint32_t xDpi, uint32_t yDpi)
        : tiff(tiff), length(length), bigEndian(bigEndian), xDpi(xDpi), yDpi(yDpi)
    {
    }

    // The directory at 8, then the one the header names when that lies past
    // 8, as the reader takes them.
    int Run()
    {
        if (Directory(8, 0)) {
            const uint32_t first = Get32(tiff + 4);
            if (first > 8)
                Directory(first, 0);
        }
        return rewritten;
    }

private:
    uint16_t Get16(const uint8_t* p) const
    {
        return bigEndian ? static_cast<uint16_t>(p[0] << 8 | p[1]) : static_cast<uint16_t>(p[1] << 8 | p[0]);
    }
    uint32_t Get32(const uint8_t* p) const
    {
        if (bigEndian)
            return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
        return uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
    }
    void Put16(uint8_t* p, uint32_t v) const
    {
        const uint8_t bytes[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
        p[0] = bigEndian ? bytes[1] : bytes[0];
        p[1] = bigEndian ? bytes[0] : bytes[1];
    }
    void Put32(uint8_t* p, uint32_t v) const
    {
        for (int i = 0; i < 4; ++i) {
            const auto byte = static_cast<uint8_t>(v >> (8 * i));
            p[bigEndian ? 3 - i : i] = byte;
        }
    }
    void Put64(uint8_t* p, uint64_t v) const
    {
        Put32(p + (bigEndian ? 4 : 0), static_cast<uint32_t>(v));
        Put32(p + (bigEndian ? 0 : 4), static_cast<uint32_t>(v >> 32));
    }

    // The first component of a value, as the reader reads it back: false
    // when the format cannot hold the number.
    bool PutNumber(uint8_t* value, uint16_t format, uint32_t number) const
    {
        switch (format) {
        case 1: // unsigned byte
        case 6: // signed byte
            if (number > (format == 1 ? 0xFFu : 0x7Fu))
                return false;
            value[0] = static_cast<uint8_t>(number);
            return true;
        case 3: // unsigned short
        case 8: // signed short
            if (number > (format == 3 ? 0xFFFFu : 0x7FFFu))
                return false;
            Put16(value, number);
            return true;
        case 4:  // unsigned long
        case 9:  // signed long
        case 5:  // unsigned rational: number / 1
        case 10: // signed rational
            if (number > 0x7FFFFFFFu && format != 4)
                return false;
            Put32(value, number);
            if (format == 5 || format == 10)
                Put32(value + 4, 1);
            return true;
        case 11: {
            const auto f = static_cast<float>(number);
            uint32_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            Put32(value, bits);
            return true;
        }
        case 12: {
            const auto d = static_cast<double>(number);
            uint64_t bits;
            std::memcpy(&bits, &d, sizeof bits);
            Put64(value, bits);
            return true;
        }
        default: return false; // text and undefined: the reader takes them as 0
        }
    }

    void Tag(uint16_t tag, uint16_t format, uint64_t byteCount, uint8_t* value)
    {
        if (byteCount < FormatSizes[format])
            return; // the reader takes such a value as 0
        uint32_t number = 0;
        switch (tag) {
        case XResolutionTag: number = xDpi; break;
        case YResolutionTag: number = yDpi; break;
        case ResolutionUnitTag: number = UnitInch; break;
        default: return;
        }
        if (PutNumber(value, format, number))
            ++rewritten;
    }

    // False where the reader stops the whole block.
    bool Directory(uint32_t offset, int nesting)
    {
        if (nesting >= MaxNesting || --directoriesLeft < 0)
            return false;
        if (offset > length || length - offset < 2)
            return false;
        uint8_t* directory = tiff + offset;
        const uint32_t entries = Get16(directory);
        if (2 + 12 * entries > length - offset)
            return false;
        for (uint32_t i = 0; i < entries; ++i) {
            uint8_t* entry = directory + 2 + 12 * i;
            const uint16_t tag = Get16(entry);
            const uint16_t format = Get16(entry + 2);
            if (format < 1 || format > 12)
                return false;
            const uint64_t byteCount = uint64_t{Get32(entry + 4)} * FormatSizes[format];
            uint8_t* value = entry + 8;
            if (byteCount > 4) {
                const uint32_t valueOffset = Get32(entry + 8);
                if (uint64_t{valueOffset} + byteCount > length)
                    return false;
                value = tiff + valueOffset;
            }
            Tag(tag, format, byteCount, value);
            if (tag == 0x8769 || tag == 0xA005) { // EXIF and interoperability directories
                const uint32_t subdirectory = Get32(value);
                if (subdirectory > 8 && (subdirectory >= length || !Directory(subdirectory, nesting + 1)))
                    return false;
            }
        }
        const uint32_t linkAt = offset + 2 + 12 * entries;
        if (length - linkAt >= 4) {
            const uint32_t next = Get32(tiff + linkAt);
            if (next != 0 && (next >= length || !Directory(next, nesting + 1)))
                return false;
        }
        return true;
    }

    uint8_t* tiff;
    uint32_t length;
    bool bigEndian;
    uint32_t xDpi, yDpi;
    int directoriesLeft = MaxDirectories;
    int rewritten = 0;
};

} // namespace

int PxSetExifResolution(uint8_t* content, uint32_t length, uint32_t xDpi, uint32_t yDpi)
{
    if (content == nullptr || length < 14 || std::memcmp(content, "Exif\0\0", 6) != 0)
        return 0;
    bool bigEndian = false;
    if (content[6] == 'M' && content[7] == 'M')
        bigEndian = true;
    else if (content[6] != 'I' || content[7] != 'I')
        return 0;
    ResolutionWriter writer(content + 6, length - 6, bigEndian, xDpi, yDpi);
    const uint8_t* magic = content + 8;
    if ((bigEndian ? (magic[0] << 8 | magic[1]) : (magic[1] << 8 | magic[0])) != 42)
        return 0;
    return writer.Run();
}
