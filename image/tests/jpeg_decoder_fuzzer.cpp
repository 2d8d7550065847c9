// Any bytes through the JPEG decoder (and so the EXIF reader): a picture or a
// false result with a message, never a crash or a read past the data.
// A photo with EXIF is then given a resolution and encoded again by the same
// object, which carries its EXIF block over and rewrites its resolution
// tags (IFD0's): the result must decode to the same size, and where its
// EXIF block states no resolution for the picture, to the resolution set
// (the JFIF header's), whatever the thumbnail's directory states. On each
// axis it reads the resolution set or the one the photo had: the rewrite
// takes the block's resolution whole or leaves it, never a third. (A photo
// with two EXIF blocks reads the fields of both, the later ones winning,
// and carries only the first, so there the first block's own resolution is
// a third; the rule is held on photos with one.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "image/codecs/jpeg_codec.h"
#include "image/streams/px_mem_file.h"

namespace
{

// APP1 sections that start with "Exif" ahead of the scan.
int exifBlocks(const uint8_t* data, size_t size)
{
    int blocks = 0;
    for (size_t at = 2; at + 4 <= size && data[at] == 0xFF;) {
        while (at + 4 <= size && data[at + 1] == 0xFF)
            ++at;
        if (at + 4 > size || data[at + 1] == 0xDA || data[at + 1] == 0xD9)
            break;
        const size_t length = size_t{data[at + 2]} << 8 | data[at + 3];
        if (data[at + 1] == 0xE1 && length >= 6 && at + 8 <= size && std::memcmp(data + at + 4, "Exif", 4) == 0)
            ++blocks;
        at += 2 + length;
    }
    return blocks;
}

void reencodeWithResolution(PxImageJPG& photo, int32_t xDpi, int32_t yDpi, bool oneExifBlock)
{
    const int32_t xWas = photo.GetHorizontalDpi(), yWas = photo.GetVerticalDpi();
    photo.SetHorizontalDpi(xDpi);
    photo.SetVerticalDpi(yDpi);
    PxMemFile out;
    out.Open();
    if (!photo.Encode(&out))
        return;
    PxMemFile written(out.GetData(false), static_cast<uint32_t>(out.Size()));
    PxImageJPG again;
    if (!again.Decode(&written) || again.GetWidth() != photo.GetWidth() || again.GetHeight() != photo.GetHeight())
        std::abort();
    const int32_t x = again.GetHorizontalDpi(), y = again.GetVerticalDpi();
    if (oneExifBlock && ((x != xDpi && x != xWas) || (y != yDpi && y != yWas)))
        std::abort();
    const PxExifData& exif = again.GetExifData();
    const bool exifHasNone = !exif.exifFound || exif.resolutionUnitFactor == 0;
    if (exifHasNone || exif.xResolution == 0) {
        if (again.GetHorizontalDpi() != xDpi)
            std::abort();
    }
    if (exifHasNone || exif.yResolution == 0) {
        if (again.GetVerticalDpi() != yDpi)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size]);
    if (size > 0)
        std::memcpy(bytes.get(), data, size);
    PxMemFile stream(bytes.get(), static_cast<uint32_t>(size));
    PxImageJPG image;
    // The first byte picks decoder options, so scaling and quantising are reached too.
    if (size > 0) {
        image.SetDecodeScale(static_cast<uint8_t>(1u << (data[0] & 3)));
        image.SetCodecOptions((data[0] & 0x80) ? 0x100u | 0x80u : (data[0] & 0x40) ? 0x100u : 0u, PXIMAGE_FORMAT_JPG);
    }
    if (!image.Decode(&stream) || !image.GetExifData().exifFound)
        return 0;
    // The photo again at full size and in colour (a JPEG's first byte asks
    // for a quantised eighth), when it is small: the encoder is not what is
    // fuzzed here.
    PxMemFile again(bytes.get(), static_cast<uint32_t>(size));
    PxImageJPG probe;
    probe.SetCancelRequest(-1);
    if (!probe.Decode(&again) || int64_t{probe.GetWidth()} * probe.GetHeight() > 1 << 20)
        return 0;
    again.Seek(0, 0);
    PxImageJPG photo;
    if (photo.Decode(&again))
        reencodeWithResolution(photo, 1 + data[size - 1] * 251, 1 + data[size / 2] * 13, exifBlocks(data, size) == 1);
    return 0;
}
