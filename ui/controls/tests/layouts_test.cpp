/*
 * Tests for the layout containers. Each test builds a skin from XML in a SkinWindow, then checks
 * child positions through Find and GetPos and the painted colours through pixel. The horizontal
 * layout is checked for side-by-side placement and for separator dragging clamped to its min and
 * max width. The tile layout works out its columns from the item width. The tab layout shows one
 * page, sends "tabselect" and keeps its current index right as pages are removed or inserted. The
 * child layout builds its children from other skin files, including a file that holds itself and a
 * chain of files written to disk at run time.
 */
#include "skin_window.h"
#include "ui/controls/child_layout.h"
#include "ui/controls/horizontal_layout.h"
#include "ui/controls/tab_layout.h"
#include "ui/controls/tile_layout.h"
#include "ui/core/tests/window_test_support.h"

#include <gtest/gtest.h>

using namespace SkinUI;

namespace
{

// Formats a rectangle as "(left,top,right,bottom)" so a failed comparison shows all four edges.
std::string Str(const RECT& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

TEST(HorizontalLayoutInWindow, PlacesChildrenSideBySide)
{
    SkinWindow w(LR"(<Window><HorizontalLayout name="row" childpadding="10" bkcolor="#FFFFFFFF">
      <Label name="fixed" width="100" bkcolor="#FFFF0000" />
      <Label name="stretch" bkcolor="#FF0000FF" />
    </HorizontalLayout></Window>)",
                 300, 40);
    // The fixed child takes its 100 pixels. The stretch child starts after the 10-pixel child
    // padding, at 110.
    EXPECT_EQ(Str(w.Find<CControlUI>(L"fixed")->GetPos()), "(0,0,100,40)");
    // The last stretch child stops short by the child padding, as in the vertical layout.
    EXPECT_EQ(Str(w.Find<CControlUI>(L"stretch")->GetPos()), "(110,0,290,40)");
    EXPECT_EQ(w.pixel(50, 20), RGB(255, 0, 0));
    EXPECT_EQ(w.pixel(200, 20), RGB(0, 0, 255));
    // x=295 lies in the last 10 pixels left by the stretch child, so the row's own white
    // background shows there.
    EXPECT_EQ(w.pixel(295, 20), RGB(255, 255, 255));
    auto* row = w.Find<CHorizontalLayoutUI>(L"row");
    EXPECT_STREQ(row->GetClass(), L"HorizontalLayoutUI");
    // Asking by the layout's own interface name returns the layout itself, and it also answers as
    // IContainer.
    EXPECT_EQ(row->GetInterface(L"HorizontalLayout"), row);
    EXPECT_NE(row->GetInterface(L"IContainer"), nullptr);
    // With no separator there are no control flags. Compare the panel below, whose separator sets
    // CONTROLFLAG_SETCURSOR.
    EXPECT_EQ(row->GetControlFlags(), 0u);
}

// A 100-wide panel with a 4-pixel separator at its right edge inside a row.
const wchar_t* kSeparatorSkin = LR"(<Window><HorizontalLayout bkcolor="#FFFFFFFF">
  <HorizontalLayout name="panel" width="100" sepwidth="4" minwidth="60" maxwidth="130" bkcolor="#FF00C000" />
  <Control />
</HorizontalLayout></Window>)";

// The 4-pixel separator covers x 96 to 100 of the 100-wide panel. A press at 98 grabs it, and
// moving 20 pixels to the right gives a width of 120 once the drag ends.
TEST(HorizontalLayoutInWindow, DraggingTheSeparatorResizesOnRelease)
{
    SkinWindow w(kSeparatorSkin, 300, 40);
    auto* panel = w.Find<CHorizontalLayoutUI>(L"panel");
    EXPECT_EQ(panel->GetControlFlags(), CONTROLFLAG_SETCURSOR);
    w.drag(98, 20, 118, 20);
    // The window is painted so that layout runs and GetPos reflects the new width.
    w.paint();
    EXPECT_EQ(panel->GetFixedWidth(), 120);
    EXPECT_EQ(Str(panel->GetPos()), "(0,0,120,40)");
    EXPECT_EQ(w.pixel(115, 20), RGB(0, 0xC0, 0));

    // Never above the maximum, never below the minimum.
    w.drag(118, 20, 200, 20);
    // Dragging from 118 to 200 asks for 202, which is clamped to the maxwidth of 130.
    w.paint();
    EXPECT_EQ(panel->GetFixedWidth(), 130);
    // The strip of the 130-wide panel is at 126 to 130, so a press at 128 grabs it. The drag to 10
    // asks for 12, which is clamped to the minwidth of 60.
    w.drag(128, 20, 10, 20);
    w.paint();
    EXPECT_EQ(panel->GetFixedWidth(), 60);

    // A press outside the strip drags nothing.
    w.drag(30, 20, 80, 20);
    // The strip of the 60-wide panel is now at 56 to 60, so the press at 30 misses it.
    w.paint();
    EXPECT_EQ(panel->GetFixedWidth(), 60);
}

// With columns="0", the column count comes from the item width: 400 / 100 = 4. So t3 ends the
// first row at x 300 to 400, and t4 wraps to the second row at y=30.
TEST(TileLayoutInWindow, ColumnsFromTheItemWidthAndNeverZero)
{
    SkinWindow w(LR"(<Window><TileLayout name="tiles" itemsize="100,0" columns="0">
      <Label name="t0" height="30" /><Label name="t1" height="30" /><Label name="t2" height="30" />
      <Label name="t3" height="30" /><Label name="t4" height="30" />
    </TileLayout></Window>)",
                 400, 100);
    auto* tiles = w.Find<CTileLayoutUI>(L"tiles");
    EXPECT_EQ(tiles->GetColumns(), 4);
    EXPECT_EQ(Str(w.Find<CControlUI>(L"t3")->GetPos()), "(300,0,400,30)");
    EXPECT_EQ(Str(w.Find<CControlUI>(L"t4")->GetPos()), "(0,30,100,60)");
    // A negative count is refused, and the derived 4 stays.
    tiles->SetColumns(-1);
    EXPECT_EQ(tiles->GetColumns(), 4);
}

// Three pages, each filling the tab.
const wchar_t* kTabSkin = LR"(<Window><TabLayout name="tabs">
  <Control name="p0" bkcolor="#FFFF0000" />
  <Control name="p1" bkcolor="#FF00C000" />
  <Control name="p2" bkcolor="#FF0000FF" />
</TabLayout></Window>)";

TEST(TabLayoutInWindow, ShowsOnePageAndReportsTheSwitch)
{
    SkinWindow w(kTabSkin, 100, 40);
    auto* tabs = w.Find<CTabLayoutUI>(L"tabs");
    // Page 0 is current at start, and the other pages are hidden.
    EXPECT_EQ(tabs->GetCurSel(), 0);
    EXPECT_FALSE(w.Find<CControlUI>(L"p1")->IsVisible());
    EXPECT_EQ(Str(w.Find<CControlUI>(L"p0")->GetPos()), "(0,0,100,40)");
    EXPECT_EQ(w.pixel(50, 20), RGB(255, 0, 0));

    // The selectedid attribute switches pages through the same path as SelectItem, so one
    // "tabselect" is sent. Its wParam is the new index and its lParam the old one.
    tabs->SetAttribute(L"selectedid", L"2");
    w.paint();
    EXPECT_EQ(tabs->GetCurSel(), 2);
    EXPECT_EQ(w.pixel(50, 20), RGB(0, 0, 255));
    const std::vector<Notified> switched = w.of(L"tabselect");
    ASSERT_EQ(switched.size(), 1u);
    EXPECT_EQ(switched[0].wParam, 2u);
    EXPECT_EQ(switched[0].lParam, 0);

    // Selecting the current page again returns true but sends nothing. Indexes outside 0 to 2
    // return false.
    EXPECT_TRUE(tabs->SelectItem(2)); // already current: no notification
    EXPECT_FALSE(tabs->SelectItem(3));
    EXPECT_FALSE(tabs->SelectItem(-1));
    EXPECT_EQ(w.of(L"tabselect").size(), 1u);
}

TEST(TabLayoutInWindow, RemovingPagesKeepsACurrentPage)
{
    SkinWindow w(kTabSkin, 100, 40);
    auto* tabs = w.Find<CTabLayoutUI>(L"tabs");
    tabs->SelectItem(2);
    // Removing a page before the current one lowers the current index by one, so p2 stays current
    // at index 1.
    tabs->Remove(w.Find<CControlUI>(L"p0")); // before the current page
    EXPECT_EQ(tabs->GetCurSel(), 1);
    EXPECT_EQ(tabs->GetItemAt(1)->GetName(), CUIString(L"p2"));
    // Removing the current page makes page 0 (p1, green) current and visible.
    tabs->Remove(tabs->GetItemAt(1)); // the current page: page 0 shows
    EXPECT_EQ(tabs->GetCurSel(), 0);
    EXPECT_TRUE(tabs->GetItemAt(0)->IsVisible());
    w.paint();
    EXPECT_EQ(w.pixel(50, 20), RGB(0, 0xC0, 0));
    // With no pages left the current index is -1.
    tabs->RemoveAll();
    EXPECT_EQ(tabs->GetCurSel(), -1);
}

TEST(TabLayoutInWindow, APageInsertedBeforeTheCurrentOneStaysHidden)
{
    SkinWindow w(kTabSkin, 100, 40);
    auto* tabs = w.Find<CTabLayoutUI>(L"tabs");
    tabs->SelectItem(1);
    auto* inserted = new CControlUI;
    inserted->SetBkColor(0xFF000000);
    // Inserting before the current page raises the current index from 1 to 2, so p1 stays current.
    // The new page stays hidden, and green still shows.
    ASSERT_TRUE(tabs->AddAt(inserted, 0));
    EXPECT_EQ(tabs->GetCurSel(), 2);
    EXPECT_FALSE(inserted->IsVisible());
    w.paint();
    EXPECT_EQ(w.pixel(50, 20), RGB(0, 0xC0, 0));
}

TEST(ChildLayoutInWindow, BuildsItsChildrenFromAnotherSkinFile)
{
    SkinWindow w(LR"(<Window><VerticalLayout>
      <ChildLayout name="loaded" xmlfile="child.xml" />
      <ChildLayout name="broken" xmlfile="no-such-file.xml" />
    </VerticalLayout></Window>)",
                 100, 40);
    auto* loaded = w.Find<CChildLayoutUI>(L"loaded");
    // Only the root named childRoot is shown of the loaded file. The red and blue pixels below
    // show that its contents were laid out and painted.
    ASSERT_EQ(loaded->GetCount(), 1);
    EXPECT_EQ(loaded->GetItemAt(0)->GetName(), CUIString(L"childRoot"));
    EXPECT_EQ(w.pixel(20, 10), RGB(255, 0, 0));
    EXPECT_EQ(w.pixel(70, 10), RGB(0, 0, 255));
    // A file that cannot be loaded leaves the child layout empty, and the window is still built.
    EXPECT_EQ(w.Find<CChildLayoutUI>(L"broken")->GetCount(), 0);
    // Not a container to callers that ask by name.
    EXPECT_EQ(loaded->GetInterface(L"IContainer"), nullptr);
    EXPECT_EQ(loaded->GetInterface(L"ChildLayout"), loaded);
}

} // namespace

namespace
{

TEST(ChildLayoutInWindow, ASkinThatHoldsItselfIsBuiltOnceAndStops)
{
    SkinWindow w(
        LR"(<Window><VerticalLayout><ChildLayout name="outer" xmlfile="self.xml" /></VerticalLayout></Window>)", 100,
        40);
    auto* outer = w.Find<CChildLayoutUI>(L"outer");
    ASSERT_EQ(outer->GetCount(), 1);
    // The cast relies on the root of self.xml being a container, which the count check below uses.
    auto* selfRoot = static_cast<CContainerUI*>(outer->GetItemAt(0));
    ASSERT_EQ(selfRoot->GetCount(), 1);
    // The nested "again" would build self.xml a second time inside itself: it stays empty.
    EXPECT_EQ(static_cast<CChildLayoutUI*>(selfRoot->GetItemAt(0))->GetCount(), 0);
}

// The skins folder beside the test program (the resource path).
void WriteTestSkin(const std::wstring& name, const std::string& text)
{
    // Builds the path from the program's own file name: everything up to and including the last
    // backslash, then "skins\" and the file name.
    wchar_t self[MAX_PATH];
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self);
    path = path.substr(0, path.rfind(L'\\') + 1) + L"skins\\" + name;
    // CREATE_ALWAYS replaces any file left by an earlier run. A failed ASSERT in this void helper
    // only returns from the helper, not from the calling test.
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(file);
}

// Child layouts' skins chained through five files, each nearly as deep as the
// builder takes: three nest, the child layout in the third stays empty, and
// the whole tree, some 190 levels, lays out, paints and goes with its window.
TEST(ChildLayoutInWindow, ChainedSkinsNestThreeDeep)
{
    // Writes chain0.xml to chain4.xml. File i wraps a child layout named c(i+1), which loads
    // chain(i+1).xml, in 62 nested vertical layouts. Only the innermost layout has a green
    // background.
    for (int i = 0; i < 5; ++i) {
        std::string skin = "<Window>";
        for (int level = 1; level < 63; ++level)
            skin += level == 62 ? "<VerticalLayout bkcolor=\"#FF00C000\">" : "<VerticalLayout>";
        skin += "<ChildLayout name=\"c" + std::to_string(i + 1) + "\" xmlfile=\"chain" + std::to_string(i + 1) +
                ".xml\" />";
        for (int level = 1; level < 63; ++level)
            skin += "</VerticalLayout>";
        WriteTestSkin(L"chain" + std::to_wstring(i) + L".xml", skin + "</Window>");
    }
    SkinWindow w(LR"(<Window><VerticalLayout><ChildLayout name="c0" xmlfile="chain0.xml" /></VerticalLayout></Window>)",
                 100, 40);
    // c0 loads chain0, whose c1 loads chain1, whose c2 loads chain2. The c3 inside chain2 stays
    // empty, so chain3 is never built and its c4 cannot be found.
    for (const wchar_t* built : {L"c0", L"c1", L"c2"})
        EXPECT_EQ(w.Find<CChildLayoutUI>(built)->GetCount(), 1) << built;
    EXPECT_EQ(w.Find<CChildLayoutUI>(L"c3")->GetCount(), 0);
    EXPECT_EQ(w.Find<CChildLayoutUI>(L"c4"), nullptr);
    // Green can only come from an innermost layout of a built chain file, so it shows the deep
    // tree was laid out and painted over the whole window.
    EXPECT_EQ(w.pixel(50, 20), RGB(0x00, 0xC0, 0x00));
}

} // namespace
