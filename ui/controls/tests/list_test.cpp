#include "skin_window.h"
#include "ui/controls/list.h"
#include "ui/controls/list_element.h"
#include "ui/core/control_tree/scroll_bar.h"
#include "ui/core/tests/window_test_support.h"

#include <gtest/gtest.h>

#include <string>

using namespace SkinUI;

namespace
{

using Kinds = std::vector<std::wstring>;

const COLORREF kWhite = RGB(255, 255, 255), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255), kRed = RGB(255, 0, 0),
               kYellow = RGB(255, 255, 0);

// A 200 x 120 window: a 20-pixel header of two 60-pixel columns over a body
// of 100 pixels (five of the eight 20-pixel rows), rows alternating green and
// none with a red line at their bottom, a vertical bar 8 pixels wide.
const wchar_t* kListSkin = LR"(<Window><VerticalLayout bkcolor="#FFFFFFFF">
  <List name="list" vscrollbar="true" itembkcolor="#FF00FF00" itemaltbk="true" itemselectedbkcolor="#FF0000FF"
        itemhotbkcolor="#FFFFFF00" itemlinecolor="#FFFF0000">
    <ListHeader name="header" height="20">
      <ListHeaderItem name="hA" text="A" width="60" />
      <ListHeaderItem name="hB" text="B" width="60" />
    </ListHeader>
    <ListLabelElement name="r0" height="20" />
    <ListLabelElement name="r1" height="20" />
    <ListLabelElement name="r2" height="20" />
    <ListLabelElement name="r3" height="20" />
    <ListLabelElement name="r4" height="20" />
    <ListLabelElement name="r5" height="20" />
    <ListLabelElement name="r6" height="20" />
    <ListLabelElement name="r7" height="20" />
  </List>
</VerticalLayout></Window>)";

std::vector<int> RowIndexes(CListUI* list)
{
    std::vector<int> out;
    for (int i = 0; i < list->GetCount(); ++i)
        out.push_back(static_cast<IListItemUI*>(list->GetItemAt(i)->GetInterface(L"ListItem"))->GetIndex());
    return out;
}

TEST(List, TheSkinsHeaderReplacesTheEmptyOneAndRowsPaintFromTheListsRecord)
{
    SkinWindow w(kListSkin, 200, 120);
    auto* list = w.Find<CListUI>(L"list");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetHeader(), w.Find<CListHeaderUI>(L"header"));
    EXPECT_EQ(list->GetCount(), 8);
    EXPECT_EQ(RowIndexes(list), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(list->GetInterface(L"IListOwner"), static_cast<IListOwnerUI*>(list));
    EXPECT_EQ(list->GetListInfo()->columns, 2);
    EXPECT_EQ(list->GetListInfo()->columnRects[1].left, 60);
    EXPECT_EQ(list->GetListInfo()->columnRects[1].right, 120);
    // The list's bars are its body's.
    ASSERT_NE(list->GetVerticalScrollBar(), nullptr);
    EXPECT_EQ(list->GetVerticalScrollBar(), list->GetList()->GetVerticalScrollBar());
    EXPECT_TRUE(list->GetVerticalScrollBar()->IsVisible());

    // Even rows green, odd rows none (alternate background), a red bottom line.
    EXPECT_EQ(w.pixel(100, 30), kGreen);
    EXPECT_EQ(w.pixel(100, 50), kWhite);
    EXPECT_EQ(w.pixel(100, 39), kRed);
    EXPECT_EQ(w.pixel(100, 59), kRed);

    // The mouse over an odd row makes it hot.
    MouseMoveTo(100, 50);
    PumpFor(60);
    w.paint();
    EXPECT_EQ(w.pixel(100, 50), kYellow);
}

TEST(List, ClicksKeysAndTheWheelMoveTheSelectionAndScrollItIntoView)
{
    SkinWindow w(kListSkin, 200, 100); // four rows in view
    auto* list = w.Find<CListUI>(L"list");
    w.click(100, 70); // r2
    EXPECT_EQ(w.kinds(), (Kinds{L"itemclick:r2", L"itemselect:list"}));
    EXPECT_EQ(w.of(L"itemselect")[0].wParam, 2u);
    EXPECT_EQ(static_cast<int>(w.of(L"itemselect")[0].lParam), -1);
    w.paint();
    EXPECT_EQ(w.pixel(100, 70), kBlue);
    EXPECT_EQ(w.pixel(100, 79), kRed); // no selected image: the line is drawn

    w.clear();
    w.type({VK_DOWN, VK_DOWN}); // r4 lies below the body: scrolled into view
    EXPECT_EQ(list->GetCurSel(), 4);
    EXPECT_EQ(list->GetScrollPos().cy, 20);
    ASSERT_EQ(w.of(L"itemselect").size(), 2u);
    EXPECT_EQ(static_cast<int>(w.of(L"itemselect")[1].lParam), 3);
    w.type({VK_END});
    EXPECT_EQ(list->GetCurSel(), 7);
    EXPECT_EQ(list->GetScrollPos().cy, 80);
    w.type({VK_HOME});
    EXPECT_EQ(list->GetCurSel(), 0);
    EXPECT_EQ(list->GetScrollPos().cy, 0);

    // Without "scrollselect" the wheel scrolls by a line; with it, it selects.
    w.wheel(100, 50, -WHEEL_DELTA);
    EXPECT_EQ(list->GetCurSel(), 0);
    EXPECT_GT(list->GetScrollPos().cy, 0);
    list->SetAttribute(L"scrollselect", L"true");
    w.wheel(100, 50, -WHEEL_DELTA);
    EXPECT_EQ(list->GetCurSel(), 1);

    // Selecting the selected row again does nothing; -1 deselects silently.
    w.clear();
    EXPECT_TRUE(list->SelectItem(1));
    EXPECT_FALSE(list->SelectItem(-1));
    EXPECT_EQ(list->GetCurSel(), -1);
    EXPECT_TRUE(w.kinds().empty());
}

TEST(List, RemovingOrHidingTheSelectedRowRepairsTheSelection)
{
    SkinWindow w(kListSkin, 200, 120);
    auto* list = w.Find<CListUI>(L"list");
    ASSERT_TRUE(list->SelectItem(2));
    w.clear();

    // The row that takes its index is selected, without focus, previous -1.
    ASSERT_TRUE(list->Remove(w.Find<CControlUI>(L"r2")));
    EXPECT_EQ(list->GetCurSel(), 2);
    EXPECT_EQ(list->GetItemAt(2)->GetName(), CUIString(L"r3"));
    EXPECT_EQ(RowIndexes(list), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    ASSERT_EQ(w.of(L"itemselect").size(), 1u);
    EXPECT_EQ(static_cast<int>(w.of(L"itemselect")[0].lParam), -1);

    // A disabled follower: the nearest selectable row before it.
    list->GetItemAt(3)->SetEnabled(false);
    list->RemoveAt(2);
    EXPECT_EQ(list->GetItemAt(list->GetCurSel())->GetName(), CUIString(L"r1"));

    // An earlier row removed: the selection keeps its row.
    list->RemoveAt(0);
    EXPECT_EQ(list->GetCurSel(), 0);
    EXPECT_EQ(list->GetItemAt(0)->GetName(), CUIString(L"r1"));

    // Inserting before the selection moves it along.
    auto* added = new CListLabelElementUI;
    ASSERT_TRUE(list->AddAt(added, 0));
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_EQ(RowIndexes(list), (std::vector<int>{0, 1, 2, 3, 4, 5}));

    // Hiding the selected row drops the selection without a notification.
    w.clear();
    list->GetItemAt(1)->SetVisible(false);
    EXPECT_EQ(list->GetCurSel(), -1);
    EXPECT_TRUE(w.of(L"itemselect").empty());

    // Moving a row keeps the selection on its row.
    ASSERT_TRUE(list->SelectItem(3));
    CControlUI* selected = list->GetItemAt(3);
    ASSERT_TRUE(list->SetItemIndex(list->GetItemAt(4), 0));
    EXPECT_EQ(list->GetItemAt(list->GetCurSel()), selected);
    EXPECT_EQ(RowIndexes(list), (std::vector<int>{0, 1, 2, 3, 4, 5}));

    // Rows cannot expand, so nothing is expanded.
    EXPECT_FALSE(list->ExpandItem(0));
    EXPECT_EQ(list->GetExpandedItem(), -1);
}

TEST(List, HeaderClicksAndSeparatorDragsResizeTheColumns)
{
    SkinWindow w(kListSkin, 200, 120);
    auto* list = w.Find<CListUI>(L"list");
    auto* a = w.Find<CListHeaderItemUI>(L"hA");
    w.click(20, 10);
    EXPECT_EQ(w.kinds(), (Kinds{L"headerclick:hA"}));

    w.clear();
    w.drag(58, 10, 88, 10); // the separator of A: 30 pixels wider
    w.paint();
    EXPECT_TRUE(w.kinds().empty());
    EXPECT_EQ(a->GetFixedWidth(), 90);
    EXPECT_EQ(list->GetListInfo()->columnRects[1].left, 90);

    // A width at the minimum is refused and the drag goes on.
    CEventMsg e;
    e.Type = EVENT_BUTTONDOWN;
    e.MousePos = {88, 10};
    a->OnEvent(e);
    e.Type = EVENT_MOUSEMOVE;
    e.MousePos = {88 - 74, 10}; // width 16 = the minimum
    a->OnEvent(e);
    EXPECT_EQ(a->GetFixedWidth(), 90);
    e.MousePos = {88 - 70, 10};
    a->OnEvent(e);
    EXPECT_EQ(a->GetFixedWidth(), 20);
    e.Type = EVENT_BUTTONUP;
    a->OnEvent(e);

    // Not dragable: a press on the separator neither drags nor clicks.
    w.paint();
    auto* b = w.Find<CListHeaderItemUI>(L"hB");
    b->SetAttribute(L"dragable", L"false");
    w.clear();
    const int sep = b->GetPos().right - 2;
    w.drag(sep, 10, sep + 20, 10);
    EXPECT_TRUE(w.kinds().empty());
    EXPECT_EQ(b->GetFixedWidth(), 60);
}

// Asks for every cell; each cell has three links.
struct LinkCells : IListTextCallback {
    std::vector<int> columns;
    const wchar_t* GetItemText(CControlUI*, int, int column) override
    {
        columns.push_back(column);
        return L"<a>x</a> <a>y</a> <a>z</a>";
    }
};

TEST(List, TextRowsDrawOneCellPerColumnOfAHiddenHeaderAndKeepEightLinks)
{
    SkinWindow w(LR"(<Window><VerticalLayout bkcolor="#FFFFFFFF">
      <List name="list" header="hidden" itemshowhtml="true">
        <ListHeader><ListHeaderItem width="50" /><ListHeaderItem width="50" /><ListHeaderItem width="50" /></ListHeader>
        <ListTextElement name="t0" height="20" />
      </List>
    </VerticalLayout></Window>)",
                 200, 40);
    auto* list = w.Find<CListUI>(L"list");
    auto* row = w.Find<CListTextElementUI>(L"t0");
    EXPECT_FALSE(list->GetHeader()->IsVisible());
    EXPECT_EQ(row->GetPos().top, 0); // the hidden header takes no room
    EXPECT_EQ(list->GetListInfo()->columns, 3);
    EXPECT_EQ(list->GetListInfo()->columnRects[2].left, 100);

    LinkCells cells;
    list->SetTextCallback(&cells);
    w.paint();
    EXPECT_EQ(cells.columns, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(row->GetLinkCount(), 8);
    EXPECT_LT(row->GetLinkRect(7).left, row->GetLinkRect(7).right);

    // A release over a link sends "link" with its index; a disabled row sends nothing.
    const RECT link = row->GetLinkRect(3);
    w.click((link.left + link.right) / 2, (link.top + link.bottom) / 2);
    ASSERT_EQ(w.of(L"link").size(), 1u);
    EXPECT_EQ(w.of(L"link")[0].wParam, 3u);
    row->SetEnabled(false);
    w.clear();
    w.click((link.left + link.right) / 2, (link.top + link.bottom) / 2);
    EXPECT_TRUE(w.of(L"link").empty());
    list->SetTextCallback(nullptr);
}

TEST(List, AWideHeaderWidensTheRowsAndShowsTheHorizontalBar)
{
    SkinWindow w(LR"(<Window><VerticalLayout bkcolor="#FFFFFFFF">
      <List name="list" hscrollbar="true" vscrollbar="true">
        <ListHeader height="20"><ListHeaderItem width="150" /><ListHeaderItem width="150" /></ListHeader>
        <ListLabelElement name="r0" height="20" />
      </List>
    </VerticalLayout></Window>)",
                 200, 100);
    auto* list = w.Find<CListUI>(L"list");
    ASSERT_NE(list->GetHorizontalScrollBar(), nullptr);
    EXPECT_NE(list->GetVerticalScrollBar(), nullptr); // both attributes kept both bars
    EXPECT_TRUE(list->GetHorizontalScrollBar()->IsVisible());
    EXPECT_EQ(list->GetScrollRange().cx, 100);
    EXPECT_EQ(w.Find<CControlUI>(L"r0")->GetWidth(), 300);

    // Scrolling sideways moves the rows and the columns together.
    list->SetScrollPos({40, 0});
    EXPECT_EQ(w.Find<CControlUI>(L"r0")->GetPos().left, -40);
    EXPECT_EQ(list->GetListInfo()->columnRects[1].left, 110);
}

TEST(List, ColumnsStopAtThirtyTwoAndRowsWithoutAnOwnerMeasureNothing)
{
    CListUI list;
    for (int i = 0; i < 33; ++i) {
        auto* column = new CListHeaderItemUI;
        column->SetName(std::to_wstring(i).c_str());
        list.Add(column);
    }
    EXPECT_EQ(list.GetHeader()->GetCount(), 33);
    // Columns added through the list keep their order, as a skin's do.
    EXPECT_STREQ(list.GetHeader()->GetItemAt(0)->GetName().GetData(), L"0");
    EXPECT_STREQ(list.GetHeader()->GetItemAt(32)->GetName().GetData(), L"32");
    EXPECT_EQ(list.GetListInfo()->columns, 32);
    // Removing the header leaves an empty one in its place, never a dangling one.
    CListHeaderUI* first = list.GetHeader();
    first->SetVisible(false);
    EXPECT_TRUE(list.Remove(first));
    ASSERT_NE(list.GetHeader(), nullptr);
    EXPECT_EQ(list.GetHeader()->GetCount(), 0);
    EXPECT_FALSE(list.GetHeader()->IsVisible());
    EXPECT_EQ(list.GetListInfo()->columns, 0);
    list.SetPos({0, 0, 100, 100});

    CListLabelElementUI orphan;
    EXPECT_EQ(orphan.GetOwner(), nullptr);
    EXPECT_EQ(orphan.EstimateSize({100, 100}).cx, 0);
    CControlUI plain;
    orphan.SetOwner(&plain); // answers nothing to "IListOwner"
    EXPECT_EQ(orphan.GetOwner(), nullptr);
    EXPECT_FALSE(orphan.IsExpanded());
    EXPECT_FALSE(orphan.Expand(true));
}

} // namespace
