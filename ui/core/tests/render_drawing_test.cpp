// Shapes, gradients, clips and images drawn into DIB sections and read back.
// The same program runs a second time with msimg32 disabled
// (WINEDLLOVERRIDES=msimg32=d): the stepped gradient and the blend stand-in.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ui/core/drawing/render_engine.h"
#include "ui/core/paint_manager/paint_manager.h"
#include "ui/core/tests/render_test_support.h"
#include "ui/core/tests/window_test_support.h"

using namespace SkinUI;
using SkinUI::test::DibCanvas;

namespace
{

// True when msimg32 is already in the process or can be loaded now; when the DLL override disables
// it, LoadLibraryW fails and the stepped gradient test runs instead of skipping.
bool msimg32Available()
{
    return GetModuleHandleW(L"msimg32.dll") != nullptr || LoadLibraryW(L"msimg32.dll") != nullptr;
}

// Pixels are 0xAARRGGBB as the DIB stores them, so shift 16 gives red, 8 green and 0 blue.
int channel(uint32_t pixel, int shift)
{
    return static_cast<int>((pixel >> shift) & 0xFF);
}

// Red, green and blue are checked separately and alpha is ignored; each failure prints the whole
// pixel in hex so the three messages can be tied to one value.
void expectRgbNear(uint32_t pixel, int r, int g, int b, int tolerance = 1)
{
    EXPECT_NEAR(channel(pixel, 16), r, tolerance) << std::hex << pixel;
    EXPECT_NEAR(channel(pixel, 8), g, tolerance) << std::hex << pixel;
    EXPECT_NEAR(channel(pixel, 0), b, tolerance) << std::hex << pixel;
}

TEST(Shapes, TranslucentFillOverWhite)
{
    DibCanvas canvas(20, 20);
    CRenderEngine::DrawColor(canvas.dc(), RECT{0, 0, 10, 10}, 0x80FF0000);
    // Alpha 0x80 red over white: red stays 255, while green and blue become about 255 * (255 -
    // 128) / 255 = 127, hence the tolerance of 2.
    expectRgbNear(canvas.at(5, 5), 255, 127, 127, 2);
    EXPECT_EQ(canvas.rgb(15, 15), 0xFFFFFFu);
    CRenderEngine::DrawColor(canvas.dc(), RECT{10, 10, 20, 20}, 0x00FF0000);
    EXPECT_EQ(canvas.rgb(15, 15), 0xFFFFFFu); // alpha 0 draws nothing
    CRenderEngine::DrawColor(canvas.dc(), RECT{10, 10, 20, 20}, 0xFF0000FF);
    EXPECT_EQ(canvas.rgb(15, 15), 0x0000FFu);
}

TEST(Shapes, OutlinesLinesAndRoundRectangles)
{
    DibCanvas canvas(40, 40);
    // A 1-pixel outline: row 5 carries the edge while the centre stays white, so DrawRect does not
    // fill.
    CRenderEngine::DrawRect(canvas.dc(), RECT{5, 5, 35, 35}, 1, 0xFF00FF00);
    EXPECT_EQ(canvas.rgb(20, 5), 0x00FF00u);
    EXPECT_EQ(canvas.rgb(20, 20), 0xFFFFFFu);

    CRenderEngine::DrawLine(canvas.dc(), RECT{0, 1, 39, 1}, 1, 0x00FF0000);
    EXPECT_EQ(canvas.rgb(20, 1), 0xFF0000u); // GDI pens ignore the alpha byte

    // Back to white so the round rectangle's frame is not confused with the earlier outline and
    // line.
    canvas.fill(0xFFFFFFFF);
    // Pen width 2 with a 16 x 16 corner: rows 0 and 1 at x = 20 lie on the frame, while pixel
    // (0,0) falls outside the rounded corner.
    CRenderEngine::DrawRoundRect(canvas.dc(), RECT{0, 0, 40, 40}, 2, 16, 16, 0xFF0000FF);
    EXPECT_EQ(canvas.rgb(20, 0), 0x0000FFu);
    EXPECT_EQ(canvas.rgb(20, 1), 0x0000FFu);  // inside the frame, 2 wide
    EXPECT_EQ(canvas.rgb(0, 0), 0xFFFFFFu);   // the corner is round
    EXPECT_EQ(canvas.rgb(20, 20), 0xFFFFFFu); // not filled
}

TEST(Gradients, OpaqueEndsCarryTheirColours)
{
    DibCanvas canvas(64, 16);
    CRenderEngine::DrawGradient(canvas.dc(), RECT{0, 0, 64, 16}, 0xFF000000, 0xFFFFFFFF, false, 64);
    // Masking with 0xFF keeps blue; in a grey ramp all three channels agree, so blue alone is
    // enough.
    EXPECT_LE(canvas.rgb(0, 8) & 0xFF, 8u);
    EXPECT_GE(canvas.rgb(63, 8) & 0xFF, 247u);
    // The ends are only required to be within 8 of black and white, but the middle must rise from
    // left to right.
    EXPECT_LT(canvas.rgb(20, 8) & 0xFF, canvas.rgb(40, 8) & 0xFF);
}

TEST(Gradients, MeanAlphaAppliesToTheWholeGradient)
{
    // 0xFF000000 to 0x00FFFFFF: alpha 127 everywhere, so black reaches about half grey over white.
    DibCanvas canvas(64, 4);
    CRenderEngine::DrawGradient(canvas.dc(), RECT{0, 0, 64, 4}, 0xFF000000, 0x00FFFFFF, false, 64);
    // The left end is black at alpha 127 over white, about 255 - 127 = 128; the right end is white
    // over white, so it stays near 255 whatever the alpha.
    EXPECT_NEAR(channel(canvas.at(0, 1), 0), 128, 6);
    EXPECT_GE(channel(canvas.at(63, 1), 0), 250);
    // Both alphas 0: nothing is drawn.
    canvas.fill(0xFFFFFFFF);
    CRenderEngine::DrawGradient(canvas.dc(), RECT{0, 0, 64, 4}, 0x00000000, 0x00000000, false, 64);
    // Zero pixels other than white proves the all-transparent gradient touched nothing.
    EXPECT_EQ(canvas.countOtherThan(RECT{0, 0, 64, 4}, 0xFFFFFF), 0);
}

TEST(Gradients, SteppedBandsWithoutMsimg32)
{
    // When msimg32 loads the test skips, unless TAV_EXPECT_NO_MSIMG32 is set, which marks the run
    // meant to disable it; that run then fails instead of skipping quietly.
    if (msimg32Available()) {
        ASSERT_EQ(std::getenv("TAV_EXPECT_NO_MSIMG32"), nullptr) << "msimg32 was not disabled";
        GTEST_SKIP() << "msimg32 is loaded; run with WINEDLLOVERRIDES=msimg32=d";
    }
    DibCanvas canvas(4, 100);
    CRenderEngine::DrawGradient(canvas.dc(), RECT{0, 0, 4, 100}, 0xFF000000, 0xFFF0F0F0, true, 10);
    // 8 bands, 12 or 13 rows each, the bottom band in the second colour.
    int bands = 0, runStart = 0;
    // Column 1 is walked top to bottom; a band ends where the colour changes or at row 100, and
    // the y == 100 test comes first so row 100 is never read past the bottom of the canvas.
    for (int y = 1; y <= 100; ++y) {
        if (y == 100 || canvas.rgb(1, y) != canvas.rgb(1, y - 1)) {
            // Each band's height runs from its first row to the row where the next one starts.
            const int height = y - runStart;
            EXPECT_TRUE(height == 12 || height == 13) << "band " << bands << " is " << height;
            ++bands;
            runStart = y;
        }
    }
    EXPECT_EQ(bands, 8);
    // The bottom row holds exactly the second colour.
    EXPECT_EQ(canvas.rgb(1, 99), 0xF0F0F0u);
    EXPECT_EQ(canvas.rgb(1, 0), 0x1E1E1Eu); // (1 * 0xF0 + 7 * 0) >> 3

    // Translucent bands are opaque inside and blended by the constant alpha:
    // no band may add its colour as if it were premultiplied with alpha 0.
    canvas.fill(0xFF000000);
    // White at constant alpha 0x80 over black should reach about 128 in each channel, not full
    // white.
    CRenderEngine::DrawGradient(canvas.dc(), RECT{0, 0, 4, 100}, 0x80FFFFFF, 0x80FFFFFF, true, 8);
    EXPECT_NEAR(channel(canvas.at(1, 50), 0), 128, 2);
}

// GDI's own fill, so the clip alone decides what changes.
void fillAll(DibCanvas& canvas, COLORREF color)
{
    // The brush is deleted right after FillRect so fills leave no GDI object behind.
    HBRUSH brush = CreateSolidBrush(color);
    RECT all = {0, 0, canvas.width(), canvas.height()};
    FillRect(canvas.dc(), &all, brush);
    DeleteObject(brush);
}

TEST(Clips, RoundAndNestedClipsRestoreExactly)
{
    DibCanvas canvas(40, 40);
    {
        // Each CRenderClip ends at its closing brace, inner before round, and the checks after
        // each brace rely on that restoring the clip that was in force before.
        CRenderClip round;
        CRenderClip::ClipToRoundRect(canvas.dc(), RECT{0, 0, 40, 40}, RECT{0, 0, 39, 39}, 20, 20, round);
        {
            CRenderClip inner;
            CRenderClip::ClipToRect(canvas.dc(), RECT{0, 0, 30, 40}, inner);
            // Red must reach only where both clips overlap.
            fillAll(canvas, RGB(255, 0, 0));
            EXPECT_EQ(canvas.rgb(0, 0), 0xFFFFFFu); // the outer round corner holds inside the inner clip
            EXPECT_EQ(canvas.rgb(15, 20), 0xFF0000u);
            EXPECT_EQ(canvas.rgb(35, 20), 0xFFFFFFu); // the inner rectangle holds too
        }
        fillAll(canvas, RGB(0, 0, 255));
        EXPECT_EQ(canvas.rgb(0, 0), 0xFFFFFFu); // still round after the inner clip ended
        EXPECT_EQ(canvas.rgb(35, 20), 0x0000FFu);
        // The bottom-right pixel lies outside the round clip, so it stays white.
        EXPECT_EQ(canvas.rgb(39, 39), 0xFFFFFFu);
    }
    fillAll(canvas, RGB(0, 255, 0));
    EXPECT_EQ(canvas.rgb(0, 0), 0x00FF00u); // no clip left behind
}

TEST(Clips, RoundClipWithoutCornersIsARectangle)
{
    DibCanvas canvas(20, 20);
    CRenderClip clip;
    // With corner sizes 0 the clip acts as the plain rectangle 5..14 on both axes; right and
    // bottom are exclusive, so (15,15) stays white.
    CRenderClip::ClipToRoundRect(canvas.dc(), RECT{5, 5, 15, 15}, RECT{0, 0, 20, 20}, 0, 0, clip);
    fillAll(canvas, RGB(255, 0, 0));
    EXPECT_EQ(canvas.countOtherThan(RECT{5, 5, 15, 15}, 0xFF0000), 0);
    EXPECT_EQ(canvas.rgb(4, 4), 0xFFFFFFu);
    EXPECT_EQ(canvas.rgb(15, 15), 0xFFFFFFu);
    // A floating child paints outside; then the clip's own rectangle again.
    CRenderClip::RestoreOuterClip(canvas.dc(), clip);
    fillAll(canvas, RGB(0, 0, 255));
    EXPECT_EQ(canvas.rgb(0, 0), 0x0000FFu);
    // After the unclipped blue fill, ReapplyClip limits the green fill to 5..14 again, so (0,0)
    // keeps its blue.
    CRenderClip::ReapplyClip(canvas.dc(), clip);
    fillAll(canvas, RGB(0, 255, 0));
    EXPECT_EQ(canvas.rgb(0, 0), 0x0000FFu);
    EXPECT_EQ(canvas.rgb(10, 10), 0x00FF00u);
}

// ---- images

std::vector<uint8_t> solid(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
    // Pixels go in row order as R, G, B, A byte quads, the layout EncodePng takes; alpha defaults
    // to opaque.
    std::vector<uint8_t> rgba;
    for (int i = 0; i < width * height; ++i)
        rgba.insert(rgba.end(), {r, g, b, a});
    return rgba;
}

// 20 x 20: a blue 4-pixel border around a green centre whose first column is red.
std::vector<uint8_t> framed()
{
    std::vector<uint8_t> rgba = solid(20, 20, 0, 0, 255);
    // Rows and columns 4..15 form a 12 x 12 centre; column 4 becomes (255,0,0), the rest
    // (0,255,0), and alpha stays 255.
    for (int y = 4; y < 16; ++y) {
        for (int x = 4; x < 16; ++x) {
            // Byte offset (y * 20 + x) * 4, widened to size_t before multiplying.
            uint8_t* p = &rgba[(static_cast<size_t>(y) * 20 + x) * 4];
            p[0] = x == 4 ? 255 : 0;
            p[1] = x == 4 ? 0 : 255;
            p[2] = 0;
        }
    }
    return rgba;
}

class Images : public ::testing::Test
{
protected:
    // Every test gets a fresh folder with these PNGs, and the manager's resource path points at it
    // so bare image names resolve there.
    void SetUp() override
    {
        folder.writePng(L"red.png", 10, 10, solid(10, 10, 255, 0, 0));
        // A single red pixel at alpha 128, for checking premultiplication.
        folder.writePng(L"half.png", 1, 1, solid(1, 1, 255, 0, 0, 128));
        folder.writePng(L"framed.png", 20, 20, framed());
        std::vector<uint8_t> magenta = solid(2, 1, 255, 0, 255);
        // Clearing byte 4, the second pixel's red, leaves it at 0,0,255, so only the first pixel
        // equals magenta.
        magenta[4] = 0; // second pixel black
        folder.writePng(L"magenta.png", 2, 1, magenta);
        CPaintManagerUI::SetResourcePath(folder.path().c_str());
    }
    // Runs before the members are destroyed, so the path is cleared while the folder still exists.
    void TearDown() override { CPaintManagerUI::SetResourcePath(L""); }

    bool draw(DibCanvas& canvas, const wchar_t* description, RECT item, const wchar_t* modifier = nullptr)
    {
        // The same rectangle goes to both rectangle arguments; the result is DrawImageString's
        // success flag.
        return CRenderEngine::DrawImageString(canvas.dc(), &manager, item, item, description, modifier);
    }

    test::TempFolder folder;
    CPaintManagerUI manager;
};

TEST_F(Images, LoadedPremultipliedTopDown)
{
    CImageInfo* half = CRenderEngine::LoadImage(L"half.png");
    ASSERT_NE(half, nullptr);
    EXPECT_TRUE(half->hasAlpha);
    DIBSECTION dib = {};
    // GetObjectW fills the whole DIBSECTION and returns its size only for a DIB section, so the
    // equality proves the image was loaded as one.
    ASSERT_EQ(GetObjectW(half->bitmap, sizeof(dib), &dib), static_cast<int>(sizeof(dib)));
    EXPECT_EQ(dib.dsBm.bmBitsPixel, 32);
    EXPECT_EQ(*static_cast<uint32_t*>(dib.dsBm.bmBits), 0x80800000u); // blue 0, green 0, red 128, alpha 128
    CRenderEngine::FreeImage(half);

    // A two-pixel column: the top pixel red, while byte 5 is the bottom pixel's green.
    std::vector<uint8_t> rows = solid(1, 2, 255, 0, 0);
    rows[5] = 255; // the bottom pixel yellow
    folder.writePng(L"rows.png", 1, 2, rows);
    CImageInfo* opaque = CRenderEngine::LoadImage(L"rows.png");
    ASSERT_NE(opaque, nullptr);
    EXPECT_FALSE(opaque->hasAlpha);
    GetObjectW(opaque->bitmap, sizeof(dib), &dib);
    // Red at index 0 shows the rows run top-down in memory; alpha is 0xFF since the PNG is opaque.
    EXPECT_EQ(static_cast<uint32_t*>(dib.dsBm.bmBits)[0], 0xFFFF0000u); // the top row first
    EXPECT_EQ(static_cast<uint32_t*>(dib.dsBm.bmBits)[1], 0xFFFFFF00u);
    CRenderEngine::FreeImage(opaque);

    EXPECT_EQ(CRenderEngine::LoadImage(L"missing.png"), nullptr);
    const std::wstring notAnImage = folder.writePng(L"empty.png", 0, 0, {});
    // A missing file and a 0 x 0 image both give nullptr.
    EXPECT_EQ(CRenderEngine::LoadImage(L"empty.png"), nullptr);
}

TEST_F(Images, MaskMakesOpaqueMatchesTransparent)
{
    // The magenta pixel becomes all zero, fully transparent in premultiplied form, and that alone
    // makes the image count as having alpha.
    CImageInfo* masked = CRenderEngine::LoadImage(L"magenta.png", nullptr, 0xFFFF00FF);
    ASSERT_NE(masked, nullptr);
    EXPECT_TRUE(masked->hasAlpha);
    DIBSECTION dib = {};
    GetObjectW(masked->bitmap, sizeof(dib), &dib);
    const uint32_t* px = static_cast<uint32_t*>(dib.dsBm.bmBits);
    EXPECT_EQ(px[0], 0u);
    EXPECT_EQ(px[1], 0xFF0000FFu);
    CRenderEngine::FreeImage(masked);
    // With the mask's alpha byte 0 no pixel is masked and the image stays opaque.
    CImageInfo* unmasked = CRenderEngine::LoadImage(L"magenta.png", nullptr, 0x00FF00FF);
    EXPECT_FALSE(unmasked->hasAlpha);
    CRenderEngine::FreeImage(unmasked);
}

TEST_F(Images, DescriptionsPlaceAndFade)
{
    DibCanvas canvas(40, 40);
    EXPECT_TRUE(draw(canvas, L"file='red.png' dest='0,0,10,10'", RECT{0, 0, 40, 40}));
    EXPECT_EQ(canvas.rgb(5, 5), 0xFF0000u);
    // (15,5) and (5,15) lie just beyond the dest rectangle on each axis.
    EXPECT_EQ(canvas.rgb(15, 5), 0xFFFFFFu);
    EXPECT_EQ(canvas.rgb(5, 15), 0xFFFFFFu);

    canvas.fill(0xFFFFFFFF);
    EXPECT_TRUE(draw(canvas, L"red.png", RECT{0, 0, 40, 40})); // a bare name fills the control
    EXPECT_EQ(canvas.countOtherThan(RECT{0, 0, 40, 40}, 0xFF0000), 0);

    canvas.fill(0xFFFFFFFF);
    EXPECT_TRUE(draw(canvas, L"file='red.png' fade='384'", RECT{0, 0, 10, 10})); // 384 & 255 = 128
    expectRgbNear(canvas.at(5, 5), 255, 127, 127, 2);

    canvas.fill(0xFFFFFFFF);
    EXPECT_TRUE(draw(canvas, L"file='half.png'", RECT{0, 0, 10, 10}));
    expectRgbNear(canvas.at(5, 5), 255, 127, 127, 2); // premultiplied alpha over white

    EXPECT_FALSE(draw(canvas, L"file='missing.png'", RECT{0, 0, 10, 10}));
    EXPECT_FALSE(draw(canvas, L"red.png' dest='0,0,1,1", RECT{0, 0, 10, 10})); // broken: the whole text is the name
    // A null manager makes drawing fail at once.
    EXPECT_FALSE(CRenderEngine::DrawImageString(canvas.dc(), nullptr, RECT{}, RECT{}, L"red.png"));
}

TEST_F(Images, NineGridCorners)
{
    DibCanvas canvas(100, 30);
    // Corners of 4 keep the blue border at its size along each edge of the 100 x 30 item and
    // stretch the 12 x 12 centre over columns 4..95 and rows 4..25.
    ASSERT_TRUE(draw(canvas, L"file='framed.png' corner='4,4,4,4'", RECT{0, 0, 100, 30}));
    EXPECT_EQ(canvas.rgb(0, 0), 0x0000FFu);
    EXPECT_EQ(canvas.rgb(3, 15), 0x0000FFu);
    EXPECT_EQ(canvas.rgb(99, 29), 0x0000FFu);
    EXPECT_EQ(canvas.rgb(50, 3), 0x0000FFu);
    EXPECT_EQ(canvas.rgb(50, 26), 0x0000FFu);
    EXPECT_EQ(canvas.rgb(96, 15), 0x0000FFu);
    EXPECT_EQ(canvas.rgb(50, 4), 0x00FF00u); // the centre starts after 4 pixels and is stretched
    EXPECT_EQ(canvas.rgb(95, 25), 0x00FF00u);

    canvas.fill(0xFFFFFFFF);
    ASSERT_TRUE(draw(canvas, L"file='framed.png' corner='4,4,4,4' hole='true'", RECT{0, 0, 100, 30}));
    // With hole='true' the centre is skipped, so the whole inner area stays white.
    EXPECT_EQ(canvas.countOtherThan(RECT{4, 4, 96, 26}, 0xFFFFFF), 0);
    EXPECT_EQ(canvas.rgb(0, 0), 0x0000FFu);
}

TEST_F(Images, TilingCountsCopiesOfTheCentre)
{
    DibCanvas canvas(100, 30);
    ASSERT_TRUE(draw(canvas, L"file='framed.png' corner='4,4,4,4' xtiled='true'", RECT{0, 0, 100, 30}));
    // The 12-pixel centre repeats from x = 4, 16, ..., 88 instead of stretching; each copy starts
    // with its red column.
    int redColumns = 0;
    for (int x = 4; x < 96; ++x)
        redColumns += canvas.rgb(x, 15) == 0xFF0000u;
    EXPECT_EQ(redColumns, 8); // 92 / 12: seven whole tiles and one of 8 pixels
    // The last tile starts at 4 + 7 * 12 = 88 and is cut after 8 pixels, so column 95 is green,
    // not red.
    EXPECT_EQ(canvas.rgb(88, 15), 0xFF0000u);
    EXPECT_EQ(canvas.rgb(95, 15), 0x00FF00u);

    // Corners as large as the image: no centre, no division by a zero tile.
    canvas.fill(0xFFFFFFFF);
    EXPECT_TRUE(
        draw(canvas, L"file='framed.png' corner='10,10,10,10' xtiled='true' ytiled='true'", RECT{0, 0, 100, 30}));
    EXPECT_EQ(canvas.countOtherThan(RECT{10, 10, 90, 20}, 0xFFFFFF), 0);
}

TEST_F(Images, SourcePartsAreClampedToTheBitmap)
{
    DibCanvas canvas(40, 40);
    // The source rectangle is clamped to the 20 x 20 bitmap, so the whole image lands 1:1 on the
    // 20 x 20 item.
    ASSERT_TRUE(draw(canvas, L"file='framed.png' source='0,0,100,100'", RECT{0, 0, 20, 20}));
    EXPECT_EQ(canvas.rgb(0, 0), 0x0000FFu);
    EXPECT_EQ(canvas.rgb(10, 10), 0x00FF00u);
    canvas.fill(0xFFFFFFFF);
    // The 12 x 12 centre alone, drawn 1:1: column 0 is its red column.
    ASSERT_TRUE(draw(canvas, L"file='framed.png' source='4,4,16,16'", RECT{0, 0, 12, 12}));
    EXPECT_EQ(canvas.rgb(0, 5), 0xFF0000u);
    EXPECT_EQ(canvas.rgb(11, 11), 0x00FF00u);
}

TEST_F(Images, PaintPathsLeaveNoGdiObjectBehind)
{
    DibCanvas canvas(60, 60);
    auto paintEverything = [&] {
        // Both clips live inside the lambda and end in reverse order, inner first, at each call's
        // end.
        CRenderClip outer;
        CRenderClip::ClipToRoundRect(canvas.dc(), RECT{0, 0, 60, 60}, RECT{0, 0, 59, 59}, 8, 8, outer);
        CRenderClip inner;
        CRenderClip::ClipToRect(canvas.dc(), RECT{2, 2, 50, 50}, inner);
        CRenderEngine::DrawColor(canvas.dc(), RECT{0, 0, 10, 10}, 0x80FF0000);
        CRenderEngine::DrawRect(canvas.dc(), RECT{0, 0, 10, 10}, 1, 0xFF00FF00);
        CRenderEngine::DrawLine(canvas.dc(), RECT{0, 0, 10, 10}, 1, 0xFF0000FF);
        CRenderEngine::DrawRoundRect(canvas.dc(), RECT{0, 0, 20, 20}, 1, 4, 4, 0xFF0000FF);
        CRenderEngine::DrawGradient(canvas.dc(), RECT{0, 0, 30, 30}, 0xFF000000, 0xFFFFFFFF, true, 8);
        CRenderEngine::DrawGradient(canvas.dc(), RECT{0, 0, 30, 30}, 0x80000000, 0x80FFFFFF, false, 8);
        CRenderEngine::DrawImageString(canvas.dc(), &manager, RECT{0, 0, 60, 60}, RECT{0, 0, 60, 60},
                                       L"file='framed.png' corner='4,4,4,4' xtiled='true' fade='128'");
        RECT text = {0, 0, 60, 60};
        // A count of 0 records no link rectangles.
        int none = 0;
        CRenderEngine::DrawHtmlText(canvas.dc(), &manager, text, L"<b>a</b> <c #FF0000>b</c> <u>c</u>", 0xFF000000,
                                    nullptr, nullptr, none, DT_WORDBREAK | DT_CENTER);
        CRenderEngine::DrawText(canvas.dc(), &manager, text, L"plain", 0xFF000000, -1, DT_SINGLELINE);
    };
    paintEverything(); // images and fonts are made once, on first use
    // Only the 20 runs after the first are measured; leaking one object per run would show as a
    // difference of 20.
    const int before = LiveGdiObjects();
    for (int i = 0; i < 20; ++i)
        paintEverything();
    EXPECT_EQ(LiveGdiObjects(), before);
}

TEST(BlendFallback, PremultipliedSourceOver)
{
    // Straight through the stand-in, whatever msimg32 does.
    DibCanvas source(2, 1, 0), dest(2, 1);
    // Premultiplied half red: red 128, alpha 128; over white that gives red 128 + 127 = 255, green
    // and blue 127.
    source.fill(0x80800000);
    // Per-pixel premultiplied alpha (AC_SRC_ALPHA) at full constant alpha 255.
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ASSERT_TRUE(CRenderEngine::AlphaBlendFallback(dest.dc(), 0, 0, 2, 1, source.dc(), 0, 0, 2, 1, blend));
    expectRgbNear(dest.at(0, 0), 255, 127, 127, 1);
    // Weights 1.0 on the first pixel and 0.0 on the second give back the first pixel unchanged,
    // alpha byte 0 included.
    EXPECT_EQ(CRenderEngine::BlendPixel(0x00FF00FF, 1.0f, 0x00000000, 0.0f), 0x00FF00FFu);
}

} // namespace
