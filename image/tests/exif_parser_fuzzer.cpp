// JPEG headers with EXIF blocks from anywhere: the section reader and the
// EXIF parser must stay inside their sections, the resolution rewriter too,
// kept sections write back (with a JFIF header of a given density as well),
// and everything the record points to can be read for as long as it points
// there. The rewriter changes the picture's resolution values and nothing
// else: no byte outside the values of IFD0's resolution tags (and those of
// the directories IFD0 links to), so none of the thumbnail's.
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

    explicit Layout(const std::vector<uint8_t>& block)
    {
        PxExifBlock walk;
        if (walk.Open(block.data(), static_cast<uint32_t>(block.size())) == PxExifFault::None)
            walk.Walk(*this);
    }
    void Entry(const PxExifEntry& e) override
    {
        entries.push_back({e.tag, e.format, e.byteCount, e.valueAt, e.image});
        if (e.image == 0 && (e.tag == 0x11A || e.tag == 0x11B || e.tag == 0x128))
            resolutionValues.push_back({e.valueAt, e.valueAt + e.byteCount});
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
    // A value that overlaps a directory may change what the walk meets;
    // otherwise every changed byte lies in a resolution value (and a block
    // the walk refuses, or finds no entry in, keeps every byte).
    const Layout rewritten(after);
    if (rewritten.entries != layout.entries)
        return;
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i] != after[i] && (i < 6 || !layout.InResolutionValue(static_cast<uint32_t>(i - 6))))
            std::abort();
    }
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
