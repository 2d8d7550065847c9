// Controls that go while the framework still holds them: a layout removed
// during its separator drag, a combo refilled while its popup is open, a tree
// node removed through the container operations, a row that outlives its
// list, and a skin applied over another. Every test runs with freed memory
// poisoned, so a stale pointer crashes.
#include "skin_window.h"
#include "testing/poisoned_frees.h"
#include "tree_skin.h"
#include "ui/controls/combo.h"
#include "ui/controls/list.h"
#include "ui/controls/list_element.h"
#include "ui/controls/tree_view.h"
#include "ui/core/layout/vertical_layout.h"
#include "ui/core/skin/dialog_builder.h"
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

// A 150-wide combo at the window's top-left; its rows are 20 pixels high.
const wchar_t* kComboSkin = LR"(<Window><VerticalLayout bkcolor="#FFFFFFFF">
  <Combo name="combo" width="150" height="24">
    <ListLabelElement name="old0" text="old zero" height="20" />
    <ListLabelElement name="old1" text="old one" height="20" />
  </Combo>
  <Control />
</VerticalLayout></Window>)";

// Fills the combo with fresh rows on one of its notifications, as a lazily
// filled list does when it drops down.
struct Refill : INotifyUI {
    Refill(CComboUI* combo, const wchar_t* on, int rows) : combo(combo), on(on), rows(rows) {}
    CComboUI* combo;
    const wchar_t* on; // the combo's notification that refills it
    int rows;
    void Notify(CNotifyMsg& msg) override
    {
        if (msg.Type != on || msg.Sender != combo)
            return;
        combo->RemoveAll();
        for (int i = 0; i < rows; ++i) {
            auto* row = new CListLabelElementUI;
            row->SetName((L"new" + std::to_wstring(i)).c_str());
            row->SetText((L"new " + std::to_wstring(i)).c_str());
            row->SetFixedHeight(20);
            combo->Add(row);
        }
    }
};

RECT WindowRect(HWND window)
{
    RECT rc = {};
    ::GetWindowRect(window, &rc);
    return rc;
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

TEST(Lifetime, AComboRefilledInItsDropDownHandlerShowsTheNewRowsInItsOpenPopup)
{
    PoisonedFrees poisoned;
    SkinWindow w(kComboSkin, 200, 300);
    auto* combo = w.Find<CComboUI>(L"combo");
    Refill refill(combo, L"dropdown", 5);
    w.manager().AddNotifier(&refill);

    w.click(75, 12);
    ASSERT_NE(combo->GetPopup(), nullptr);
    HWND popup = combo->GetPopup()->GetHWND();
    PumpFor(50); // the old rows' deletion, then the popup's layout and paint
    ::UpdateWindow(popup);

    CContainerUI* shown = combo->GetPopup()->GetLayout();
    ASSERT_EQ(shown->GetCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(shown->GetItemAt(i), combo->GetItemAt(i));
    EXPECT_EQ(WindowRect(popup).bottom - WindowRect(popup).top, 5 * 20 + 4); // it grew to the new rows

    // The new rows are the popup's: a click on one selects it and closes the popup.
    w.click(75, 24 + 1 + 3 * 20 + 10);
    ASSERT_TRUE(PumpUntil([combo] { return combo->GetPopup() == nullptr; }, 3000));
    EXPECT_EQ(combo->GetCurSel(), 3);
    EXPECT_EQ(combo->GetText(), CUIString(L"new 3"));
    EXPECT_EQ(combo->GetItemAt(3)->GetManager(), &w.manager());
    EXPECT_EQ(w.Find<CControlUI>(L"old0"), nullptr);

    // Rows taken out while it is open leave the popup with them; it shrinks to the rest.
    w.manager().RemoveNotifier(&refill);
    ASSERT_TRUE(combo->Activate());
    popup = combo->GetPopup()->GetHWND();
    combo->RemoveAt(4);
    combo->RemoveAt(0);
    PumpFor(50);
    ::UpdateWindow(popup);
    shown = combo->GetPopup()->GetLayout();
    ASSERT_EQ(shown->GetCount(), 3);
    EXPECT_EQ(shown->GetItemAt(0), combo->GetItemAt(0));
    EXPECT_EQ(WindowRect(popup).bottom - WindowRect(popup).top, 3 * 20 + 4);

    // A refill on the selection a click in the popup makes: the clicked row goes
    // while its press is under way.
    Refill refillOnSelect(combo, L"itemselect", 2);
    w.manager().AddNotifier(&refillOnSelect);
    w.click(75, 24 + 1 + 20 + 10);
    ASSERT_TRUE(PumpUntil([combo] { return combo->GetPopup() == nullptr; }, 3000));
    EXPECT_EQ(combo->GetCount(), 2);
    EXPECT_EQ(combo->GetCurSel(), -1);
    EXPECT_EQ(combo->GetItemAt(1)->GetManager(), &w.manager());
    w.manager().RemoveNotifier(&refillOnSelect);
}

// Deletes the combo itself (not through its container's queue) when it reports a selection.
struct DeleteOnSelect : INotifyUI {
    explicit DeleteOnSelect(CComboUI* combo) : combo(combo) {}
    CComboUI* combo;
    void Notify(CNotifyMsg& msg) override
    {
        if (msg.Type != L"itemselect" || msg.Sender != combo)
            return;
        auto* parent = static_cast<CContainerUI*>(combo->GetParent());
        parent->SetAutoDestroy(false);
        parent->Remove(combo);
        parent->SetAutoDestroy(true);
        delete combo;
        combo = nullptr;
    }
};

TEST(Lifetime, AComboDeletedByItsSelectionHandlerWhileThePopupHandlesTheClickOrKey)
{
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "down arrow in the popup" : "click on a row");
        PoisonedFrees poisoned;
        SkinWindow w(kComboSkin, 200, 300);
        auto* combo = w.Find<CComboUI>(L"combo");
        DeleteOnSelect deleter(combo);
        w.manager().AddNotifier(&deleter);
        ASSERT_TRUE(combo->Activate());
        HWND popup = combo->GetPopup()->GetHWND();
        PumpFor(30);
        if (byKey)
            ::SendMessageW(popup, WM_KEYDOWN, VK_DOWN, 0);
        else
            w.click(75, 24 + 1 + 20 + 10);
        EXPECT_EQ(deleter.combo, nullptr);
        EXPECT_TRUE(PumpUntil([popup] { return !::IsWindow(popup); }, 3000));
        EXPECT_EQ(w.Find<CControlUI>(L"combo"), nullptr);
        w.manager().RemoveNotifier(&deleter);
    }
}

// The container operations a tree view answers as a list, and those of its
// body, remove a node the way the tree's own operations do: with its subtree,
// out of its parent node, and with the rows after it numbered again.
TEST(Lifetime, ATreeNodeRemovedThroughTheContainerOperationsTakesItsSubtreeAndLeavesItsParent)
{
    using Names = std::vector<std::wstring>;
    for (const bool throughBody : {false, true}) {
        for (const bool byIndex : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << (throughBody ? "the body's " : "the tree's ") << (byIndex ? "RemoveAt" : "Remove"));
            PoisonedFrees poisoned;
            SkinWindow w(kNestedTreeSkin, 200, 120);
            auto* tree = w.Find<CTreeViewUI>(L"tree");
            auto* a = w.Find<CTreeNodeUI>(L"a");
            auto* a1 = w.Find<CTreeNodeUI>(L"a1");
            auto* rows = throughBody ? static_cast<IContainerUI*>(tree->GetList())
                                     : static_cast<IContainerUI*>(tree->GetInterface(L"IContainer"));
            ASSERT_TRUE(tree->SelectItem(4)); // b
            ASSERT_TRUE(byIndex ? rows->RemoveAt(1) : rows->Remove(a1));
            EXPECT_EQ(TreeRowNames(tree, false), (Names{L"a", L"a2", L"b"}));
            ASSERT_EQ(a->GetChildCount(), 1);
            EXPECT_EQ(a->GetChildAt(0), w.Find<CTreeNodeUI>(L"a2"));
            EXPECT_EQ(tree->GetCurSel(), 2);
            for (int i = 0; i < tree->GetCount(); ++i)
                EXPECT_EQ(static_cast<IListItemUI*>(tree->GetItemAt(i)->GetInterface(L"ListItem"))->GetIndex(), i);
            PumpFor(30); // the queued deletions
            EXPECT_EQ(w.Find<CControlUI>(L"a1"), nullptr);
            EXPECT_EQ(w.Find<CControlUI>(L"a11"), nullptr);

            // Folding a (its folder button at the row's left) walks its children.
            w.paint();
            w.click(9, 9);
            EXPECT_EQ(TreeRowNames(tree, true), (Names{L"a", L"b"}));
            w.click(9, 9);
            EXPECT_EQ(TreeRowNames(tree, true), (Names{L"a", L"a2", L"b"}));
        }
    }
}

// A "selectchanged" handler of a node's check box removes the node (with its
// subtree) while the node's parent checks its subtree: the walk goes on with
// the sibling that took the node's place.
TEST(Lifetime, ANodeRemovedWhileItsParentChecksItsSubtreeLeavesTheRestChecked)
{
    PoisonedFrees poisoned;
    SkinWindow w(kNestedTreeSkin, 200, 120);
    auto* tree = w.Find<CTreeViewUI>(L"tree");
    tree->SetCheckBoxesVisible(true);
    struct RemoveOnCheck : INotifyUI {
        CTreeViewUI* tree;
        CTreeNodeUI* node;
        void Notify(CNotifyMsg& msg) override
        {
            if (!node || msg.Type != L"selectchanged" || msg.Sender != node->GetCheckBox())
                return;
            CTreeNodeUI* going = node;
            node = nullptr;
            tree->Remove(going);
        }
    } remover;
    remover.tree = tree;
    remover.node = w.Find<CTreeNodeUI>(L"a1");
    w.manager().AddNotifier(&remover);
    w.Find<CTreeNodeUI>(L"a")->GetCheckBox()->Select(true);
    EXPECT_EQ(remover.node, nullptr);
    EXPECT_EQ(TreeRowNames(tree, false), (std::vector<std::wstring>{L"a", L"a2", L"b"}));
    EXPECT_TRUE(w.Find<CTreeNodeUI>(L"a2")->GetCheckBox()->IsSelected());
    EXPECT_FALSE(w.Find<CTreeNodeUI>(L"b")->GetCheckBox()->IsSelected());
    PumpFor(30);
    w.paint();
    w.manager().RemoveNotifier(&remover);
}

namespace
{

const wchar_t* kOwnerListSkin = LR"(<Window><VerticalLayout>
  <List name="list" header="hidden">
    <ListLabelElement name="r0" text="r0" height="20" /><ListLabelElement name="r1" text="r1" height="20" />
  </List>
  <Control />
</VerticalLayout></Window>)";

// In its own "itemclick" handler (a row in the combo's popup reports to the
// popup's manager) the row leaves its list or combo through the owner's own
// operations (or the list body's), so it waits in the deletion queue, and
// then the owner is deleted on the spot.
struct RemoveRowThenOwner {
    RemoveRowThenOwner(SkinWindow& w, const wchar_t* owner, const wchar_t* row, bool throughBody, bool all)
        : w(w), ownerName(owner), row(w.Find<CControlUI>(row)), throughBody(throughBody), all(all)
    {
    }
    SkinWindow& w;
    const wchar_t* ownerName;
    CControlUI* row;
    bool throughBody; // the list body's operations instead of the list's
    bool all;         // RemoveAll instead of Remove
    CControlUI* owner = nullptr;
    bool Handle(void* param)
    {
        if (static_cast<CNotifyMsg*>(param)->Type != L"itemclick" || owner)
            return true;
        owner = w.Find<CControlUI>(ownerName);
        auto* rows = throughBody ? static_cast<CListUI*>(owner)->GetList()
                                 : static_cast<IContainerUI*>(owner->GetInterface(L"IContainer"));
        if (all)
            rows->RemoveAll();
        else
            rows->Remove(row);
        EXPECT_EQ(static_cast<IListItemUI*>(row->GetInterface(L"ListItem"))->GetOwner(), nullptr);
        auto* parent = static_cast<CContainerUI*>(owner->GetParent()->GetInterface(L"Container"));
        parent->SetAutoDestroy(false);
        parent->Remove(owner);
        parent->SetAutoDestroy(true);
        delete owner;
        return true;
    }
};

} // namespace

TEST(Lifetime, ARowRemovedInItsOwnClickHandlerOutlivesItsDeletedOwnerWithoutCallingIt)
{
    enum class Owner { List, ListBody, Combo };
    for (const Owner kind : {Owner::List, Owner::ListBody, Owner::Combo}) {
        for (const bool all : {false, true}) {
            const bool combo = kind == Owner::Combo;
            SCOPED_TRACE(testing::Message() << (combo                 ? "combo, "
                                                : kind == Owner::List ? "list, "
                                                                      : "list body, ")
                                            << (all ? "RemoveAll" : "Remove"));
            PoisonedFrees poisoned;
            SkinWindow w(combo ? kComboSkin : kOwnerListSkin, 200, 300);
            const wchar_t* ownerName = combo ? L"combo" : L"list";
            const wchar_t* rowName = combo ? L"old1" : L"r1";
            RemoveRowThenOwner handler(w, ownerName, rowName, kind == Owner::ListBody, all);
            w.Find<CControlUI>(rowName)->OnNotifyHandlers += MakeDelegate(&handler, &RemoveRowThenOwner::Handle);
            HWND popup = nullptr;
            if (combo) {
                ASSERT_TRUE(w.Find<CComboUI>(L"combo")->Activate());
                popup = w.Find<CComboUI>(L"combo")->GetPopup()->GetHWND();
                PumpFor(30);
                w.click(75, 24 + 1 + 20 + 10); // the second row in the popup
            } else {
                w.click(50, 30);
            }
            EXPECT_NE(handler.owner, nullptr);
            if (popup) {
                EXPECT_TRUE(PumpUntil([popup] { return !::IsWindow(popup); }, 3000));
            }
            PumpFor(30); // the row's queued deletion
            EXPECT_EQ(w.Find<CControlUI>(ownerName), nullptr);
            EXPECT_EQ(w.Find<CControlUI>(rowName), nullptr);
            w.paint();
            w.click(199, 299); // the window goes on taking input
        }
    }
}

// A second tree attached to the same window (a skin applied again) answers
// FindControl with its own controls, before and after the old tree's deletion;
// attaching the current root again keeps it.
TEST(Lifetime, ASkinAppliedAgainAnswersItsOwnControlsByName)
{
    PoisonedFrees poisoned;
    const wchar_t* skin =
        LR"(<Window><VerticalLayout name="root"><Button name="b" text="b" /></VerticalLayout></Window>)";
    SkinWindow w(skin, 200, 100);
    CDialogBuilder builder;
    CControlUI* second = builder.Create(skin, nullptr, nullptr, &w.manager());
    ASSERT_NE(second, nullptr);
    CControlUI* button = static_cast<CContainerUI*>(second)->GetItemAt(0);
    ASSERT_TRUE(w.manager().AttachRoot(second));
    EXPECT_EQ(w.Find<CControlUI>(L"root"), second);
    EXPECT_EQ(w.Find<CControlUI>(L"b"), button);
    PumpFor(30); // the old tree's queued deletion
    EXPECT_EQ(w.Find<CControlUI>(L"b"), button);

    ASSERT_TRUE(w.manager().AttachRoot(second));
    PumpFor(30);
    EXPECT_EQ(w.manager().GetRoot(), second);
    EXPECT_EQ(w.Find<CControlUI>(L"b"), button);
    w.paint();
    w.clear();
    w.click(100, 10);
    ASSERT_EQ(w.of(L"click").size(), 1u);
    EXPECT_EQ(w.of(L"click")[0].sender, L"b");
}
