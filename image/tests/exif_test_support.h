#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// Builders for JPEG marker sections and EXIF blocks in tests.
namespace exif_test
{

using Bytes = std::vector<uint8_t>;

struct Entry {
    uint16_t tag;
    uint16_t format;
    uint32_t count;
    Bytes value; // in the block's byte order; more than 4 bytes go out of line
};

class Writer
{
public:
    explicit Writer(bool bigEndian) : bigEndian(bigEndian) {}
    void put16(Bytes& out, uint32_t v) const
    {
        if (bigEndian)
            out.insert(out.end(), {uint8_t(v >> 8), uint8_t(v)});
        else
            out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)});
    }
    void put32(Bytes& out, uint32_t v) const
    {
        if (bigEndian)
            out.insert(out.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
        else
            out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
    }
    Bytes u16(uint32_t v) const
    {
        Bytes b;
        put16(b, v);
        b.resize(4);
        return b;
    }
    Bytes u32(uint32_t v) const
    {
        Bytes b;
        put32(b, v);
        return b;
    }
    Bytes rational(uint32_t numerator, uint32_t denominator) const
    {
        Bytes b;
        put32(b, numerator);
        put32(b, denominator);
        return b;
    }
    bool bigEndian;
};

// "Exif\0\0", the TIFF header and one directory at offset 8 holding the entries.
inline Bytes exifBlock(bool bigEndian, const std::vector<Entry>& entries, const char* order = nullptr)
{
    Writer w(bigEndian);
    Bytes tiff;
    const char* marker = order ? order : (bigEndian ? "MM" : "II");
    tiff.insert(tiff.end(), marker, marker + 2);
    w.put16(tiff, 42);
    w.put32(tiff, 8);
    w.put16(tiff, static_cast<uint32_t>(entries.size()));
    uint32_t dataOffset = 8 + 2 + 12 * static_cast<uint32_t>(entries.size()) + 4;
    Bytes outOfLine;
    for (const Entry& e : entries) {
        w.put16(tiff, e.tag);
        w.put16(tiff, e.format);
        w.put32(tiff, e.count);
        if (e.value.size() > 4) {
            w.put32(tiff, dataOffset + static_cast<uint32_t>(outOfLine.size()));
            outOfLine.insert(outOfLine.end(), e.value.begin(), e.value.end());
        } else {
            Bytes v = e.value;
            v.resize(4);
            tiff.insert(tiff.end(), v.begin(), v.end());
        }
    }
    w.put32(tiff, 0); // no next directory
    tiff.insert(tiff.end(), outOfLine.begin(), outOfLine.end());
    Bytes block = {'E', 'x', 'i', 'f', 0, 0};
    block.insert(block.end(), tiff.begin(), tiff.end());
    return block;
}

// FF marker, big-endian length (content + 2), content.
inline Bytes section(uint8_t marker, const Bytes& content)
{
    const size_t length = content.size() + 2;
    Bytes out = {0xFF, marker, uint8_t(length >> 8), uint8_t(length)};
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

// The JPEG with `sections` inserted right after its start-of-image marker.
inline Bytes insertAfterSoi(const Bytes& jpeg, const Bytes& sections)
{
    Bytes out(jpeg.begin(), jpeg.begin() + 2);
    out.insert(out.end(), sections.begin(), sections.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

} // namespace exif_test
