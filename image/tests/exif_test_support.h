#pragma once

#include <algorithm>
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
    // Overwrites the 32-bit word at `at`, an offset in an EXIF block's TIFF
    // data (the block starts with "Exif" and two zero bytes).
    void set32(Bytes& block, uint32_t at, uint32_t v) const
    {
        const Bytes word = u32(v);
        std::copy(word.begin(), word.end(), block.begin() + 6 + at);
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

// A directory at `at` (an offset in the TIFF data) with its entries, the
// link to the next directory, then the values longer than 4 bytes.
inline Bytes directoryAt(const Writer& w, uint32_t at, const std::vector<Entry>& entries, uint32_t next)
{
    Bytes out;
    w.put16(out, static_cast<uint32_t>(entries.size()));
    const uint32_t dataOffset = at + 2 + 12 * static_cast<uint32_t>(entries.size()) + 4;
    Bytes outOfLine;
    for (const Entry& e : entries) {
        w.put16(out, e.tag);
        w.put16(out, e.format);
        w.put32(out, e.count);
        if (e.value.size() > 4) {
            w.put32(out, dataOffset + static_cast<uint32_t>(outOfLine.size()));
            outOfLine.insert(outOfLine.end(), e.value.begin(), e.value.end());
        } else {
            Bytes v = e.value;
            v.resize(4);
            out.insert(out.end(), v.begin(), v.end());
        }
    }
    w.put32(out, next);
    out.insert(out.end(), outOfLine.begin(), outOfLine.end());
    return out;
}

inline uint32_t directorySize(const std::vector<Entry>& entries)
{
    uint32_t size = 2 + 12 * static_cast<uint32_t>(entries.size()) + 4;
    for (const Entry& e : entries)
        size += e.value.size() > 4 ? static_cast<uint32_t>(e.value.size()) : 0;
    return size;
}

// The directories of a photo: IFD0 (the picture), an EXIF directory IFD0
// links to by tag 0x8769 when it has entries, IFD1 (the thumbnail) when it
// has entries.
struct Directories {
    std::vector<Entry> ifd0, exif, ifd1;
};

// "Exif\0\0", the TIFF header, IFD0 (at offset 8, or after `lead` when
// there is one, which the header then names), then the EXIF directory and
// IFD1, each followed by its out-of-line values.
inline Bytes photoBlock(bool bigEndian, Directories d, const char* order = nullptr, const Bytes& lead = {})
{
    Writer w(bigEndian);
    if (!d.exif.empty())
        d.ifd0.push_back({0x8769, 4, 1, w.u32(0)});
    const uint32_t ifd0At = 8 + static_cast<uint32_t>(lead.size());
    const uint32_t exifAt = ifd0At + directorySize(d.ifd0);
    const uint32_t ifd1At = exifAt + (d.exif.empty() ? 0 : directorySize(d.exif));
    if (!d.exif.empty())
        d.ifd0.back().value = w.u32(exifAt);

    Bytes tiff;
    const char* marker = order ? order : (bigEndian ? "MM" : "II");
    tiff.insert(tiff.end(), marker, marker + 2);
    w.put16(tiff, 42);
    w.put32(tiff, ifd0At);
    const auto append = [&tiff](const Bytes& b) { tiff.insert(tiff.end(), b.begin(), b.end()); };
    append(lead);
    append(directoryAt(w, ifd0At, d.ifd0, d.ifd1.empty() ? 0 : ifd1At));
    if (!d.exif.empty())
        append(directoryAt(w, exifAt, d.exif, 0));
    if (!d.ifd1.empty())
        append(directoryAt(w, ifd1At, d.ifd1, 0));
    Bytes block = {'E', 'x', 'i', 'f', 0, 0};
    block.insert(block.end(), tiff.begin(), tiff.end());
    return block;
}

// One directory at offset 8 holding the entries.
inline Bytes exifBlock(bool bigEndian, const std::vector<Entry>& entries, const char* order = nullptr)
{
    return photoBlock(bigEndian, Directories{entries, {}, {}}, order);
}

// The x and y resolution (rationals over 1) and their unit.
inline std::vector<Entry> resolutionEntries(const Writer& w, uint32_t x, uint32_t y, uint32_t unit)
{
    return {{0x11A, 5, 1, w.rational(x, 1)}, {0x11B, 5, 1, w.rational(y, 1)}, {0x128, 3, 1, w.u16(unit)}};
}

// Where IFD1 starts in an EXIF block (an offset in its TIFF data), read
// from IFD0's link to its next directory; 0 without one.
inline uint32_t ifd1Offset(const Bytes& block)
{
    if (block.size() < 14)
        return 0;
    const uint8_t* tiff = block.data() + 6;
    const uint32_t length = static_cast<uint32_t>(block.size() - 6);
    const bool bigEndian = tiff[0] == 'M';
    const auto get = [&](uint32_t at, int n) {
        uint32_t v = 0;
        for (int i = 0; i < n && at + static_cast<uint32_t>(i) < length; ++i)
            v |= uint32_t{tiff[at + i]} << (8 * (bigEndian ? n - 1 - i : i));
        return v;
    };
    const uint32_t ifd0 = get(4, 4);
    return get(ifd0 + 2 + 12 * get(ifd0, 2), 4);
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
