#include "image/codecs/exif_parser.h"
#include "image/codecs/exif_resolution.h"
#include "image/codecs/exif_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "image/streams/px_mem_file.h"
#include "image/tests/exif_test_support.h"

using namespace exif_test;

namespace
{

const Bytes kScan = section(0xDA, {0});

Bytes jpegOf(const Bytes& sections)
{
    Bytes out = {0xFF, 0xD8};
    out.insert(out.end(), sections.begin(), sections.end());
    out.insert(out.end(), kScan.begin(), kScan.end());
    return out;
}

struct Parsed {
    bool read;
    PxExifData data;
    std::string error;
};

Parsed parse(Bytes jpeg)
{
    Parsed result{};
    PxExifParser parser(&result.data);
    PxMemFile stream(jpeg.data(), static_cast<uint32_t>(jpeg.size()));
    result.read = parser.ReadSections(&stream, PxExifParser::ReadExifAndComment);
    result.error = parser.GetErrorText();
    return result;
}

Parsed parseExif(bool bigEndian, const std::vector<Entry>& entries)
{
    return parse(jpegOf(section(0xE1, exifBlock(bigEndian, entries))));
}

// The EXIF directory at 8 (a date, x 250 and y 251 per unit), IFD0 after
// it: a make, the unit (inch) and the link to 8.
Bytes exifDirectoryAt8(bool bigEndian)
{
    Writer w(bigEndian);
    const Bytes date = {'2', '0', '2', '6', ':', '0', '1', ':', '0', '2',
                        ' ', '0', '3', ':', '0', '4', ':', '0', '5', 0};
    const Bytes exif = directoryAt(
        w, 8, {{0x9003, 2, 20, date}, {0x11A, 5, 1, w.rational(250, 1)}, {0x11B, 5, 1, w.rational(251, 1)}}, 0);
    return photoBlock(bigEndian,
                      {{{0x10F, 2, 4, {'T', 'a', 'v', 0}}, {0x128, 3, 1, w.u16(2)}, {0x8769, 4, 1, w.u32(8)}}, {}, {}},
                      nullptr, exif);
}

// IFD0 with a make and 300 x 300 per inch, at 8 or at 20 (past the make's
// text), linking back to itself by `tag` (0: no link).
Bytes ifd0LinkingToItself(bool bigEndian, uint32_t at, uint16_t tag)
{
    Writer w(bigEndian);
    const Bytes make = {'T', 'a', 'v', 'r', 'o', 'l', 'i', 'n', ' ', '2', '0', 0};
    std::vector<Entry> ifd0 = resolutionEntries(w, 300, 300, 2);
    ifd0.insert(ifd0.begin(), at == 8 ? Entry{0x10F, 2, 4, {'T', 'a', 'v', 0}} : Entry{0x10F, 2, 12, w.u32(8)});
    if (tag != 0)
        ifd0.push_back({tag, 4, 1, w.u32(at)});
    return photoBlock(bigEndian, {ifd0, {}, {}}, nullptr, at == 8 ? Bytes{} : make);
}

} // namespace

TEST(ExifParser, ReadsResolutionAndCameraFieldsInBothByteOrders)
{
    for (bool bigEndian : {false, true}) {
        Writer w(bigEndian);
        Parsed p = parseExif(bigEndian, {
                                            {0x10F, 2, 6, {'C', 'a', 'n', 'o', 'n', 0}},
                                            {0x11A, 5, 1, w.rational(72, 1)},
                                            {0x11B, 5, 1, w.rational(144, 2)},
                                            {0x128, 3, 1, w.u16(2)},
                                            {0x112, 3, 1, w.u16(6)},
                                            {0x8827, 3, 1, w.u16(25)},
                                            {0x9209, 3, 1, w.u16(0x19)},
                                        });
        SCOPED_TRACE(bigEndian ? "MM" : "II");
        EXPECT_TRUE(p.read);
        EXPECT_TRUE(p.data.exifFound);
        EXPECT_STREQ(p.data.cameraMake, "Canon");
        EXPECT_FLOAT_EQ(p.data.xResolution, 72);
        EXPECT_FLOAT_EQ(p.data.yResolution, 72);
        EXPECT_FLOAT_EQ(p.data.resolutionUnitFactor, 1.0f);
        EXPECT_EQ(p.data.orientation, 6);
        EXPECT_EQ(p.data.isoEquivalent, 5000); // values below 50 are scaled by 200
        EXPECT_EQ(p.data.flashUsed, 1);
    }
}

TEST(ExifParser, CentimetreUnitGivesDotsPerInchFactor)
{
    Writer w(false);
    Parsed p = parseExif(false, {{0x11A, 5, 1, w.rational(11811, 100)}, {0x128, 3, 1, w.u16(3)}});
    EXPECT_NEAR(p.data.xResolution / p.data.resolutionUnitFactor, 300.0, 0.01);
}

TEST(ExifParser, UndefinedOrientationIsReportedAndParsingGoesOn)
{
    Writer w(false);
    Parsed p = parseExif(false, {{0x112, 3, 1, w.u16(9)}, {0x11A, 5, 1, w.rational(300, 1)}});
    EXPECT_TRUE(p.data.exifFound);
    EXPECT_EQ(p.data.orientation, 0);
    EXPECT_FLOAT_EQ(p.data.xResolution, 300);
    EXPECT_EQ(p.error, "Undefined rotation value");
}

TEST(ExifParser, BrokenBlocksAreRefusedWithTheirReason)
{
    Writer w(false);
    const Bytes good = exifBlock(false, {{0x11A, 5, 1, w.rational(72, 1)}});

    Bytes badOrder = exifBlock(false, {{0x11A, 5, 1, w.rational(72, 1)}}, "MX");
    Bytes oversizedDirectory = good;
    oversizedDirectory[14] = 0xFF; // entry count far past the data
    Bytes badFormat = good;
    badFormat[18] = 13;
    Bytes badOffset = good;
    badOffset[27] = 0xF0;        // the rational's offset points past the data
    Bytes wrappingOffset = good; // 0xFFFFFFF8 + 8 bytes wraps to 0 in 32 bits
    wrappingOffset[24] = 0xF8, wrappingOffset[25] = wrappingOffset[26] = wrappingOffset[27] = 0xFF;
    Bytes badHeader = good;
    badHeader[4] = 'x';
    Bytes badStart = good;
    badStart[8] = 43;

    const struct {
        const char* name;
        Bytes block;
        const char* error;
    } cases[] = {
        {"alignment", badOrder, "Invalid Exif alignment marker."},
        {"directory", oversizedDirectory, "Illegally sized directory"},
        {"format", badFormat, "Illegal format code in EXIF dir"},
        {"offset", badOffset, "Illegal pointer offset value in EXIF."},
        {"wrapping offset", wrappingOffset, "Illegal pointer offset value in EXIF."},
        {"header", badHeader, "Incorrect Exif header"},
        {"start", badStart, "Invalid Exif start (1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Parsed p = parse(jpegOf(section(0xE1, c.block)));
        EXPECT_TRUE(p.read); // a broken EXIF block does not stop reading the sections
        EXPECT_FALSE(p.data.exifFound);
        EXPECT_EQ(p.error, c.error);
    }
}

// A directory graph that goes round ends the parse at the nesting limit, one
// that names a directory too often at the limit on directories per block.
// Links back to IFD0 are not followed at all (Ifd0IsWhereTheHeaderPutsIt).
TEST(ExifParser, DirectoriesLinkingToThemselvesEndTheParse)
{
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "MM" : "II");
        Writer w(bigEndian);
        // The EXIF directory, right after IFD0's one entry, names itself.
        const uint32_t exifAt = 8 + 2 + 12 + 4;
        Bytes loop = exifBlock(bigEndian, {{0x8769, 4, 1, w.u32(exifAt)}});
        const Bytes exif = directoryAt(w, exifAt, {{0x8769, 4, 1, w.u32(exifAt)}}, 0);
        loop.insert(loop.end(), exif.begin(), exif.end());
        // IFD0 names one empty directory 64 times: 65 directories in all.
        std::vector<Entry> links(64, Entry{0x8769, 4, 1, w.u32(8 + 2 + 64 * 12 + 4)});
        Bytes many = exifBlock(bigEndian, links);
        const Bytes empty = directoryAt(w, 0, {}, 0);
        many.insert(many.end(), empty.begin(), empty.end());
        Bytes enough = many;
        w.set32(enough, 8 + 2 + 63 * 12 + 8, 0);

        const struct {
            const char* name;
            Bytes block;
            const char* error;
        } cases[] = {
            {"the EXIF directory names itself", loop, "Maximum directory nesting exceeded (corrupt exif header)"},
            {"65 directories", many, "Too many directories in EXIF"},
            {"64 directories", enough, ""},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const Parsed p = parse(jpegOf(section(0xE1, c.block)));
            EXPECT_EQ(p.data.exifFound, *c.error == '\0');
            EXPECT_EQ(p.error, c.error);
        }
    }
}

// The link to the next directory is 32 bits wide: a link past the data is
// refused, not cut to its low half (which here would name the directory itself).
TEST(ExifParser, NextDirectoryLinkIsThirtyTwoBits)
{
    Writer w(false);
    Bytes block = exifBlock(false, {{0x11A, 5, 1, w.rational(72, 1)}});
    const size_t link = 6 + 8 + 2 + 12;
    block[link] = 8;
    block[link + 2] = 1; // 0x00010008
    Parsed p = parse(jpegOf(section(0xE1, block)));
    EXPECT_FALSE(p.data.exifFound);
    EXPECT_EQ(p.error, "Illegal subdirectory link");
}

// Reading with the image data kept, then writing, gives the JPEG back without
// its APP0 section; a JFIF header stands in when the first kept section is
// neither APP0 nor APP1, and the EXIF block and comment survive a KeepExifAndComment.
TEST(ExifWriter, WritesKeptSectionsBack)
{
    const Bytes app0 = section(0xE0, {'J', 'F', 'I', 'F', 0, 1, 2, 0, 0, 1, 0, 1, 0, 0});
    const Bytes quant = section(0xDB, {0, 1, 2, 3});
    const Bytes data = {0x12, 0x34, 0xFF, 0x00, 0x56, 0xFF, 0xD9};
    Bytes body = quant;
    body.insert(body.end(), kScan.begin(), kScan.end());
    body.insert(body.end(), data.begin(), data.end());
    Bytes jpeg = {0xFF, 0xD8};
    jpeg.insert(jpeg.end(), app0.begin(), app0.end());
    jpeg.insert(jpeg.end(), body.begin(), body.end());

    PxExifParser parser;
    PxMemFile in(jpeg.data(), static_cast<uint32_t>(jpeg.size()));
    ASSERT_TRUE(parser.ReadSections(&in, PxExifParser::KeepImageData)) << parser.GetErrorText();
    uint32_t size = 0;
    ASSERT_NE(parser.FindMarkerSection(0xDB, &size), nullptr);
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(parser.FindMarkerSection(PxExifParser::ImageDataMarker), nullptr); // the data is not a section to find
    PxMemFile out;
    out.Open();
    ASSERT_TRUE(parser.WriteSections(&out));
    Bytes expected = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46,
                      0x00, 0x01, 0x01, 0x01, 0x01, 0x2C, 0x01, 0x2C, 0x00, 0x00};
    expected.insert(expected.end(), body.begin(), body.end());
    EXPECT_EQ(Bytes(out.GetData(false), out.GetData(false) + out.Size()), expected);

    // Without the scan there is nothing to write.
    PxExifParser partial;
    PxMemFile again(jpeg.data(), static_cast<uint32_t>(jpeg.size()));
    ASSERT_TRUE(partial.ReadSections(&again, PxExifParser::ReadExifAndComment));
    PxMemFile nowhere;
    nowhere.Open();
    EXPECT_FALSE(partial.WriteSections(&nowhere));
    EXPECT_STREQ(partial.GetErrorText(), "Can't write exif : didn't read all");

    // EXIF and comment kept, in that order, whatever their order in the file.
    Writer w(false);
    const Bytes exif = section(0xE1, exifBlock(false, {{0x112, 3, 1, w.u16(3)}}));
    const Bytes comment = section(0xFE, {'h', 'i'});
    Bytes sections = comment;
    sections.insert(sections.end(), quant.begin(), quant.end());
    sections.insert(sections.end(), exif.begin(), exif.end());
    Bytes tagged = jpegOf(sections);
    PxExifParser keeper;
    PxMemFile tagIn(tagged.data(), static_cast<uint32_t>(tagged.size()));
    ASSERT_TRUE(keeper.ReadSections(&tagIn, PxExifParser::ReadExifAndComment));
    keeper.KeepExifAndComment();
    EXPECT_EQ(keeper.GetSectionCount(), 2);
    ASSERT_NE(keeper.FindMarkerSection(0xE1, &size), nullptr);
    EXPECT_EQ(Bytes(keeper.FindMarkerSection(0xE1), keeper.FindMarkerSection(0xE1) + size),
              Bytes(exif.begin() + 2, exif.end()));
}

// The resolution tags take the new dots per inch in place, in whatever
// numeric format they have, and inch as their unit; the reader then gives
// that resolution, and nothing else in the block changes.
TEST(ExifWriter, ResolutionTagsAreRewrittenInPlace)
{
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "MM" : "II");
        Writer w(bigEndian);
        Bytes block = exifBlock(bigEndian, {{0x112, 3, 1, w.u16(6)},
                                            {0x11A, 5, 1, w.rational(1181, 10)}, // per centimetre
                                            {0x11B, 3, 1, w.u16(118)},
                                            {0x128, 3, 1, w.u16(3)}});
        const Bytes before = block;
        EXPECT_EQ(PxSetExifResolution(block.data(), static_cast<uint32_t>(block.size()), 300, 150), 3);
        ASSERT_EQ(block.size(), before.size());
        size_t changed = 0;
        for (size_t i = 0; i < block.size(); ++i)
            changed += block[i] != before[i];
        EXPECT_LE(changed, 8u + 2 + 2); // the rational, the short, the unit
        const Parsed parsed = parse(jpegOf(section(0xE1, block)));
        ASSERT_TRUE(parsed.data.exifFound) << parsed.error;
        EXPECT_EQ(parsed.data.xResolution, 300.0f);
        EXPECT_EQ(parsed.data.yResolution, 150.0f);
        EXPECT_EQ(parsed.data.resolutionUnitFactor, 1.0f);
        EXPECT_EQ(parsed.data.orientation, 6);
    }
    // Not an EXIF block: nothing is touched.
    Bytes other = {'X', 'M', 'P', 0, 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0};
    EXPECT_EQ(PxSetExifResolution(other.data(), static_cast<uint32_t>(other.size()), 300, 300), 0);
}

TEST(ExifParser, SectionLimitsAndStructure)
{
    Bytes many;
    for (int i = 0; i < 21; ++i) {
        Bytes s = section(0xE2, {1, 2, 3});
        many.insert(many.end(), s.begin(), s.end());
    }
    Parsed tooMany = parse(jpegOf(many));
    EXPECT_FALSE(tooMany.read);
    EXPECT_EQ(tooMany.error, "Too many sections in jpg file");

    Bytes padded = {0xFF, 0xD8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    Parsed padding = parse(padded);
    EXPECT_FALSE(padding.read);
    EXPECT_EQ(padding.error, "too many padding bytes");

    Parsed noImage = parse({0xFF, 0xD8, 0xFF, 0xD9, 0x00, 0x02});
    EXPECT_FALSE(noImage.read);
    EXPECT_EQ(noImage.error, "No image in jpeg!");

    Parsed shortSection = parse({0xFF, 0xD8, 0xFF, 0xE1, 0x01, 0x00, 'E', 'x'});
    EXPECT_FALSE(shortSection.read);
    EXPECT_EQ(shortSection.error, "Premature end of file?");

    Parsed badLength = parse({0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x01});
    EXPECT_EQ(badLength.error, "invalid marker");

    EXPECT_FALSE(parse({0x89, 'P', 'N', 'G'}).read);
}

TEST(ExifParser, FrameSizeAndFirstCommentAreKept)
{
    Bytes frame = section(0xC2, {8, 0x01, 0x2C, 0x02, 0x58, 3});
    Bytes comment = section(0xFE, {'a', '\r', '\n', 'b', 0x01, '\t', 'c'});
    Bytes second = section(0xFE, {'z'});
    Bytes all = frame;
    all.insert(all.end(), comment.begin(), comment.end());
    all.insert(all.end(), second.begin(), second.end());
    Parsed p = parse(jpegOf(all));
    EXPECT_TRUE(p.read);
    EXPECT_EQ(p.data.height, 300);
    EXPECT_EQ(p.data.width, 600);
    EXPECT_EQ(p.data.isColor, 1);
    EXPECT_EQ(p.data.process, 0xC2);
    EXPECT_STREQ(p.data.comment, "a\nb?\tc");
}

// Sections shorter than what is read from them: a frame header of two bytes,
// an "Exif" block without its zero bytes, a comment longer than its field.
TEST(ExifParser, ShortSectionsAndLongComments)
{
    Bytes all = section(0xC0, {8, 0x01});
    const Bytes exif = section(0xE1, {'E', 'x', 'i', 'f'});
    const Bytes comment = section(0xFE, Bytes(1200, 'x'));
    all.insert(all.end(), exif.begin(), exif.end());
    all.insert(all.end(), comment.begin(), comment.end());
    Parsed p = parse(jpegOf(all));
    EXPECT_TRUE(p.read);
    EXPECT_EQ(p.data.height, 0);
    EXPECT_EQ(p.data.process, 0xC0);
    EXPECT_FALSE(p.data.exifFound);
    EXPECT_EQ(p.error, "Incorrect Exif header");
    EXPECT_EQ(std::string(p.data.comment), std::string(999, 'x'));
}

// The thumbnail points into its APP1 section: it may only be read while that
// section lives. Keeping the first APP1 of two frees the second, and the
// parser frees all of them when it goes; the record the caller keeps must not
// point into freed bytes then.
TEST(ExifParser, TheThumbnailNeverOutlivesItsSection)
{
    Writer w(false);
    const Bytes thumbnail = {'t', 'h', 'u', 'm', 'b', 'n', 'a', 'i'};
    // Three entries: the out-of-line text starts at 8 + 2 + 3 * 12 + 4 = 50.
    const Bytes withThumbnail =
        section(0xE1, exifBlock(false, {{0x10F, 2, 8, thumbnail}, {0x201, 4, 1, w.u32(50)}, {0x202, 4, 1, w.u32(8)}}));
    const Bytes without = section(0xE1, exifBlock(false, {{0x112, 3, 1, w.u16(3)}}));
    struct Case {
        Bytes first, second;
        bool kept; // the thumbnail's section is the first APP1
    };
    const Case cases[] = {{withThumbnail, without, true}, {without, withThumbnail, false}};
    for (const Case& c : cases) {
        Bytes sections = c.first;
        sections.insert(sections.end(), c.second.begin(), c.second.end());
        Bytes jpeg = jpegOf(sections);
        PxExifData data{};
        {
            PxExifParser parser(&data);
            PxMemFile stream(jpeg.data(), static_cast<uint32_t>(jpeg.size()));
            ASSERT_TRUE(parser.ReadSections(&stream, PxExifParser::ReadExifAndComment));
            ASSERT_NE(data.thumbnail, nullptr);
            EXPECT_EQ(Bytes(data.thumbnail, data.thumbnail + data.thumbnailSize), thumbnail);
            parser.KeepExifAndComment();
            if (c.kept) {
                ASSERT_NE(data.thumbnail, nullptr);
                EXPECT_EQ(Bytes(data.thumbnail, data.thumbnail + data.thumbnailSize), thumbnail);
            } else {
                EXPECT_EQ(data.thumbnail, nullptr);
                EXPECT_EQ(data.thumbnailSize, 0u);
            }
        }
        EXPECT_EQ(data.thumbnail, nullptr);
        EXPECT_EQ(data.thumbnailSize, 0u);
    }
}

namespace
{

struct Visit {
    uint16_t tag;
    uint32_t image;
    bool operator==(const Visit& o) const { return tag == o.tag && image == o.image; }
};

struct Recorder final : PxExifVisitor {
    std::vector<Visit> visits;
    int directories = 0;
    void Entry(const PxExifEntry& e) override { visits.push_back({e.tag, e.image}); }
    void DirectoryDone() override { ++directories; }
};

} // namespace

// Depth first, IFD0's entries before the directories they link to; the
// EXIF directory describes the picture as IFD0 does, IFD1 the next image, and
// a directory that IFD1 links to as its next the one after.
TEST(ExifWalk, EntriesComeWithTheImageTheirDirectoryDescribes)
{
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "MM" : "II");
        Writer w(bigEndian);
        Bytes block = photoBlock(bigEndian, {{{0x10F, 2, 4, {'T', 'a', 'v', 0}}, {0x11A, 5, 1, w.rational(72, 1)}},
                                             {{0x9003, 2, 4, {'n', 'o', 'w', 0}}},
                                             {{0x11A, 5, 1, w.rational(11, 1)}}});
        // IFD1 (one entry) names the EXIF directory as its next.
        const uint32_t ifd1 = ifd1Offset(block);
        w.set32(block, ifd1 + 2 + 12, 8 + 2 + 3 * 12 + 4 + 8);

        PxExifBlock walk;
        ASSERT_EQ(walk.Open(block.data(), static_cast<uint32_t>(block.size())), PxExifFault::None);
        Recorder recorder;
        EXPECT_EQ(walk.Walk(recorder), PxExifFault::None);
        const std::vector<Visit> expected = {{0x10F, 0}, {0x11A, 0}, {0x8769, 0}, {0x9003, 0}, {0x11A, 1}, {0x9003, 2}};
        EXPECT_EQ(recorder.visits, expected);
        EXPECT_EQ(recorder.directories, 4);
    }
}

// The picture's resolution and unit come from IFD0 and the directories it
// links to; IFD1 states the thumbnail's, which the reader leaves alone (the
// thumbnail itself it still finds there). exiftool, Pillow and ImageMagick
// read the picture's resolution the same way.
TEST(ExifParser, ResolutionIsThePicturesNotTheThumbnails)
{
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "MM" : "II");
        Writer w(bigEndian);
        const auto res = [&w](uint32_t x, uint32_t y, uint32_t unit) { return resolutionEntries(w, x, y, unit); };
        const struct {
            const char* name;
            Directories directories;
            float x, y, unitFactor;
        } cases[] = {
            {"IFD0 and IFD1", {res(72, 72, 2), {}, res(11, 12, 2)}, 72, 72, 1.0f},
            {"IFD1 alone", {{{0x112, 3, 1, w.u16(1)}}, {}, res(11, 12, 2)}, 0, 0, 0},
            {"EXIF directory", {{{0x112, 3, 1, w.u16(1)}}, res(300, 200, 2), res(72, 72, 2)}, 300, 200, 1.0f},
            {"centimetres, thumbnail in inches", {res(50, 100, 3), {}, res(72, 72, 2)}, 50, 100, 0.3937008f},
            {"no unit in IFD0", {{{0x11A, 5, 1, w.rational(96, 1)}}, {}, res(11, 12, 3)}, 96, 0, 0},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            Directories d = c.directories;
            const Bytes thumbnail = {0xFF, 0xD8, 0xFF, 0xD9};
            Bytes block = photoBlock(bigEndian, d);
            // The thumbnail at the block's end, named from IFD1.
            d.ifd1.push_back({0x201, 4, 1, w.u32(static_cast<uint32_t>(block.size() - 6 + 24))});
            d.ifd1.push_back({0x202, 4, 1, w.u32(4)});
            block = photoBlock(bigEndian, d);
            block.insert(block.end(), thumbnail.begin(), thumbnail.end());

            Bytes jpeg = jpegOf(section(0xE1, block));
            PxExifData data{};
            PxExifParser parser(&data); // the thumbnail lives as long as the parser
            PxMemFile stream(jpeg.data(), static_cast<uint32_t>(jpeg.size()));
            ASSERT_TRUE(parser.ReadSections(&stream, PxExifParser::ReadExifAndComment));
            ASSERT_TRUE(data.exifFound) << parser.GetErrorText();
            EXPECT_EQ(data.xResolution, c.x);
            EXPECT_EQ(data.yResolution, c.y);
            EXPECT_EQ(data.resolutionUnitFactor, c.unitFactor);
            ASSERT_EQ(data.thumbnailSize, thumbnail.size());
            EXPECT_EQ(Bytes(data.thumbnail, data.thumbnail + data.thumbnailSize), thumbnail);
        }
    }
}

// Dots per inch from the record: inches keep their truncation, metric units
// round as a JFIF header's centimetres do, floor(v x 2.54 + 0.5); dividing by
// the float factor gave one below (50 per centimetre read 126).
TEST(ExifParser, DotsPerInchRoundMetricUnits)
{
    const struct {
        float value;
        float factor;
        double dpi;
    } cases[] = {
        {72.9f, 1.0f, 72.9f}, // the caller truncates
        {50, 0.3937008f, 127},
        {100, 0.3937008f, 254},
        {200, 0.3937008f, 508},
        {118, 0.3937008f, 300},
        {118.11f, 0.3937008f, 300},
        {25, 0.3937008f, 64}, // 63.5 exactly
        {1, 0.3937008f, 3},
        {10, 0.03937008f, 254},
        {2.5f, 0.03937008f, 64},
        {0.01f, 0.00003937008f, 254},
        {72, 0.5f, 0}, // no unit the reader gives
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(PxExifDotsPerInch(c.value, c.factor), c.dpi);
    }
}

// Only the picture's tags take the new resolution: the block is what the
// builder makes with the new values in IFD0, IFD1's bytes unchanged.
TEST(ExifWriter, ResolutionRewriteLeavesTheThumbnailsTags)
{
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "MM" : "II");
        Writer w(bigEndian);
        const std::vector<Entry> make = {{0x10F, 2, 8, {'T', 'a', 'v', 'r', 'o', 'l', 'i', 0}}};
        auto ifd0 = make;
        for (const Entry& e : resolutionEntries(w, 50, 100, 3))
            ifd0.push_back(e);
        auto rewrittenIfd0 = make;
        for (const Entry& e : resolutionEntries(w, 300, 150, 2))
            rewrittenIfd0.push_back(e);
        const std::vector<Entry> exif = {{0x9003, 2, 4, {'n', 'o', 'w', 0}}};
        const std::vector<Entry> ifd1 = resolutionEntries(w, 11, 12, 3);

        Bytes block = photoBlock(bigEndian, {ifd0, exif, ifd1});
        EXPECT_EQ(PxSetExifResolution(block.data(), static_cast<uint32_t>(block.size()), 300, 150), 3);
        EXPECT_EQ(block, photoBlock(bigEndian, {rewrittenIfd0, exif, ifd1}));
    }
}

// Format 5 is unsigned: its words may use all 32 bits (3000000000 / 10000000
// is 300, where signed words gave a negative number). Format 10 is signed.
TEST(ExifWalk, RationalsOfFormatFiveAreUnsignedAndOfFormatTenSigned)
{
    const struct {
        uint16_t format;
        uint32_t numerator, denominator;
        double value;
    } cases[] = {
        {5, 3000000000u, 10000000u, 300.0},
        {5, 0x80000000u, 1, 2147483648.0},
        {5, 1, 0x80000000u, 1.0 / 2147483648.0},
        {5, 0xFFFFFFFFu, 0xFFFFFFFFu, 1.0},
        {5, 300, 0, 0.0},
        {10, 0xFFFFFED4u, 1, -300.0}, // -300
        {10, 3000000000u, 10000000u, -129.4967296},
        {10, 300, 0xFFFFFFFFu, -300.0},
        {10, 0x80000000u, 0xFFFFFFFFu, 2147483648.0},
        {10, 300, 0, 0.0},
    };
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "MM" : "II");
        Writer w(bigEndian);
        const Bytes block = exifBlock(bigEndian, {});
        PxExifBlock walk;
        ASSERT_EQ(walk.Open(block.data(), static_cast<uint32_t>(block.size())), PxExifFault::None);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.format) + ": " + std::to_string(c.numerator) + " / " +
                         std::to_string(c.denominator));
            EXPECT_EQ(walk.Number(w.rational(c.numerator, c.denominator).data(), c.format), c.value);
        }
    }
}

// IFD0 is the directory the TIFF header names, wherever it lies; offset 8 is
// walked as IFD0 only when the header names 8, or an offset inside the
// header itself. Whatever lies at 8 otherwise is a value (here the make's
// text, which read as a directory is far too long), a directory that nothing
// links to, or one that IFD0 links to, which is walked as every other is. A
// link back to IFD0, wherever it lies, is not followed: the block reads.
TEST(ExifWalk, Ifd0IsWhereTheHeaderPutsIt)
{
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "MM" : "II");
        Writer w(bigEndian);
        const Bytes make = {'T', 'a', 'v', 'r', 'o', 'l', 'i', 'n', ' ', 'C', 'a', 'm', 'e', 'r', 'a', 0};
        const std::vector<Entry> picture = {{0x10F, 2, 16, w.u32(8)}, // the make's text at 8
                                            {0x11A, 5, 1, w.rational(300, 1)},
                                            {0x11B, 5, 1, w.rational(300, 1)},
                                            {0x128, 3, 1, w.u16(2)}};
        // A directory at 8 that nothing links to, with a unit of its own.
        const Bytes stray = directoryAt(w, 8, {{0x128, 3, 1, w.u16(3)}, {0x112, 3, 1, w.u16(6)}}, 0);
        const std::vector<Entry> plain = {{0x11A, 5, 1, w.rational(72, 1)}, {0x128, 3, 1, w.u16(2)}};
        const auto withFirst = [&w](Bytes block, uint32_t first) {
            w.set32(block, 4, first);
            return block;
        };
        // IFD0 naming itself as the next directory: its link follows its
        // make and resolution entries.
        const auto nextIsItself = [&w](uint32_t at) {
            Bytes block = ifd0LinkingToItself(w.bigEndian, at, 0);
            w.set32(block, at + 2 + 12 * 4, at);
            return block;
        };

        const struct {
            const char* name;
            Bytes block;
            const char* error; // null: read
            float x, y, unitFactor;
            int32_t orientation;
            const char* make;
            const char* date;
        } cases[] = {
            {"past the make's text", photoBlock(bigEndian, {picture, {}, {}}, nullptr, make), nullptr, 300, 300, 1.0f,
             0, "Tavrolin Camera", ""},
            {"past a stray directory",
             photoBlock(bigEndian, {{picture.begin() + 1, picture.end() - 1}, {}, {}}, nullptr, stray), nullptr, 300,
             300, 0.0f, 0, "", ""},
            {"at 8", exifBlock(bigEndian, plain), nullptr, 72, 0, 1.0f, 0, "", ""},
            {"named inside the header", withFirst(exifBlock(bigEndian, plain), 4), nullptr, 72, 0, 1.0f, 0, "", ""},
            {"named as 0", withFirst(exifBlock(bigEndian, plain), 0), nullptr, 72, 0, 1.0f, 0, "", ""},
            {"named past the data", withFirst(exifBlock(bigEndian, plain), 4000), "Illegally sized directory", 0, 0, 0,
             0, "", ""},
            {"past the EXIF directory it links to at 8", exifDirectoryAt8(bigEndian), nullptr, 250, 251, 1.0f, 0, "Tav",
             "2026:01:02 03:04:05"},
            {"at 8, linking to itself", ifd0LinkingToItself(bigEndian, 8, 0x8769), nullptr, 300, 300, 1.0f, 0, "Tav",
             ""},
            {"at 20, linking to itself", ifd0LinkingToItself(bigEndian, 20, 0x8769), nullptr, 300, 300, 1.0f, 0,
             "Tavrolin 20", ""},
            {"at 20, its interoperability link to itself", ifd0LinkingToItself(bigEndian, 20, 0xA005), nullptr, 300,
             300, 1.0f, 0, "Tavrolin 20", ""},
            {"at 8, naming itself as the next", nextIsItself(8), nullptr, 300, 300, 1.0f, 0, "Tav", ""},
            {"at 20, naming itself as the next", nextIsItself(20), nullptr, 300, 300, 1.0f, 0, "Tavrolin 20", ""},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const Parsed p = parse(jpegOf(section(0xE1, c.block)));
            ASSERT_TRUE(p.read);
            EXPECT_EQ(p.data.exifFound, c.error == nullptr);
            EXPECT_EQ(p.error, c.error != nullptr ? c.error : "");
            EXPECT_EQ(p.data.xResolution, c.x);
            EXPECT_EQ(p.data.yResolution, c.y);
            EXPECT_EQ(p.data.resolutionUnitFactor, c.unitFactor);
            EXPECT_EQ(p.data.orientation, c.orientation);
            EXPECT_STREQ(p.data.cameraMake, c.make);
            EXPECT_STREQ(p.data.dateTime, c.date);
        }
    }
}

// The picture's resolution values are rewritten all together or not at all,
// so that a reader sees the block's old resolution or the new one, never a
// third: none when one of them cannot hold its number, when the reader
// refuses the block, or when what is written would not read back as written.
TEST(ExifWriter, ResolutionIsRewrittenWholeOrNotAtAll)
{
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "MM" : "II");
        Writer w(bigEndian);
        const auto res = [&w](uint32_t x, uint32_t y, uint32_t unit) { return resolutionEntries(w, x, y, unit); };
        // x and y naming the same rational: x's value lies right after
        // IFD0's three entries and link, and y's entry holds that offset.
        const Bytes sharedBlock = exifBlock(
            bigEndian,
            {{0x11A, 5, 1, w.rational(72, 1)}, {0x11B, 5, 1, w.u32(8 + 2 + 3 * 12 + 4)}, {0x128, 3, 1, w.u16(2)}});
        // x's value lies over IFD0's own unit entry.
        Bytes overDirectory = exifBlock(bigEndian, res(72, 72, 2));
        w.set32(overDirectory, 8 + 2 + 8, 8 + 2 + 2 * 12);
        // IFD1's link runs past the data: the reader refuses the block.
        Bytes brokenLink = photoBlock(bigEndian, {res(72, 72, 2), {}, res(11, 12, 2)});
        w.set32(brokenLink, 8 + 2 + 3 * 12, 0x10000);

        const struct {
            const char* name;
            Bytes block;
            uint32_t xDpi, yDpi;
            int rewritten; // 0: the block keeps every byte
        } cases[] = {
            {"rationals and a short", exifBlock(bigEndian, res(50, 100, 3)), 300, 150, 3},
            {"EXIF directory too", photoBlock(bigEndian, {res(72, 72, 2), res(72, 72, 2), {}}), 300, 150, 6},
            {"x a byte of 118 per centimetre",
             exifBlock(bigEndian, {{0x11A, 1, 1, {118}}, {0x11B, 5, 1, w.rational(118, 1)}, {0x128, 3, 1, w.u16(3)}}),
             300, 300, 0},
            {"both bytes", exifBlock(bigEndian, {{0x11A, 1, 1, {72}}, {0x11B, 1, 1, {72}}}), 300, 150, 0},
            {"y a signed byte", exifBlock(bigEndian, {{0x11A, 5, 1, w.rational(72, 1)}, {0x11B, 6, 1, {72}}}), 100, 150,
             0},
            {"y a signed rational",
             exifBlock(bigEndian, {{0x11A, 5, 1, w.rational(72, 1)}, {0x11B, 10, 1, w.rational(72, 1)}}), 300,
             0x80000000u, 0},
            {"the unit as text", exifBlock(bigEndian, {{0x11A, 5, 1, w.rational(72, 1)}, {0x128, 2, 2, {'2', 0}}}), 300,
             150, 0},
            {"x and y share a value", sharedBlock, 300, 150, 0},
            {"x and y share a value, one number", sharedBlock, 300, 300, 3},
            {"x over the directory", overDirectory, 300, 150, 0},
            {"a block the reader refuses", brokenLink, 300, 150, 0},
            {"the EXIF directory at 8", exifDirectoryAt8(bigEndian), 300, 150, 3},
            {"IFD0 at 8, linking to itself", ifd0LinkingToItself(bigEndian, 8, 0x8769), 300, 150, 3},
            {"IFD0 at 20, linking to itself", ifd0LinkingToItself(bigEndian, 20, 0x8769), 300, 150, 3},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const Parsed before = parse(jpegOf(section(0xE1, c.block)));
            Bytes block = c.block;
            EXPECT_EQ(PxSetExifResolution(block.data(), static_cast<uint32_t>(block.size()), c.xDpi, c.yDpi),
                      c.rewritten);
            const Parsed after = parse(jpegOf(section(0xE1, block)));
            if (c.rewritten == 0) {
                EXPECT_EQ(block, c.block);
                continue;
            }
            ASSERT_TRUE(before.data.exifFound);
            ASSERT_TRUE(after.data.exifFound) << after.error;
            EXPECT_EQ(after.data.xResolution, static_cast<float>(c.xDpi));
            EXPECT_EQ(after.data.yResolution, static_cast<float>(c.yDpi));
            EXPECT_EQ(after.data.resolutionUnitFactor, 1.0f);
        }
    }
}
