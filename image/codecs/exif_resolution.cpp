#include "image/codecs/exif_resolution.h"

#include <cstring>
#include <vector>

#include "image/codecs/exif_walk.h"

namespace
{

constexpr uint16_t XResolutionTag = 0x11A;
constexpr uint16_t YResolutionTag = 0x11B;
constexpr uint16_t ResolutionUnitTag = 0x128;
constexpr uint32_t UnitInch = 2;

// An entry as the walk meets it: where its value lies and which image its
// directory describes.
struct WalkedEntry {
    uint16_t tag, format;
    uint32_t byteCount, valueAt, image;
    bool operator==(const WalkedEntry& o) const
    {
        return tag == o.tag && format == o.format && byteCount == o.byteCount && valueAt == o.valueAt &&
               image == o.image;
    }
};

// Every entry of a block, in the order the walk meets them.
class EntryList final : public PxExifVisitor
{
public:
    void Entry(const PxExifEntry& e) override { entries.push_back({e.tag, e.format, e.byteCount, e.valueAt, e.image}); }

    std::vector<WalkedEntry> entries;
};

// Opens and walks a block whole: false where the reader would refuse it.
bool WalkWhole(const uint8_t* content, uint32_t length, PxExifBlock& block, EntryList& list)
{
    return block.Open(content, length) == PxExifFault::None && block.Walk(list) == PxExifFault::None;
}

// Writes numbers into values in the block's byte order.
class ValueWriter
{
public:
    explicit ValueWriter(bool bigEndian) : bigEndian(bigEndian) {}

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
        case 4: // unsigned long
        case 5: // unsigned rational: number / 1
            Put32(value, number);
            if (format == 5)
                Put32(value + 4, 1);
            return true;
        case 9:  // signed long
        case 10: // signed rational
            if (number > 0x7FFFFFFFu)
                return false;
            Put32(value, number);
            if (format == 10)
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
            Put32(value + (bigEndian ? 4 : 0), static_cast<uint32_t>(bits));
            Put32(value + (bigEndian ? 0 : 4), static_cast<uint32_t>(bits >> 32));
            return true;
        }
        default: return false; // text and undefined: the reader takes them as 0
        }
    }

private:
    void Put16(uint8_t* p, uint32_t v) const
    {
        const uint8_t bytes[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
        p[0] = bigEndian ? bytes[1] : bytes[0];
        p[1] = bigEndian ? bytes[0] : bytes[1];
    }
    void Put32(uint8_t* p, uint32_t v) const
    {
        for (int i = 0; i < 4; ++i)
            p[bigEndian ? 3 - i : i] = static_cast<uint8_t>(v >> (8 * i));
    }

    bool bigEndian;
};

} // namespace

// The new values go into a copy first. The copy replaces the block only when
// every one of them fits its format and, walked again, the copy has the same
// entries and reads back each new number: values that share their bytes, or
// lie over a directory, would otherwise leave a resolution that is neither
// the old one nor the new.
int PxSetExifResolution(uint8_t* content, uint32_t length, uint32_t xDpi, uint32_t yDpi)
{
    PxExifBlock block;
    EntryList before;
    if (!WalkWhole(content, length, block, before))
        return 0;

    struct Target {
        uint32_t valueAt;
        uint16_t format;
        uint32_t number;
    };
    std::vector<Target> targets;
    for (const WalkedEntry& e : before.entries) {
        if (e.image != 0 || e.byteCount < PxExifBlock::FormatSize(e.format))
            continue; // the thumbnail's, or a value the reader takes as 0
        switch (e.tag) {
        case XResolutionTag: targets.push_back({e.valueAt, e.format, xDpi}); break;
        case YResolutionTag: targets.push_back({e.valueAt, e.format, yDpi}); break;
        case ResolutionUnitTag: targets.push_back({e.valueAt, e.format, UnitInch}); break;
        default: break;
        }
    }
    if (targets.empty())
        return 0;

    const auto tiffAt = static_cast<size_t>(block.Tiff() - content);
    std::vector<uint8_t> copy(content, content + length);
    const ValueWriter writer(block.IsBigEndian());
    for (const Target& t : targets) {
        if (!writer.PutNumber(copy.data() + tiffAt + t.valueAt, t.format, t.number))
            return 0;
    }
    PxExifBlock check;
    EntryList after;
    if (!WalkWhole(copy.data(), length, check, after) || after.entries != before.entries)
        return 0;
    for (const Target& t : targets) {
        if (check.Number(check.Tiff() + t.valueAt, t.format) != t.number)
            return 0;
    }
    std::memcpy(content, copy.data(), length);
    return static_cast<int>(targets.size());
}
