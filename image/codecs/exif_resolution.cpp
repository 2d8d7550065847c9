#include "image/codecs/exif_resolution.h"

#include <cstring>

#include "image/codecs/exif_walk.h"

namespace
{

constexpr uint16_t XResolutionTag = 0x11A;
constexpr uint16_t YResolutionTag = 0x11B;
constexpr uint16_t ResolutionUnitTag = 0x128;
constexpr uint32_t UnitInch = 2;

class ResolutionWriter final : public PxExifVisitor
{
public:
    // `tiff` is the block's TIFF data, writable.
    ResolutionWriter(uint8_t* tiff, bool bigEndian, uint32_t xDpi, uint32_t yDpi)
        : tiff(tiff), bigEndian(bigEndian), xDpi(xDpi), yDpi(yDpi)
    {
    }

    void Entry(const PxExifEntry& entry) override
    {
        if (entry.image != 0 || entry.byteCount < PxExifBlock::FormatSize(entry.format))
            return; // the thumbnail's, or a value the reader takes as 0
        uint32_t number = 0;
        switch (entry.tag) {
        case XResolutionTag: number = xDpi; break;
        case YResolutionTag: number = yDpi; break;
        case ResolutionUnitTag: number = UnitInch; break;
        default: return;
        }
        if (PutNumber(tiff + entry.valueAt, entry.format, number))
            ++rewritten;
    }

    int Rewritten() const { return rewritten; }

private:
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

    uint8_t* tiff;
    bool bigEndian;
    uint32_t xDpi, yDpi;
    int rewritten = 0;
};

} // namespace

int PxSetExifResolution(uint8_t* content, uint32_t length, uint32_t xDpi, uint32_t yDpi)
{
    PxExifBlock block;
    if (block.Open(content, length) != PxExifFault::None)
        return 0;
    // The block reads through a const pointer; the writer takes the same
    // bytes through the caller's.
    ResolutionWriter writer(content + (block.Tiff() - content), block.IsBigEndian(), xDpi, yDpi);
    block.Walk(writer);
    return writer.Rewritten();
}
