// JPEG headers with EXIF blocks from anywhere: the section reader and the
// EXIF parser must stay inside their sections, the resolution rewriter too,
// kept sections write back (with a JFIF header of a given density as well),
// and everything the record points to can be read for as long as it points
// there. The rewriter changes the picture's resolution values and nothing
// else: no byte outside the values of IFD0's resolution tags (and those of
// the directories IFD0 links to), so none of the thumbnail's. It rewrites
// them whole or not at all: a block it changes reads as the new resolution
// in every tag the picture has, unit included, never as a mix of old and new.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "image/codecs/exif_parser.h"
#include "image/codecs/exif_walk.h"
#include "image/streams/px_mem_file.h"

namespace
{

// Every byte of the thumbnail, so the sanitizers see a read of freed memory.
void readThumbnail(const PxExifData& data)
{
    static std::vector<uint8_t> copy;
    if (data.thumbnail != nullptr)
        copy.assign(data.thumbnail, data.thumbnail + data.thumbnailSize);
}

// What the walk meets in a block: every entry, and the bytes of the picture's
// resolution values.
struct Layout final : PxExifVisitor {
    std::vector<std::array<uint32_t, 5>> entries;
    std::vector<std::array<uint32_t, 2>> resolutionValues; // from, to in the TIFF data
    // Whether the last x and y resolution tags of the picture hold a number
    // the reader reads, and whether any of its unit tags does.
    bool lastXRead = false, lastYRead = false, unitRead = false;

    explicit Layout(const std::vector<uint8_t>& block)
    {
        PxExifBlock walk;
        if (walk.Open(block.data(), static_cast<uint32_t>(block.size())) == PxExifFault::None)
            walk.Walk(*this);
    }
    void Entry(const PxExifEntry& e) override
    {
        entries.push_back({e.tag, e.format, e.byteCount, e.valueAt, e.image});
        if (e.image != 0 || (e.tag != 0x11A && e.tag != 0x11B && e.tag != 0x128))
            return;
        resolutionValues.push_back({e.valueAt, e.valueAt + e.byteCount});
        const bool read = e.byteCount >= PxExifBlock::FormatSize(e.format);
        if (e.tag == 0x11A)
            lastXRead = read;
        else if (e.tag == 0x11B)
            lastYRead = read;
        else
            unitRead = unitRead || read;
    }
    bool InResolutionValue(uint32_t at) const
    {
        for (const auto& range : resolutionValues) {
            if (at >= range[0] && at < range[1])
                return true;
        }
        return false;
    }
};

// The picture's resolution as the reader reads a block.
struct Resolution {
    bool found;
    float x, y, unitFactor;
};

Resolution readResolution(const std::vector<uint8_t>& block)
{
    PxExifParser parser;
    const bool found = parser.ProcessExif(block.data(), static_cast<uint32_t>(block.size()));
    return {found, parser.Data().xResolution, parser.Data().yResolution, parser.Data().resolutionUnitFactor};
}

void rewriteResolution(PxExifParser& parser, uint32_t xDpi, uint32_t yDpi)
{
    uint32_t size = 0;
    const uint8_t* section = parser.FindMarkerSection(0xE1, &size);
    if (section == nullptr) { // none, or the last section read: rewritten unchecked
        parser.SetExifResolution(xDpi, yDpi);
        return;
    }
    const std::vector<uint8_t> before(section + 2, section + size);
    const Layout layout(before);
    parser.SetExifResolution(xDpi, yDpi);
    const std::vector<uint8_t> after(section + 2, section + size);
    if (after == before)
        return;
    // The walk meets what it met, and every changed byte lies in a
    // resolution value.
    if (Layout(after).entries != layout.entries)
        std::abort();
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i] != after[i] && (i < 6 || !layout.InResolutionValue(static_cast<uint32_t>(i - 6))))
            std::abort();
    }
    // Whole: the reader sees the new resolution in inches.
    const Resolution was = readResolution(before);
    const Resolution is = readResolution(after);
    if (!was.found || !is.found || is.x != (layout.lastXRead ? static_cast<float>(xDpi) : was.x) ||
        is.y != (layout.lastYRead ? static_cast<float>(yDpi) : was.y) ||
        is.unitFactor != (layout.unitRead ? 1.0f : was.unitFactor))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PxExifData record{};
    {
        PxMemFile stream(const_cast<uint8_t*>(data), static_cast<uint32_t>(size));
        PxExifParser parser(&record);
        parser.ReadSections(&stream, PxExifParser::ReadExifAndComment | PxExifParser::KeepImageData);
        readThumbnail(record);
        const uint32_t dpi = size > 4 ? uint32_t{data[size - 1]} << 8 | data[size - 2] : 300;
        rewriteResolution(parser, dpi, dpi * 977);
        readThumbnail(record);
        PxMemFile dense;
        dense.Open();
        parser.WriteSections(&dense, static_cast<uint16_t>(dpi), static_cast<uint16_t>(dpi / 3));
        parser.KeepExifAndComment();
        readThumbnail(record);
        PxMemFile out;
        out.Open();
        parser.WriteSections(&out);
        readThumbnail(record);
    }
    if (record.thumbnail != nullptr) // the parser, and every section with it, is gone
        std::abort();
    return 0;
}
