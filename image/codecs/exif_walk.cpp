#include "image/codecs/exif_walk.h"

#include <cstring>

namespace
{

// Byte sizes of the EXIF value formats 1 to 12.
constexpr uint32_t FormatSizes[13] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};

constexpr int MaxNesting = 5;
// A directory graph may link back into itself; this bounds the work one
// block can cause.
constexpr int MaxDirectoriesPerBlock = 64;

// "Exif", two zero bytes, then the TIFF header: byte order, 42, the offset
// of the first directory.
constexpr uint32_t TiffStart = 6;
constexpr uint32_t TiffHeaderSize = 8;

} // namespace

uint32_t PxExifBlock::FormatSize(uint16_t format)
{
    return format < 13 ? FormatSizes[format] : 0;
}

uint16_t PxExifBlock::Get16(const uint8_t* p) const
{
    return bigEndian ? static_cast<uint16_t>(p[0] << 8 | p[1]) : static_cast<uint16_t>(p[1] << 8 | p[0]);
}

uint32_t PxExifBlock::Get32(const uint8_t* p) const
{
    if (bigEndian)
        return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
    return uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

double PxExifBlock::Number(const uint8_t* value, uint16_t format) const
{
    switch (format) {
    case 1: return value[0];
    case 3: return Get16(value);
    case 4: return Get32(value);
    case 5: { // unsigned rational
        const uint32_t denominator = Get32(value + 4);
        return denominator == 0 ? 0.0 : static_cast<double>(Get32(value)) / denominator;
    }
    case 10: { // signed rational
        const auto denominator = static_cast<int32_t>(Get32(value + 4));
        return denominator == 0 ? 0.0 : static_cast<double>(static_cast<int32_t>(Get32(value))) / denominator;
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

PxExifFault PxExifBlock::Open(const uint8_t* content, uint32_t size)
{
    tiff = nullptr;
    length = 0;
    if (content == nullptr || size < TiffStart || std::memcmp(content, "Exif\0\0", TiffStart) != 0)
        return PxExifFault::Header;
    if (size < TiffStart + TiffHeaderSize)
        return PxExifFault::Alignment;
    const uint8_t* header = content + TiffStart;
    if (header[0] == 'I' && header[1] == 'I')
        bigEndian = false;
    else if (header[0] == 'M' && header[1] == 'M')
        bigEndian = true;
    else
        return PxExifFault::Alignment;
    if (Get16(header + 2) != 42)
        return PxExifFault::Start;
    tiff = header;
    length = size - TiffStart;
    return PxExifFault::None;
}

PxExifFault PxExifBlock::Walk(PxExifVisitor& visitor)
{
    if (tiff == nullptr)
        return PxExifFault::Header;
    directoriesLeft = MaxDirectoriesPerBlock;
    // IFD0 is where the header says; an offset that would put it inside the
    // header itself is taken as 8, right after it.
    const uint32_t first = Get32(tiff + 4);
    ifd0At = first > TiffHeaderSize ? first : TiffHeaderSize;
    return Directory(ifd0At, 0, 0, visitor);
}

PxExifFault PxExifBlock::Directory(uint32_t offset, int nesting, uint32_t image, PxExifVisitor& visitor)
{
    if (nesting >= MaxNesting)
        return PxExifFault::Nesting;
    if (--directoriesLeft < 0)
        return PxExifFault::TooManyDirectories;
    if (offset > length || length - offset < 2)
        return PxExifFault::DirectorySize;
    const uint8_t* directory = tiff + offset;
    const uint32_t entries = Get16(directory);
    if (2 + 12 * entries > length - offset)
        return PxExifFault::DirectorySize;

    for (uint32_t i = 0; i < entries; ++i) {
        const uint8_t* entry = directory + 2 + 12 * i;
        const uint16_t tag = Get16(entry);
        const uint16_t format = Get16(entry + 2);
        if (format < 1 || format > 12)
            return PxExifFault::Format;
        const uint64_t byteCount = uint64_t{Get32(entry + 4)} * FormatSizes[format];
        auto valueAt = static_cast<uint32_t>(entry + 8 - tiff);
        if (byteCount > 4) {
            valueAt = Get32(entry + 8);
            if (uint64_t{valueAt} + byteCount > length)
                return PxExifFault::ValueOffset;
        }
        const uint8_t* value = tiff + valueAt;
        visitor.Entry(PxExifEntry{tag, format, static_cast<uint32_t>(byteCount), value, valueAt, image});

        // Offset 8, right after the TIFF header, is as good a place for a
        // sub-directory as any when IFD0 lies further on. A link back to
        // IFD0 is no sub-directory: walking it would go round until a limit
        // and refuse the whole block.
        if (tag == ExifDirectoryTag || tag == InteroperabilityDirectoryTag) {
            const uint32_t subdirectory = Get32(value);
            if (subdirectory >= TiffHeaderSize && subdirectory != ifd0At) {
                if (subdirectory >= length)
                    return PxExifFault::Link;
                const PxExifFault fault = Directory(subdirectory, nesting + 1, image, visitor);
                if (fault != PxExifFault::None)
                    return fault;
            }
        }
    }

    // The link to the next directory is a 32-bit offset; the next directory
    // describes the next image (IFD0's names IFD1, the thumbnail's). One back
    // to IFD0 ends the chain, as 0 does.
    const uint32_t linkAt = offset + 2 + 12 * entries;
    if (length - linkAt >= 4) {
        const uint32_t next = Get32(tiff + linkAt);
        if (next != 0 && next != ifd0At) {
            if (next >= length)
                return PxExifFault::Link;
            const PxExifFault fault = Directory(next, nesting + 1, image + 1, visitor);
            if (fault != PxExifFault::None)
                return fault;
        }
    }
    visitor.DirectoryDone();
    return PxExifFault::None;
}
