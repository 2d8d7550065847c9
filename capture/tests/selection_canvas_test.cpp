/*
 * Checks SelectionCanvas against the plain reference drawing on a 640 x 400 pattern picture
 * captured from a memory DC. The main test walks a drag through a run of selections and requires
 * each composed frame to equal the reference pixel for pixel, and each pixel changed since the
 * previous frame to lie inside one of the areas compose reports. Further tests cover copying the
 * selection from the pristine picture, release deleting the bitmaps, and refusing a picture that
 * cannot be made. GDI+ is started once for the whole suite because the reference drawing fills
 * through it.
 */
#include "capture/selection_canvas.h"
#include "reference_selection_frame.h"

#include <gdiplus.h>
#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace capture;

class SelectionCanvasTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&token, &input, nullptr);
    }
    static void TearDownTestSuite() { Gdiplus::GdiplusShutdown(token); }

    SelectionCanvasTest()
    {
        // The source is selected into sourceDc for the rest of each test so that capture can copy
        // from it.
        source = makePatternBitmap(kW, kH);
        screen = GetDC(nullptr);
        sourceDc = CreateCompatibleDC(screen);
        old = SelectObject(sourceDc, source);
        // The reference drawing paints into this screen-compatible bitmap on every frame.
        reference = CreateCompatibleBitmap(screen, kW, kH);
        // The plain drawing's own pristine picture: a bitmap is selected into one DC at a time.
        pristine = makePatternBitmap(kW, kH);
        font = makeReadoutFont();
    }
    ~SelectionCanvasTest() override
    {
        // The old bitmap goes back into the DC before the DC and the source are deleted, since a
        // bitmap still selected into a DC is not deleted.
        SelectObject(sourceDc, old);
        DeleteDC(sourceDc);
        ReleaseDC(nullptr, screen);
        DeleteObject(source);
        DeleteObject(reference);
        DeleteObject(pristine);
        DeleteObject(font);
    }

    static const int kW = 640, kH = 400;
    static ULONG_PTR token;
    HBITMAP source, reference, pristine;
    HDC screen, sourceDc;
    HGDIOBJ old;
    HFONT font;
};

ULONG_PTR SelectionCanvasTest::token = 0;

TEST_F(SelectionCanvasTest, EveryFrameEqualsTheWholePictureRedrawnAndOnlyTheAnsweredAreaChanges)
{
    SelectionCanvas canvas;
    ASSERT_TRUE(canvas.capture(sourceDc, 0, 0, kW, kH));
    // A drag: a new selection growing, across the screen's bottom and right
    // edges (readout above, then inside), shrinking to nothing, and moved.
    const SelRect frames[] = {
        {100, 100, 100, 100}, {100, 100, 180, 150}, {100, 100, 400, 300}, {50, 20, 400, 380},
        {300, 340, 640, 400}, {600, 10, 640, 60},   {0, 0, 640, 400},     {0, 0, 1, 1},
        {200, 150, 260, 190}, {210, 160, 270, 200}, {580, 360, 640, 400}, {20, 30, 600, 380},
        {21, 31, 601, 381},   {25, 31, 590, 370},   {25, 31, 590, 370},   {30, 30, 36, 36},
    };
    // Starting from the display before any compose means the first frame's changes are checked
    // against the reported areas too.
    std::vector<uint32_t> before = bitmapPixels(canvas.displayBitmap(), kW, kH);
    for (const SelRect& s : frames) {
        SCOPED_TRACE(testing::Message() << s.left << "," << s.top << "," << s.right << "," << s.bottom);
        ReadoutLines lines(s);
        const SelectionCanvas::Changes changed = canvas.compose(s, font, lines.ptr);
        // The reference is redrawn in full from its pristine copy each time, so it does not depend
        // on earlier frames, while the canvas carries its display over from one compose to the
        // next.
        drawReferenceFrame(reference, pristine, {kW, kH}, s, font, lines.ptr);
        const std::vector<uint32_t> ours = bitmapPixels(canvas.displayBitmap(), kW, kH);
        const std::vector<uint32_t> plain = bitmapPixels(reference, kW, kH);
        int differences = 0, outside = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const size_t i = static_cast<size_t>(y) * kW + x;
                differences += ours[i] != plain[i];
                bool listed = false;
                for (int k = 0; k < changed.count; ++k)
                    listed = listed || changed.areas[k].contains({x, y});
                // A pixel counts here if it changed since the previous frame yet lies in no
                // reported area; reported areas may cover pixels that did not change.
                outside += ours[i] != before[i] && !listed;
            }
        EXPECT_EQ(differences, 0);
        EXPECT_EQ(outside, 0);

        // The next frame's changes are measured against this frame.
        before = ours;
    }
}

TEST_F(SelectionCanvasTest, CopiesThePristinePixelsOfTheSelection)
{
    SelectionCanvas canvas;
    ASSERT_TRUE(canvas.capture(sourceDc, 0, 0, kW, kH));
    const SelRect s{37, 51, 237, 151};
    ReadoutLines lines(s);
    canvas.compose(s, font, lines.ptr);
    HBITMAP copy = canvas.copyRegion(s);
    ASSERT_NE(copy, nullptr);
    // Device-dependent, as the clipboard hands it on to other programs (a
    // DIB section answers with the larger DIBSECTION).
    DIBSECTION section = {};
    // A device-dependent bitmap answers with sizeof(BITMAP), a DIB section with
    // sizeof(DIBSECTION).
    EXPECT_EQ(GetObjectW(copy, sizeof section, &section), static_cast<int>(sizeof(BITMAP)));
    const std::vector<uint32_t> got = bitmapPixels(copy, s.width(), s.height());
    // pristine holds the same pattern the canvas captured, so the copy must equal it shifted by
    // the selection's left and top.
    const std::vector<uint32_t> all = bitmapPixels(pristine, kW, kH);
    int differences = 0;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            differences +=
                got[static_cast<size_t>(y) * s.width() + x] != all[static_cast<size_t>(y + s.top) * kW + x + s.left];
    EXPECT_EQ(differences, 0);
    DeleteObject(copy);
    // A selection of zero width gives no bitmap.
    EXPECT_EQ(canvas.copyRegion({10, 10, 10, 40}), nullptr);
}

TEST_F(SelectionCanvasTest, ReleaseDeletesThePictures)
{
    SelectionCanvas canvas;
    ASSERT_TRUE(canvas.capture(sourceDc, 0, 0, kW, kH));
    HBITMAP display = canvas.displayBitmap();
    ASSERT_EQ(GetObjectType(display), static_cast<DWORD>(OBJ_BITMAP));
    canvas.release();
    EXPECT_FALSE(canvas.ready());
    // Once the handle is deleted, GetObjectType reports 0 for it.
    EXPECT_EQ(GetObjectType(display), 0u);
}

TEST_F(SelectionCanvasTest, APictureTooLargeForMemoryIsRefusedNotBlack)
{
    SelectionCanvas canvas;
    // 200000 x 200000 pixels at 4 bytes each is about 160 GB, so the capture has to fail and leave
    // the canvas not ready.
    EXPECT_FALSE(canvas.capture(sourceDc, 0, 0, 200000, 200000));
    EXPECT_FALSE(canvas.ready());
    // A zero width is refused as well.
    EXPECT_FALSE(canvas.capture(sourceDc, 0, 0, 0, 10));
    EXPECT_EQ(canvas.copyRegion({0, 0, 5, 5}), nullptr);
    ReadoutLines lines(SelRect{});
    // With nothing captured, compose reports no changed areas and copyRegion gives null.
    EXPECT_EQ(canvas.compose({0, 0, 5, 5}, font, lines.ptr).count, 0);
}

} // namespace
