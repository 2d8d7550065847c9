// JPEG headers with EXIF blocks from anywhere: the section reader and the
// EXIF parser must stay inside their sections, and kept sections write back.
#include <cstddef>
#include <cstdint>

#include "image/exif_parser.h"
#include "image/px_mem_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PxMemFile stream(const_cast<uint8_t*>(data), static_cast<uint32_t>(size));
    PxExifParser parser;
    parser.ReadSections(&stream, PxExifParser::ReadExifAndComment | PxExifParser::KeepImageData);
    parser.KeepExifAndComment();
    PxMemFile out;
    out.Open();
    parser.WriteSections(&out);
    return 0;
}
