/*
 * Three small codecs share one template. Each writes four bytes: two marker characters, then the
 * width and height truncated to one byte each. Decoding reads them back and either creates a
 * 24-bit image of that size or, on a cancel request of -1, fills in only the header. PxBuiltCodecs
 * exposes the codecs whose bits are set in gFakeCodecMask, and each decode bumps a per-format
 * counter. Tests can therefore choose which formats exist and see which decoders were tried.
 */
#include "image/tests/px_fake_codecs.h"

#include "image/codecs/px_codec.h"
#include "image/streams/px_file.h"

// Bit i + 1 enables entry i of the table, so 0xE (bits 1, 2 and 3) enables all three.
uint32_t gFakeCodecMask = 0xE;
int gFakeDecodeCalls[4] = {};

namespace
{

template <uint32_t FormatId, char First, char Second> class FakeCodec : public PxImage
{
public:
    FakeCodec() : PxImage(FormatId) {}

    bool Encode(PxFile* stream)
    {
        if (CheckEncodeArgs(stream))
            return false;
        // Quality 13 makes encoding fail with an error text.
        if (GetCompressionQuality() == 13) {
            SetErrorText("fake encoder refused quality 13");
            return false;
        }
        const uint8_t bytes[4] = {static_cast<uint8_t>(First), static_cast<uint8_t>(Second),
                                  static_cast<uint8_t>(GetWidth()), static_cast<uint8_t>(GetHeight())};
        return stream->Write(bytes, 1, 4) == 4;
    }

    bool Decode(PxFile* stream)
    {
        ++gFakeDecodeCalls[FormatIndexFromId(FormatId)];
        uint8_t bytes[4] = {};
        // Reads the two markers and width first. A short read or wrong marker fails before the
        // height byte is read.
        if (stream->Read(bytes, 1, 3) != 3 || bytes[0] != First || bytes[1] != Second) {
            SetErrorText("fake decoder: not its format");
            return false;
        }
        stream->Read(bytes + 3, 1, 1);
        // With a cancel request of -1 only the size and format are set, and no pixels are created.
        if (GetCancelRequest() == -1) {
            header.biWidth = bytes[2];
            header.biHeight = bytes[3];
            state.formatId = FormatId;
            return true;
        }
        return Create(bytes[2], bytes[3], 24, FormatId) != nullptr;
    }
};

using FakeBmp = FakeCodec<PXIMAGE_FORMAT_BMP, 'B', 'M'>;
using FakeJpeg = FakeCodec<PXIMAGE_FORMAT_JPG, 'F', 'J'>;
using FakePng = FakeCodec<PXIMAGE_FORMAT_PNG, 'F', 'P'>;

const PxCodecEntry kAll[] = {
    {PXIMAGE_FORMAT_BMP, PxRunCodecEncode<FakeBmp>, PxRunCodecDecode<FakeBmp>},
    {PXIMAGE_FORMAT_JPG, PxRunCodecEncode<FakeJpeg>, PxRunCodecDecode<FakeJpeg>},
    {PXIMAGE_FORMAT_PNG, PxRunCodecEncode<FakePng>, PxRunCodecDecode<FakePng>},
};

} // namespace

PxCodecList PxBuiltCodecs()
{
    // A static array that every call overwrites, so an earlier returned list changes when the mask
    // changes and this runs again.
    static PxCodecEntry chosen[3];
    size_t count = 0;
    for (size_t i = 0; i < 3; ++i) {
        if ((gFakeCodecMask & (2u << i)) != 0)
            chosen[count++] = kAll[i];
    }
    return {chosen, count};
}
