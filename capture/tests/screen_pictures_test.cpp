#include "capture/screen_pictures.h"
#include "capture/tests/memory_blocks.h"

#include <gtest/gtest.h>

namespace
{

using namespace capture;

const SelSize kScreen{2048, 1536};
const SIZE_T kPictureBytes = static_cast<SIZE_T>(kScreen.cx) * kScreen.cy * 4;

// Large blocks beyond the ones the process held before the test.
class ScreenPicturesTest : public testing::Test
{
protected:
    int pictures() const { return committedBlocksOfAtLeast(kPictureBytes) - before; }

    // Runs the thread's message loop (the preparation's timer) for ms, or
    // until done holds.
    template <class Done> static void pump(DWORD ms, Done done)
    {
        const DWORD start = GetTickCount();
        while (!done() && GetTickCount() - start < ms) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
            Sleep(1);
        }
    }

    const int before = committedBlocksOfAtLeast(kPictureBytes);
};

// Start pressed before the preparation ran: the capture makes its own two,
// and the preparation no longer comes while it runs.
TEST_F(ScreenPicturesTest, StartBeforeThePreparationHoldsTwoPictures)
{
    prepareScreenPictures(kScreen);
    ScreenPicture pristine = takeScreenPicture(kScreen);
    ScreenPicture display = takeScreenPicture(kScreen);
    ASSERT_NE(pristine.bitmap, nullptr);
    ASSERT_NE(display.bitmap, nullptr);
    pump(300, [] { return false; });
    EXPECT_EQ(pictures(), 2);
    giveBackScreenPicture(pristine);
    giveBackScreenPicture(display);
    dropScreenPictures();
    EXPECT_EQ(pictures(), 0);
}

// Prepared pictures are taken when the screen kept its size; prepared ones
// of a size the screen no longer has go as soon as the capture takes its own.
TEST_F(ScreenPicturesTest, PreparedPicturesAreTakenOrGoAtOnce)
{
    for (const SelSize taken : {kScreen, SelSize{kScreen.cx + 64, kScreen.cy}}) {
        SCOPED_TRACE(testing::Message() << "taken at " << taken.cx << " x " << taken.cy);
        prepareScreenPictures(kScreen);
        pump(5000, [&] { return pictures() == 2; });
        ASSERT_EQ(pictures(), 2);
        ScreenPicture pristine = takeScreenPicture(taken);
        ScreenPicture display = takeScreenPicture(taken);
        ASSERT_NE(pristine.bitmap, nullptr);
        ASSERT_NE(display.bitmap, nullptr);
        EXPECT_EQ(pictures(), 2);
        giveBackScreenPicture(pristine);
        giveBackScreenPicture(display);
        dropScreenPictures();
        EXPECT_EQ(pictures(), 0);
    }
}

} // namespace
