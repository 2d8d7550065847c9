// JPEG headers with EXIF blocks from anywhere: the section reader and the
// EXIF parser must stay inside their sections, the resolution rewriter too,
// kept sections write back (with a JFIF header of a given density as well),
// and everything the record points to can be read for as long as it points
// there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "image/codecs/exif_parser.h"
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
        parser.SetExifResolution(dpi, dpi * 977);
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
