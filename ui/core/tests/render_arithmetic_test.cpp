// The drawing arithmetic that needs no device: colours, numbers, image
// descriptions, nine-grid and tiling pieces, gradient bands, pixel blending.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <limits>
#include <vector>

#include "ui/core/drawing/color_hsl.h"
#include "ui/core/drawing/gradient_bands.h"
#include "ui/core/drawing/image_description.h"
#include "ui/core/drawing/image_pieces.h"
#include "ui/core/drawing/pixel_blend.h"
#include "ui/core/skin/skin_number_text.h"

using namespace SkinUI;

namespace
{

// The outputs start at −1 so each one must be written; red sits in the low byte, giving hue 0,
// full saturation and half lightness.
TEST(ColorHsl, PureRedInTheLowByte)
{
    float h = -1, s = -1, l = -1;
    ColorToHsl(0x000000FF, h, s, l);
    EXPECT_FLOAT_EQ(h, 0.0f);
    EXPECT_FLOAT_EQ(s, 1.0f);
    EXPECT_FLOAT_EQ(l, 0.5f);
}

// With all three channels equal, hue and saturation are 0 and lightness is 128 / 255; the alpha
// byte plays no part.
TEST(ColorHsl, GreyHasNoHueOrSaturation)
{
    float h = -1, s = -1, l = -1;
    ColorToHsl(0xFF808080, h, s, l);
    EXPECT_EQ(h, 0.0f);
    EXPECT_EQ(s, 0.0f);
    EXPECT_NEAR(l, 128 / 255.0f, 1e-6);
}

TEST(ColorHsl, RoundTripsPrimaryAndMixedColours)
{
    // 0x010203 checks that a colour near black also comes back.
    for (uint32_t c : {0x0000FFu, 0x00FF00u, 0xFF0000u, 0x336699u, 0xC0FFEEu, 0x010203u}) {
        float h, s, l;
        ColorToHsl(c, h, s, l);
        const uint32_t back = HslToColor(h, s, l);
        // Shifts 0, 8 and 16 compare the three colour bytes within 1 each, and alpha is left out.
        for (int shift = 0; shift < 24; shift += 8)
            EXPECT_NEAR(static_cast<int>((back >> shift) & 0xFF), static_cast<int>((c >> shift) & 0xFF), 1)
                << std::hex << c;
    }
}

// 180, 100, 100 changes nothing, so the hue argument is offset by 180: 300 turns by 120, and 0
// turns by −180, which lands where 360's +180 does.
TEST(ColorHsl, AdjustmentRules)
{
    // The neutral setting returns the colour unchanged, alpha included.
    EXPECT_EQ(AdjustColorHsl(0x12345678, 180, 100, 100), 0x12345678u);
    EXPECT_EQ(AdjustColorHsl(0x80336699, 180, 100, 0), 0x80000000u); // luminance 0: black, alpha kept
    // A hue turn of 120 degrees moves pure red (low byte) to green (second byte).
    EXPECT_EQ(AdjustColorHsl(0xFF0000FF, 300, 100, 100), 0xFF00FF00u);
    // A turn that lands on 0 or below wraps by 360.
    EXPECT_EQ(AdjustColorHsl(0xFF0000FF, 0, 100, 100), AdjustColorHsl(0xFF0000FF, 360, 100, 100));
}

// The decimal reader stops at the first byte that is not a digit, "  -7x" giving −7; both readers
// hold out-of-range values at the ends of the int range.
TEST(SkinNumberText, ReadsLikeTheWindowsCLibrary)
{
    struct Case {
        const wchar_t* text;
        int32_t decimal;
        int32_t hex;
    } cases[] = {
        {L"12", 12, 0x12},
        {L"  -7x", -7, -7},
        {L"", 0, 0},
        {L"abc", 0, 0xABC},
        {L"99999999999", 0x7FFFFFFF, 0x7FFFFFFF},
        {L"FFFF0000", 0, 0x7FFFFFFF},
        {L"-99999999999", INT32_MIN, INT32_MIN},
        {L"0x1F", 0, 0x1F},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadSkinDecimal(c.text), c.decimal) << c.text;
        EXPECT_EQ(ReadSkinSignedHex(c.text), c.hex) << c.text;
    }
    // The end pointer lands on the comma, two characters in.
    const wchar_t* text = L"10,20";
    const wchar_t* end = nullptr;
    EXPECT_EQ(ReadSkinDecimal(text, &end), 10);
    EXPECT_EQ(end, text + 2);
    // Text without digits reads as 0.
    EXPECT_EQ(ReadSkinDecimal(L"x", &end), 0);
}

TEST(SkinNumberText, Colours)
{
    EXPECT_EQ(ReadSkinColor(L"#FFFF00FF"), 0xFFFF00FFu);
    // Without # the same digits are read, so six of them leave the alpha byte 0.
    EXPECT_EQ(ReadSkinColor(L"FF00FF"), 0x00FF00FFu);
    // Nine digits exceed 32 bits and saturate to all ones.
    EXPECT_EQ(ReadSkinColor(L"#123456789"), 0xFFFFFFFFu);
    // A lone # or text that is not hex gives 0.
    EXPECT_EQ(ReadSkinColor(L"#"), 0u);
    EXPECT_EQ(ReadSkinColor(L"zz"), 0u);
}

// One image description walked over the control rectangle (10, 20, 110, 70).
struct Drawn {
    // Records each image state that the walk passes to draw, in order.
    std::vector<ImageDrawState> images;
    bool answer = true;
    // The returned function holds this, so the Drawn object must outlive the walk; answer becomes
    // the value each draw reports.
    std::function<bool(const ImageDrawState&)> draw()
    {
        return [this](const ImageDrawState& s) {
            images.push_back(s);
            return answer;
        };
    }
};

// A control 100 wide and 50 tall whose corner (10, 20) offsets every dest.
const PixelRect kItem{10, 20, 110, 70};

TEST(ImageDescription, BareNameAndItems)
{
    Drawn d;
    // A description that is only a file name draws the whole control at full fade.
    EXPECT_TRUE(WalkImageDescription(kItem, L"bk.png", nullptr, d.draw()));
    ASSERT_EQ(d.images.size(), 1u);
    EXPECT_EQ(d.images[0].name, L"bk.png");
    EXPECT_EQ(d.images[0].dest, kItem);
    EXPECT_EQ(d.images[0].fade, 255);

    Drawn e;
    // Spaces around = are accepted; the walk reads each name='value' item in turn.
    WalkImageDescription(kItem,
                         L"file='bk.png'  dest = '0,0,10,10' source='1,2,3,4' corner='4,4,4,4' mask='#FFFF00FF' "
                         L"fade='384' hole='true' xtiled='true' ytiled='yes'",
                         nullptr, e.draw());
    ASSERT_EQ(e.images.size(), 1u);
    const ImageDrawState& s = e.images[0];
    EXPECT_EQ(s.name, L"bk.png");
    // (0, 0, 10, 10) shifted by the control's corner (10, 20).
    EXPECT_EQ(s.dest, (PixelRect{10, 20, 20, 30}));
    EXPECT_EQ(s.source, (PixelRect{1, 2, 3, 4}));
    EXPECT_EQ(s.corner, (PixelRect{4, 4, 4, 4}));
    EXPECT_EQ(s.mask, 0xFFFF00FFu);
    // 384 is 256 + 128.
    EXPECT_EQ(s.fade, 128); // only the low byte counts
    EXPECT_TRUE(s.hole);
    EXPECT_TRUE(s.xtiled);
    // Only "true" turns on tiling; "yes" leaves ytiled off.
    EXPECT_FALSE(s.ytiled);
}

TEST(ImageDescription, DestIsCutToTheControlOnTheRightAndBottomOnly)
{
    Drawn d;
    WalkImageDescription(kItem, L"file='a' dest='-5,-5,500,500'", nullptr, d.draw());
    // Shifted, the dest is (5, 15, 510, 520); right and bottom are cut to 110 and 70, while left
    // and top stay outside the control.
    EXPECT_EQ(d.images.at(0).dest, (PixelRect{5, 15, 110, 70}));
}

// Skin numbers reach the ends of the int range: the placed destination saturates.
TEST(ImageDescription, HugeNumbersSaturate)
{
    Drawn d;
    // 2147483647 + 10 saturates on the left, while the right is 10 + 10 = 20 and the bottom 10 +
    // 10 = 20.
    WalkImageDescription(PixelRect{10, 10, 110, 60}, L"file='a' dest='2147483647,0,10,10'", nullptr, d.draw());
    // −2147483648 − 10 saturates at INT32_MIN, INT32_MAX − 10 on the right is cut to 90, and top
    // and bottom become −10 and 0.
    WalkImageDescription(PixelRect{-10, -10, 90, 40}, L"file='a' dest='-2147483648,0,2147483647,10'", nullptr,
                         d.draw());
    ASSERT_EQ(d.images.size(), 2u);
    EXPECT_EQ(d.images[0].dest, (PixelRect{INT32_MAX, 10, 20, 20}));
    EXPECT_EQ(d.images[1].dest, (PixelRect{INT32_MIN, -10, 90, 0}));
}

TEST(ImageDescription, SeveralImagesAndModifier)
{
    Drawn d;
    d.answer = false;
    // The result is the last image's; state carries over; the modifier counts its own images.
    EXPECT_FALSE(WalkImageDescription(kItem, L"file='a.png' dest='0,0,10,10' file='b.png'", L"fade='100'", d.draw()));
    ASSERT_EQ(d.images.size(), 2u);
    EXPECT_EQ(d.images[0].name, L"a.png");
    EXPECT_EQ(d.images[0].fade, 255);
    EXPECT_EQ(d.images[1].name, L"b.png");
    // b.png keeps the dest that a.png set.
    EXPECT_EQ(d.images[1].dest, (PixelRect{10, 20, 20, 30}));
    EXPECT_EQ(d.images[1].fade, 100);

    Drawn r;
    // res and restype name a resource; the type carries over to the image the modifier names.
    WalkImageDescription(kItem, L"res='101' restype='PNG'", L"file='c.png'", r.draw());
    ASSERT_EQ(r.images.size(), 1u); // the modifier's first file draws nothing first
    EXPECT_EQ(r.images[0].name, L"c.png");
    EXPECT_EQ(r.images[0].type, L"PNG");
}

TEST(ImageDescription, ParsingStopsAtABrokenItem)
{
    // Each case draws the one image "a"; only what was read before the broken item takes effect.
    struct Case {
        const wchar_t* text;
        PixelRect dest;
        uint8_t fade;
    } cases[] = {
        {L"file='a' fade='9' dest=0,0,10,10 fade='7'", kItem, 9},
        {L"file='a' fade='9'x fade='7'", kItem, 255},
        {L"file='a' fade='9", kItem, 255},
        {L"file='a' fade='' dest='0,0,1'", PixelRect{10, 20, 11, 20}, 255},
        {L"file='a' dest='1,2,3,4,'", PixelRect{11, 22, 13, 24}, 255},
    };
    // In the first case fade 9 is read, the unquoted dest stops the walk, and the later fade 7 is
    // never read; in the next two the broken fade itself is dropped, leaving 255.
    for (const Case& c : cases) {
        Drawn d;
        WalkImageDescription(kItem, c.text, nullptr, d.draw());
        ASSERT_EQ(d.images.size(), 1u) << c.text;
        EXPECT_EQ(d.images[0].name, L"a");
        EXPECT_EQ(d.images[0].dest, c.dest) << c.text;
        EXPECT_EQ(d.images[0].fade, c.fade) << c.text;
    }
}

// The paint rectangle spans ±1000, so no piece is left out for lying outside it unless a case
// narrows it.
ImageBlit blit(PixelRect dest, PixelRect source, PixelRect corners)
{
    ImageBlit b;
    b.dest = dest;
    b.paint = PixelRect{-1000, -1000, 1000, 1000};
    b.source = source;
    b.corners = corners;
    return b;
}

TEST(ImagePieces, NineGridKeepsBordersAndStretchesTheCentre)
{
    std::vector<ImagePiece> pieces;
    // The centre comes first: dest 4..96 by 4..26 from source 4..16, then the corners and edges.
    PlanImagePieces(blit({0, 0, 100, 30}, {0, 0, 20, 20}, {4, 4, 4, 4}), pieces);
    ASSERT_EQ(pieces.size(), 9u);
    EXPECT_EQ(pieces[0].dest, (PixelRect{4, 4, 96, 26}));
    EXPECT_EQ(pieces[0].source, (PixelRect{4, 4, 16, 16}));
    EXPECT_EQ(pieces[1].dest, (PixelRect{0, 0, 4, 4}));      // top-left 1:1
    EXPECT_EQ(pieces[3].source, (PixelRect{16, 0, 20, 4}));  // top-right
    EXPECT_EQ(pieces[8].dest, (PixelRect{96, 26, 100, 30})); // bottom-right
    EXPECT_EQ(pieces[7].dest, (PixelRect{4, 26, 96, 30}));   // bottom edge stretched
    EXPECT_EQ(pieces[7].source, (PixelRect{4, 16, 16, 20}));

    pieces.clear();
    ImageBlit holed = blit({0, 0, 100, 30}, {0, 0, 20, 20}, {4, 4, 4, 4});
    holed.hole = true;
    PlanImagePieces(holed, pieces);
    // A hole drops the centre piece, so 9 become 8.
    EXPECT_EQ(pieces.size(), 8u);
}

TEST(ImagePieces, TilingCountsAndCutsTheLastTile)
{
    std::vector<ImagePiece> pieces;
    ImageBlit x = blit({0, 0, 100, 30}, {0, 0, 20, 20}, {4, 4, 4, 4});
    x.hole = false;
    x.xtiled = true;
    PlanImagePieces(x, pieces);
    // The centre is 96 − 4 = 92 wide and its source 16 − 4 = 12, so there are 7 whole tiles and
    // one 8 wide.
    ASSERT_EQ(pieces.size(), 8u + 8u); // 92 / 12 -> 8 tiles, then the 8 border pieces
    // The last tile starts at 4 + 7 × 12 = 88 and is cut at 96.
    EXPECT_EQ(pieces[7].dest, (PixelRect{88, 4, 96, 26}));
    EXPECT_EQ(pieces[7].source, (PixelRect{4, 4, 12, 16})); // first 8 columns of the centre
    EXPECT_EQ(pieces[0].source, (PixelRect{4, 4, 16, 16}));

    pieces.clear();
    // With no corners, 25 / 10 gives two whole tiles and one of 5 each way: 3 × 3 = 9, the last
    // one 5 by 5.
    ImageBlit both = blit({0, 0, 25, 25}, {0, 0, 10, 10}, {0, 0, 0, 0});
    both.xtiled = both.ytiled = true;
    PlanImagePieces(both, pieces);
    ASSERT_EQ(pieces.size(), 9u);
    EXPECT_EQ(pieces[8].dest, (PixelRect{20, 20, 25, 25}));
    EXPECT_EQ(pieces[8].source, (PixelRect{0, 0, 5, 5}));
}

TEST(ImagePieces, EmptyExtentsAreSkippedNotDividedBy)
{
    struct Case {
        PixelRect source;
        PixelRect corners;
        bool xtiled, ytiled;
        size_t expected;
    } cases[] = {
        {{0, 0, 8, 8}, {4, 4, 4, 4}, true, true, 4},   // corners take the whole image: no centre, no edges
        {{0, 0, 8, 20}, {4, 0, 4, 0}, true, false, 2}, // a centre 0 wide
        {{0, 0, 20, 8}, {0, 4, 0, 4}, false, true, 2}, {{0, 0, 0, 0}, {0, 0, 0, 0}, true, true, 0}, // an empty source
        {{0, 0, 8, 8}, {6, 6, 6, 6}, true, true, 4}, // corners overlap in the source
    };
    // Besides the count, no planned piece may have an empty dest or source.
    for (const Case& c : cases) {
        std::vector<ImagePiece> pieces;
        ImageBlit b = blit({0, 0, 50, 50}, c.source, c.corners);
        b.xtiled = c.xtiled;
        b.ytiled = c.ytiled;
        PlanImagePieces(b, pieces);
        EXPECT_EQ(pieces.size(), c.expected);
        for (const ImagePiece& p : pieces) {
            EXPECT_FALSE(p.dest.IsEmpty());
            EXPECT_FALSE(p.source.IsEmpty());
        }
    }
}

TEST(ImagePieces, PiecesOutsideThePaintRectangleAreSkipped)
{
    std::vector<ImagePiece> pieces;
    ImageBlit b = blit({0, 0, 100, 30}, {0, 0, 20, 20}, {4, 4, 4, 4});
    // Only the top-left corner piece meets a 4 by 4 paint rectangle.
    b.paint = PixelRect{0, 0, 4, 4};
    PlanImagePieces(b, pieces);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].dest, (PixelRect{0, 0, 4, 4}));
}

// Corners and destinations at the ends of the int range saturate.
TEST(ImagePieces, HugeNumbersSaturate)
{
    std::vector<ImagePiece> pieces;
    // Corners of INT32_MAX on a destination spanning the whole int range.
    ImageBlit huge = blit({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, {0, 0, 20, 20}, {INT32_MAX, 4, INT32_MAX, 4});
    huge.paint = PixelRect{0, 0, 100, 30};
    PlanImagePieces(huge, pieces);
    // Every piece that is planned must still meet the paint rectangle; the count is not checked.
    for (const ImagePiece& p : pieces)
        EXPECT_TRUE(p.dest.Meets(huge.paint));
}

// A tiled destination of any size plans only the tiles the paint rectangle shows.
TEST(ImagePieces, TilesStayInThePaintRectangle)
{
    const PixelRect paint{0, 0, 100, 30};
    std::vector<ImagePiece> pieces;
    // The destination starts about two billion pixels to the left and above, with a 1 by 1 source.
    ImageBlit tiled = blit({-2147483000, -2147483000, 100, 30}, {0, 0, 1, 1}, {0, 0, 0, 0});
    tiled.xtiled = tiled.ytiled = true;
    tiled.paint = paint;
    PlanImagePieces(tiled, pieces);
    ASSERT_EQ(pieces.size(), 3000u);
    // 100 × 30 = 3000 tiles, running from (0, 0) to (99, 29).
    EXPECT_EQ(pieces.front().dest, (PixelRect{0, 0, 1, 1}));
    EXPECT_EQ(pieces.back().dest, (PixelRect{99, 29, 100, 30}));

    // Tiles keep their places on the grid from the destination's corner.
    pieces.clear();
    // 5-wide tiles laid from x = −7 start at −7, −2, 3, 8, and so on.
    ImageBlit grid = blit({-7, 0, 100, 10}, {0, 0, 5, 10}, {0, 0, 0, 0});
    grid.xtiled = true;
    grid.paint = PixelRect{0, 0, 12, 10};
    PlanImagePieces(grid, pieces);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].dest, (PixelRect{-2, 0, 3, 10}));
    // The tiles at −2, 3 and 8 meet the paint rectangle 0..12, and the last one runs past it to 13
    // instead of being cut.
    EXPECT_EQ(pieces[2].dest, (PixelRect{8, 0, 13, 10}));
}

// Step counts round down to a power of two between 2 and 64: 10 gives 8, 31 gives 16, 1000 gives
// 64, and 0 and 3 give 2.
TEST(GradientBands, StepCounts)
{
    // Each pair is the steps asked for and the band count expected.
    const int cases[][2] = {{0, 2},   {3, 2},   {4, 4},   {7, 4},   {8, 8},    {10, 8},
                            {16, 16}, {31, 16}, {32, 32}, {64, 64}, {1000, 64}};
    for (const auto& c : cases)
        EXPECT_EQ(GradientBandCount(c[0]), c[1]) << c[0];
}

TEST(GradientBands, TenStepsOverOneHundredPixels)
{
    std::vector<GradientBand> bands;
    // 10 steps make 8 bands over 100 pixels, and 100 / 8 = 12.5.
    PlanGradientBands(0, 100, 0xFF000000, 0xFFFFFFFF, 10, bands);
    ASSERT_EQ(bands.size(), 8u);
    // The first band ends at the far end and has color2's colour with no alpha byte.
    EXPECT_EQ(bands[0].end, 100);
    EXPECT_EQ(bands[0].color, 0xFFFFFFu);
    int covered = 0;
    for (const GradientBand& b : bands) {
        // Each band is 12 or 13 pixels wide.
        EXPECT_TRUE(b.end - b.start == 12 || b.end - b.start == 13);
        covered += b.end - b.start;
    }
    EXPECT_EQ(covered, 100);
    EXPECT_EQ(bands.back().start, 0);
    EXPECT_EQ(bands.back().color, 0x1F1F1Fu); // (1 * 255 + 7 * 0) >> 3
}

TEST(GradientBands, CoverAnySpanExactlyInOrder)
{
    struct Case {
        int start, end, steps;
        size_t bands;
    } cases[] = {
        {INT_MIN, INT_MAX, 16, 16},       // wider than INT_MAX
        {INT_MIN, 0, 64, 64},             // exactly 2^31
        {-1, INT_MAX, 2, 2},              // 2^31 from the other side
        {-2147483648, 2147483646, 10, 8}, // a skin's padded layout rectangle
        {INT_MIN, INT_MIN + 3, 16, 3},    // fewer pixels than bands: the empty ones are left out
        {5, 5, 8, 0},
    };
    // Bands must share edges exactly, from the end back to the start, and none may be empty.
    for (const Case& c : cases) {
        std::vector<GradientBand> bands;
        PlanGradientBands(c.start, c.end, 0xFF000000, 0xFFFFFFFF, c.steps, bands);
        ASSERT_EQ(bands.size(), c.bands) << c.start << ".." << c.end;
        int64_t edge = c.end; // bands run from the far end back to the start
        for (const GradientBand& b : bands) {
            EXPECT_EQ(b.end, edge) << c.start << ".." << c.end;
            EXPECT_LT(b.start, b.end);
            edge = b.start;
        }
        if (!bands.empty()) {
            EXPECT_EQ(edge, c.start) << c.start << ".." << c.end;
        }
        // Only when no empty band was left out does the first band carry color2; the 3-pixel and
        // empty spans skip this check.
        if (bands.size() == size_t(GradientBandCount(c.steps))) {
            EXPECT_EQ(bands.front().color, 0xFFFFFFu); // the band at the far end in color2
        }
    }
}

// Each result byte is byte1 × a1 + byte2 × a2, held between 0 and 255, with NaN read as 0.
TEST(PixelBlend, EveryFactorGivesAByteAndNaNGivesZero)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        uint32_t c1;
        float a1;
        uint32_t c2;
        float a2;
        uint32_t expected;
    } cases[] = {
        {0xFFFFFFFF, nan, 0xFFFFFFFF, 1.0f, 0},
        {0x000000FF, inf, 0, 0.0f, 0x000000FF}, // inf * 0 in the other bytes is NaN: 0
        {0x00FF0080, -inf, 0x00000000, 1.0f, 0},
        {0x01010101, 3e38f, 0x01010101, -3e38f, 0},          // +inf + -inf
        {0x01010101, 3e38f, 0x00000000, -3e38f, 0xFFFFFFFF}, // the finite product stays
        {0x80808080, 0.5f, 0x40404040, 1.0f, 0x80808080},    // finite results as before
    };
    // The last case gives 0x80 × 0.5 + 0x40 × 1 = 0x80 in every byte, and the fifth gives 1 × 3e38
    // + 0 × −3e38, far above 255, so 0xFF.
    for (const Case& c : cases)
        EXPECT_EQ(BlendPixel(c.c1, c.a1, c.c2, c.a2), c.expected) << std::hex << c.c1 << " " << c.a1;
}

TEST(PixelBlend, PremultipliesAndMasks)
{
    // Four RGBA pixels: half-alpha red, opaque (10, 20, 30), opaque magenta, and fully
    // transparent.
    const uint8_t rgba[] = {255, 0, 0, 128, 10, 20, 30, 255, 255, 0, 255, 255, 0, 0, 0, 0};
    uint8_t bgra[16];
    // Red and blue swap places and each colour is scaled by alpha, 255 × 128 / 255 = 128; the
    // magenta pixel matches the mask 0xFFFF00FF and becomes all zero.
    EXPECT_TRUE(PremultiplyRgbaToBgra(rgba, bgra, 4, 0xFFFF00FF));
    const uint8_t expected[] = {0, 0, 128, 128, 30, 20, 10, 255, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, memcmp(bgra, expected, 16));

    // True comes back here only when some converted pixel is not opaque; an opaque pixel that
    // matches no mask gives false.
    EXPECT_FALSE(PremultiplyRgbaToBgra(rgba + 4, bgra, 1, 0x00FF00FF)); // opaque, mask without FF alpha
    EXPECT_TRUE(PremultiplyRgbaToBgra(rgba + 8, bgra, 1, 0xFFFF00FF));
}

TEST(PixelBlend, SourceOverOfPremultipliedPixels)
{
    // Half-transparent red (premultiplied 0x80800000) over white gives pink, alpha filled.
    uint32_t dest[] = {0xFFFFFFFF, 0xFF102030, 0x00000000};
    const uint32_t source[] = {0x80800000, 0x00000000, 0xFF0000FF};
    // Each source pixel is added over what is left of dest: 0x80 + 0xFF × 127 / 255 = 0xFF in red
    // and 0x7F in green and blue.
    BlendPremultipliedRow(source, dest, 3, 255);
    EXPECT_EQ(dest[0], 0xFFFF7F7Fu);
    // A fully transparent source leaves dest untouched, and an opaque source replaces it.
    EXPECT_EQ(dest[1], 0xFF102030u);
    EXPECT_EQ(dest[2], 0xFF0000FFu);

    uint32_t faded[] = {0xFF000000};
    const uint32_t white[] = {0xFFFFFFFF};
    // A fade of 128 scales the white source to about half over black.
    BlendPremultipliedRow(white, faded, 1, 128);
    EXPECT_NEAR(static_cast<int>(faded[0] & 0xFF), 128, 1);
}

} // namespace
