/*
 * Builds Progress and Slider controls from skins in a SkinWindow and checks pixels, stored values
 * and "valuechanged" notifications. Progress tests read the fore-image modifier string that
 * painting derives from the covered part. Slider tests send clicks, drags and wheel turns and
 * check where the thumb lands and which inputs report.
 */
#include "skin_window.h"
#include "ui/controls/slider.h"

#include <gtest/gtest.h>

using namespace SkinUI;

namespace
{

TEST(Progress, DrawsTheCoveredPartOfItsForeImage)
{
    SkinWindow w(LR"(<Window><VerticalLayout bkcolor="#FFFFFFFF">
      <Progress name="p" foreimage="red.png" min="0" max="100" value="50" />
      <Progress name="cut" foreimage="red.png" isstretchfore="false" hor="false" value="25" />
      <Control />
    </VerticalLayout></Window>)",
                 200, 40);
    auto* p = w.Find<CProgressUI>(L"p");
    // The skin gives no height, so the progress takes a fixed height of 12.
    EXPECT_EQ(p->GetFixedHeight(), 12);
    // Value 50 of 0..100 over 200 pixels covers x 0 to 100.
    EXPECT_EQ(p->GetForeImageModify(), CUIString(L"dest='0,0,100,12'"));
    EXPECT_EQ(w.pixel(50, 6), RGB(255, 0, 0));
    EXPECT_EQ(w.pixel(150, 6), RGB(255, 255, 255));
    auto* cut = w.Find<CProgressUI>(L"cut");
    // Twenty-five percent of the 12-pixel height is 3 rows drawn from the bottom (9 to 12), and
    // the source clips the image to that rectangle instead of stretching it.
    EXPECT_EQ(cut->GetForeImageModify(), CUIString(L"dest='0,9,200,12' source='0,9,200,12'"));
}

TEST(Progress, ValuesOutsideTheRangeAreRefusedAndTheRangeIsRepairedAtPaint)
{
    SkinWindow w(LR"(<Window><VerticalLayout>
      <Progress name="p" foreimage="red.png" max="100" value="150" />
      <Progress name="flat" foreimage="red.png" min="5" max="5" />
    </VerticalLayout></Window>)",
                 200, 40);
    auto* p = w.Find<CProgressUI>(L"p");
    // 150 lies above the maximum of 100, so the skin's value is refused and stays 0.
    EXPECT_EQ(p->GetValue(), 0);
    p->SetValue(80);
    p->SetMaxValue(40);
    // Lowering the maximum below the value leaves the value alone until the next paint repairs the
    // range and clamps it to 40.
    EXPECT_EQ(p->GetValue(), 80);
    w.paint();
    EXPECT_EQ(p->GetValue(), 40);
    auto* flat = w.Find<CProgressUI>(L"flat");
    // Equal min and max are repaired to max = min + 1, leaving an empty fore part.
    EXPECT_EQ(flat->GetMaxValue(), 6);
    EXPECT_EQ(flat->GetForeImageModify(), CUIString(L"dest='0,0,0,12'"));
}

// A 210 x 20 horizontal slider (0..100, thumb 10 x 10) under a white row.
const wchar_t* kSliderSkin = LR"(<Window><VerticalLayout bkcolor="#FFFFFFFF">
  <Slider name="s" height="20" thumbsize="10,10" thumbimage="blue.png" thumbhotimage="missing.png" step="5" />
  <Slider name="v" height="110" width="20" hor="false" value="0" />
</VerticalLayout></Window>)";

TEST(Slider, ReleasingOnTheTrackMovesTheValueThereAndReports)
{
    SkinWindow w(kSliderSkin, 210, 130);
    auto* s = w.Find<CSliderUI>(L"s");
    EXPECT_EQ(s->GetThumbSize().cx, 10);
    EXPECT_EQ(w.pixel(5, 10), RGB(0, 0, 255)); // the thumb at the start

    // A 10-pixel thumb leaves 200 pixels of travel, and x 105 is the thumb centre for value 50.
    w.click(105, 10); // the track's middle, not the thumb
    EXPECT_EQ(s->GetValue(), 50);
    ASSERT_EQ(w.of(L"valuechanged").size(), 1u);
    w.paint();
    EXPECT_EQ(w.pixel(105, 10), RGB(0, 0, 255));
    EXPECT_EQ(w.pixel(5, 10), RGB(255, 255, 255));
    // The hot image was missing: tried once while hot, then emptied.
    EXPECT_TRUE(s->GetThumbHotImage().IsEmpty());
}

TEST(Slider, DraggingTheThumbFollowsTheMouseAndTheReleaseReportsOnlyAChange)
{
    SkinWindow w(kSliderSkin, 210, 130);
    auto* s = w.Find<CSliderUI>(L"s");
    // Dragging from the thumb at x 5 to x 205 puts its centre at the end of the track, giving
    // value 100.
    w.drag(5, 10, 205, 10);
    EXPECT_EQ(s->GetValue(), 100);
    EXPECT_EQ(s->GetButtonState() & BUTTONSTATE_CAPTURED, 0u);
    // The drag stored every value as it went: the release found no change.
    EXPECT_TRUE(w.of(L"valuechanged").empty());
}

TEST(Slider, TheWheelStepsAndReportsEvenAtTheEnd)
{
    SkinWindow w(kSliderSkin, 210, 130);
    auto* s = w.Find<CSliderUI>(L"s");
    // The step is 5: one turn from 95 reaches 100, and a second turn at the maximum still reports,
    // so there are two notifications.
    s->SetValue(95);
    w.wheel(150, 10, WHEEL_DELTA);
    EXPECT_EQ(s->GetValue(), 100);
    w.wheel(150, 10, WHEEL_DELTA);
    EXPECT_EQ(s->GetValue(), 100);
    EXPECT_EQ(w.of(L"valuechanged").size(), 2u);
    w.wheel(150, 10, -WHEEL_DELTA);
    EXPECT_EQ(s->GetValue(), 95);
}

TEST(Slider, AVerticalSliderHasItsMinimumAtTheBottom)
{
    SkinWindow w(kSliderSkin, 210, 130);
    auto* v = w.Find<CSliderUI>(L"v");
    const RECT pos = v->GetPos();
    // Value 0 puts the thumb at the bottom; a click near the top selects 100.
    EXPECT_EQ(v->GetThumbRect().bottom, pos.bottom);
    w.click(10, pos.top + 2);
    EXPECT_EQ(v->GetValue(), 100);
    EXPECT_EQ(v->GetThumbRect().top, pos.top);
}

TEST(Slider, ADisabledSliderDropsItsStateAndIgnoresInput)
{
    SkinWindow w(kSliderSkin, 210, 130);
    auto* s = w.Find<CSliderUI>(L"s");
    EXPECT_EQ(s->GetControlFlags(), CONTROLFLAG_SETCURSOR);
    EXPECT_EQ(s->GetInterface(L"Progress"), static_cast<CProgressUI*>(s));
    EXPECT_EQ(s->GetInterface(L"Slider"), s);
    s->SetEnabled(false);
    EXPECT_EQ(s->GetControlFlags(), 0u);
    EXPECT_EQ(s->GetButtonState(), 0u);
    // Neither a click on the track nor the wheel moves a disabled slider.
    w.click(105, 10);
    w.wheel(105, 10, WHEEL_DELTA);
    EXPECT_EQ(s->GetValue(), 0);
    EXPECT_TRUE(w.of(L"valuechanged").empty());
}

} // namespace
