// Controls that go while the framework still holds them: a layout removed
// during its separator drag, and a combo refilled while its popup is open.
// Every test runs with freed memory poisoned, so a stale pointer crashes.
#include "skin_window.h"
#include "testing/poisoned_frees.h"
#include "ui/controls/combo.h"
#include "ui/controls/list_element.h"
#include "ui/core/layout/vertical_layout.h"
#include "ui/core/tests/window_test_support.h"

#include <gtest/gtest.h>

using namespace SkinUI;

namespace
{

// A 100 x 100 panel whose far edge is a 4-pixel separator, before a filler.
struct SeparatorCase {
    const wchar_t* xml;
    POINT press; // on the separator
    POINT move;
};

const SeparatorCase kSeparatorCases[] = {
    {LR"(<Window><VerticalLayout name="box">
      <VerticalLayout name="panel" height="100" sepheight="4" bkcolor="#FF00C000" /><Control />
    </VerticalLayout></Window>)",
     {50, 98},
     {50, 120}},
    {LR"(<Window><HorizontalLayout name="box">
      <HorizontalLayout name="panel" width="100" sepwidth="4" bkcolor="#FF00C000" /><Control />
    </HorizontalLayout></Window>)",
     {98, 50},
     {120, 50}},
};

void Send(SkinWindow& w, UINT message, POINT pt)
{
    ::SendMessageW(w.hwnd(), message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(pt.x, pt.y));
}

} // namespace

TEST(Lifetime, ALayoutRemovedOrDeletedDuringItsSeparatorDragLeavesThePaintManager)
{
    for (const SeparatorCase& c : kSeparatorCases) {
        for (const bool queued : {true, false}) {
            SCOPED_TRACE(queued ? "removed (queued for deletion)" : "deleted directly");
            PoisonedFrees poisoned;
            SkinWindow w(c.xml, 300, 300);
            auto* box = w.Find<CContainerUI>(L"box");
            auto* panel = w.Find<CContainerUI>(L"panel");
            Send(w, WM_LBUTTONDOWN, c.press);
            Send(w, WM_MOUSEMOVE, c.move);
            if (queued) {
                box->Remove(panel);
            } else {
                box->SetAutoDestroy(false);
                box->Remove(panel);
                delete panel;
            }
            PumpFor(30); // the queued deletion
            w.paint();   // a post-paint of the freed layout crashed here
            Send(w, WM_LBUTTONUP, c.move);
            EXPECT_FALSE(w.manager().IsCaptured());
            EXPECT_EQ(::GetCapture(), nullptr);
            EXPECT_EQ(w.Find<CControlUI>(L"panel"), nullptr);
            EXPECT_EQ(box->GetCount(), 1);
        }
    }
}
