// Application code that deletes a control inside a handler of the control's
// own notification or event, with the user's input that sends it: the control
// and the paint manager touch nothing of the deleted control afterwards.
// Freed memory is poisoned, so a stale pointer crashes the program.
#include "skin_window.h"
#include "testing/poisoned_frees.h"
#include "ui/controls/list.h"
#include "ui/controls/tab_layout.h"
#include "ui/controls/tree_view.h"
#include "ui/core/control_tree/container.h"
#include "ui/core/tests/window_test_support.h"

#include <gtest/gtest.h>

#include <functional>

using namespace SkinUI;

namespace
{

// Takes the control out of its container (the named one, else its parent)
// without the container's destroy, then deletes it there and then.
void DeleteNow(SkinWindow& w, CControlUI* control, const wchar_t* from)
{
    auto* parent = static_cast<CContainerUI*>(control->GetParent()->GetInterface(L"Container"));
    parent->SetAutoDestroy(false);
    auto* container = from ? static_cast<IContainerUI*>(w.Find<CControlUI>(from)->GetInterface(L"IContainer"))
                           : static_cast<IContainerUI*>(parent);
    ASSERT_TRUE(container->Remove(control));
    delete control;
}

// Deletes the victim once, when the sender sends the notification.
class DeletingNotifier : public INotifyUI
{
public:
    DeletingNotifier(SkinWindow& w, const wchar_t* sender, const wchar_t* type, const wchar_t* victim,
                     const wchar_t* from)
        : w(w), sender(w.Find<CControlUI>(sender)), type(type), victim(w.Find<CControlUI>(victim)), from(from)
    {
    }
    void Notify(CNotifyMsg& msg) override
    {
        if (victim == nullptr || msg.Sender != sender || msg.Type != type)
            return;
        CControlUI* going = victim;
        victim = nullptr; // removing a selected row selects another
        DeleteNow(w, going, from);
    }
    bool Deleted() const { return victim == nullptr; }
    // As the sender's own handler instead of a listener of the window.
    bool Handle(void* param)
    {
        Notify(*static_cast<CNotifyMsg*>(param));
        return true;
    }

private:
    SkinWindow& w;
    CControlUI* sender;
    const wchar_t* type;
    CControlUI* victim;
    const wchar_t* from;
};

POINT Middle(SkinWindow& w, const wchar_t* name)
{
    const RECT rc = w.Find<CControlUI>(name)->GetPos();
    return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

void RightClick(POINT pt)
{
    MouseMoveTo(pt.x, pt.y);
    PumpFor(30);
    MouseButton(true, true);
    MouseButton(false, true);
    PumpFor(60);
}

enum class Hook { Listener, OwnHandler };
enum class Input { Click, RightClick, DoubleClick, ClickThenReturn, ReturnInEdit, LetterInEdit };

void Give(SkinWindow& w, Input input, POINT pt)
{
    switch (input) {
    case Input::Click: w.click(pt.x, pt.y); break;
    case Input::RightClick: RightClick(pt); break;
    case Input::DoubleClick: w.doubleClick(pt.x, pt.y); break;
    case Input::ClickThenReturn:
        w.click(pt.x, pt.y);
        w.type({VK_RETURN});
        break;
    case Input::ReturnInEdit:
    case Input::LetterInEdit:
        w.click(pt.x, pt.y);
        // The edit's native window may take the focus after the click's own pump.
        PumpUntil([&w] {
            HWND focus = ::GetFocus();
            return focus && focus != w.hwnd();
        });
        w.type({static_cast<WORD>(input == Input::ReturnInEdit ? VK_RETURN : 'A')});
        break;
    }
}

struct DeletedCase {
    const wchar_t* sender;
    const wchar_t* type;
    const wchar_t* victim;
    const wchar_t* from; // the container that removes it; null for its parent
    Hook hook;
    Input input; // on the victim's middle
    const wchar_t* xml;
};

const wchar_t* kButtonSkin = LR"(<Window><VerticalLayout>
  <Button name="b" height="40" text="b" /><Option name="o" height="30" /><Option name="g" group="x" height="30" />
</VerticalLayout></Window>)";

const wchar_t* kSliderSkin = LR"(<Window><VerticalLayout>
  <Slider name="s" height="20" min="0" max="100" value="0" /><Control name="c" />
</VerticalLayout></Window>)";

const wchar_t* kListSkin = LR"(<Window><VerticalLayout>
  <List name="list" header="hidden">
    <ListLabelElement name="r0" height="20" /><ListLabelElement name="r1" height="20" />
    <ListContainerElement name="c0" height="20" />
  </List>
</VerticalLayout></Window>)";

const wchar_t* kHeaderSkin = LR"(<Window><VerticalLayout>
  <List name="list"><ListHeader height="20"><ListHeaderItem name="h0" text="A" width="100" /></ListHeader></List>
</VerticalLayout></Window>)";

const wchar_t* kTreeSkin = LR"(<Window><VerticalLayout>
  <TreeView name="tree"><TreeNode name="n0" text="n0" /><TreeNode name="n1" text="n1" /></TreeView>
</VerticalLayout></Window>)";

const wchar_t* kRichEditSkin = LR"(<Window><VerticalLayout>
  <Button height="30" /><RichEdit name="re" height="40" text="text" /><Control />
</VerticalLayout></Window>)";

const wchar_t* kEditSkin = LR"(<Window><VerticalLayout>
  <Button height="30" /><Edit name="e" height="30" text="text" /><Control />
</VerticalLayout></Window>)";

const DeletedCase kDeletedCases[] = {
    {L"b", L"click", L"b", nullptr, Hook::Listener, Input::Click, kButtonSkin},
    {L"b", L"click", L"b", nullptr, Hook::OwnHandler, Input::Click, kButtonSkin},
    {L"o", L"setfocus", L"o", nullptr, Hook::Listener, Input::Click, kButtonSkin}, // b has the focus
    {L"o", L"click", L"o", nullptr, Hook::Listener, Input::Click, kButtonSkin},
    {L"o", L"selectchanged", L"o", nullptr, Hook::Listener, Input::Click, kButtonSkin},
    {L"g", L"selectchanged", L"g", nullptr, Hook::OwnHandler, Input::Click, kButtonSkin},
    {L"s", L"valuechanged", L"s", nullptr, Hook::Listener, Input::Click, kSliderSkin},
    {L"c", L"dbclick", L"c", nullptr, Hook::Listener, Input::DoubleClick, kSliderSkin},
    {L"r1", L"itemclick", L"r1", L"list", Hook::Listener, Input::Click, kListSkin},
    {L"r1", L"itemclick", L"r1", L"list", Hook::OwnHandler, Input::RightClick, kListSkin},
    {L"list", L"itemselect", L"r1", L"list", Hook::Listener, Input::Click, kListSkin},
    {L"r0", L"itemactivate", L"r0", L"list", Hook::Listener, Input::DoubleClick, kListSkin},
    {L"c0", L"itemactivate", L"c0", L"list", Hook::Listener, Input::ClickThenReturn, kListSkin},
    {L"h0", L"headerclick", L"h0", nullptr, Hook::Listener, Input::Click, kHeaderSkin},
    {L"n1", L"itemdbclick", L"n1", L"tree", Hook::Listener, Input::DoubleClick, kTreeSkin},
    {L"tree", L"itemselect", L"n1", L"tree", Hook::Listener, Input::Click, kTreeSkin},
    {L"re", L"setfocus", L"re", nullptr, Hook::Listener, Input::Click, kRichEditSkin},
    {L"e", L"return", L"e", nullptr, Hook::Listener, Input::ReturnInEdit, kEditSkin},
    {L"e", L"textchanged", L"e", nullptr, Hook::Listener, Input::LetterInEdit, kEditSkin},
};

} // namespace

TEST(DeletedInHandler, AControlDeletedByItsOwnNotificationIsNotTouchedAgain)
{
    for (const DeletedCase& c : kDeletedCases) {
        SCOPED_TRACE(testing::Message() << "\"" << c.type << "\" of " << c.sender << " deletes " << c.victim);
        PoisonedFrees poisoned;
        SkinWindow w(c.xml, 200, 100);
        DeletingNotifier deleter(w, c.sender, c.type, c.victim, c.from);
        if (c.hook == Hook::Listener)
            w.manager().AddNotifier(&deleter);
        else
            w.Find<CControlUI>(c.sender)->OnNotifyHandlers += MakeDelegate(&deleter, &DeletingNotifier::Handle);
        Give(w, c.input, Middle(w, c.victim));
        EXPECT_TRUE(deleter.Deleted());
        EXPECT_EQ(w.Find<CControlUI>(c.victim), nullptr);
        w.click(199, 99); // the window goes on taking input
        w.paint();
        w.manager().RemoveNotifier(&deleter);
    }
}

// An application handler of a mouse event may delete the control too.
TEST(DeletedInHandler, AControlDeletedAsTheMouseEntersItGetsNoMoreEvents)
{
    PoisonedFrees poisoned;
    SkinWindow w(kButtonSkin, 200, 100);
    MouseMoveTo(100, 85); // off the button
    PumpFor(30);
    CControlUI* button = w.Find<CControlUI>(L"b");
    struct Deleter {
        SkinWindow& w;
        CControlUI* button;
        bool OnEvent(void* param)
        {
            if (static_cast<CEventMsg*>(param)->Type != EVENT_MOUSEENTER)
                return true;
            DeleteNow(w, button, nullptr);
            return true;
        }
    } deleter{w, button};
    button->OnEventHandlers += MakeDelegate(&deleter, &Deleter::OnEvent);
    MouseMoveTo(100, 20);
    PumpFor(60);
    EXPECT_EQ(w.Find<CControlUI>(L"b"), nullptr);
    w.click(100, 20);
}

TEST(DeletedInHandler, ListenersAfterTheOneThatDeletedTheSenderGetNoSender)
{
    PoisonedFrees poisoned;
    SkinWindow w(kButtonSkin, 200, 100);
    DeletingNotifier deleter(w, L"b", L"click", L"b", nullptr);
    struct Later : INotifyUI {
        std::vector<CControlUI*> senders;
        void Notify(CNotifyMsg& msg) override
        {
            if (msg.Type == L"click")
                senders.push_back(msg.Sender);
        }
    } later;
    w.manager().AddNotifier(&deleter);
    w.manager().AddNotifier(&later);
    w.click(100, 20);
    EXPECT_TRUE(deleter.Deleted());
    EXPECT_EQ(later.senders, (std::vector<CControlUI*>{nullptr}));
    ASSERT_EQ(w.of(L"click").size(), 1u); // the window heard it before the deletion
    EXPECT_EQ(w.of(L"click")[0].sender, L"b");
    w.manager().RemoveNotifier(&later);
    w.manager().RemoveNotifier(&deleter);
}

// A delegate among the control's own event handlers deletes it as it gains or
// loses the focus: the focus notification that would follow names nobody.
TEST(DeletedInHandler, AControlDeletedByItsOwnFocusEventIsInNoFocusNotification)
{
    struct FocusCase {
        int event;
        const wchar_t* victim;
        const wchar_t* focusFirst; // clicked before the handler is set; null for none
        const wchar_t* clicked;    // the click that moves the focus
        bool byTab;                // Tab moves the focus instead of the click
    };
    const FocusCase cases[] = {
        {EVENT_KILLFOCUS, L"b", L"b", L"o", false},
        {EVENT_KILLFOCUS, L"b", L"b", nullptr, true},
        {EVENT_SETFOCUS, L"o", L"b", L"o", false},
    };
    for (const FocusCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.event == EVENT_KILLFOCUS ? "losing" : "gaining") << " the focus, "
                                        << c.victim << (c.byTab ? " by Tab" : " by a click"));
        PoisonedFrees poisoned;
        SkinWindow w(kButtonSkin, 200, 100);
        if (c.focusFirst)
            w.click(Middle(w, c.focusFirst).x, Middle(w, c.focusFirst).y);
        CControlUI* victim = w.Find<CControlUI>(c.victim);
        struct Deleter {
            SkinWindow& w;
            CControlUI* victim;
            int event;
            bool OnEvent(void* param)
            {
                if (victim && static_cast<CEventMsg*>(param)->Type == event) {
                    CControlUI* going = victim;
                    victim = nullptr;
                    DeleteNow(w, going, nullptr);
                }
                return true;
            }
        } deleter{w, victim, c.event};
        victim->OnEventHandlers += MakeDelegate(&deleter, &Deleter::OnEvent);
        w.clear();
        if (c.byTab)
            w.type({VK_TAB});
        else
            w.click(Middle(w, c.clicked).x, Middle(w, c.clicked).y);
        EXPECT_EQ(deleter.victim, nullptr);
        EXPECT_EQ(w.Find<CControlUI>(c.victim), nullptr);
        for (const Notified& n : w.notified) {
            if (n.type == L"killfocus" || n.type == L"setfocus") {
                EXPECT_NE(n.sender, c.victim) << n.type;
            }
        }
        w.click(199, 99);
        w.paint();
    }
}

namespace
{

const wchar_t* kTabSkin = LR"(<Window><VerticalLayout>
  <TabLayout name="tabs">
    <VerticalLayout name="p0">
      <List name="list" header="hidden"><ListLabelElement name="r0" height="20" /></List>
      <Control name="after" />
    </VerticalLayout>
    <VerticalLayout name="p1" />
  </TabLayout>
</VerticalLayout></Window>)";

// n0 holds n00 and n01, which holds n010; n1 follows.
const wchar_t* kFoldSkin = LR"(<Window><VerticalLayout>
  <TreeView name="tree">
    <TreeNode name="n0" text="n0">
      <TreeNode name="n00" text="n00" />
      <TreeNode name="n01" text="n01"><TreeNode name="n010" text="n010" /></TreeNode>
    </TreeNode>
    <TreeNode name="n1" text="n1" />
  </TreeView>
</VerticalLayout></Window>)";

} // namespace

// Hiding the focused control (directly, by switching its tab page, by folding
// its tree node), or a list moving the focus between its rows, drops the
// focus; the "killfocus" handler deletes the control, or the control that hid
// it or moves the focus.
TEST(DeletedInHandler, AControlOrItsOwnerDeletedByAKillFocusHandlerAsTheFocusGoesIsNotTouchedAgain)
{
    struct HideCase {
        const char* what;
        const wchar_t* xml;
        const wchar_t* focused;
        const wchar_t* victim;
        const wchar_t* from; // the container that removes it; null for its parent
        std::function<void(SkinWindow&)> hide;
        const wchar_t* stillShown; // a control the hiding must still reach; null for none
        const wchar_t* nowHidden;  // a control the hiding must still hide; null for none
    };
    auto hideVictim = [](const wchar_t* name) {
        return [name](SkinWindow& w) { w.Find<CControlUI>(name)->SetVisible(false); };
    };
    auto leaveTabPage = [](SkinWindow& w) { w.Find<CTabLayoutUI>(L"tabs")->SelectItem(1); };
    auto foldTreeNode = [](SkinWindow& w) { w.Find<CTreeNodeUI>(L"n0")->GetFolderButton()->Select(true); };
    auto downFromFirstRow = [](SkinWindow& w) {
        w.Find<CListUI>(L"list")->SelectItem(0);
        w.type({VK_DOWN});
    };
    const HideCase cases[] = {
        {"a button hidden", kButtonSkin, L"b", L"b", nullptr, hideVictim(L"b"), L"o", nullptr},
        {"an edit hidden", kEditSkin, L"e", L"e", nullptr, hideVictim(L"e"), nullptr, nullptr},
        {"a list row hidden", kListSkin, L"r1", L"r1", L"list", hideVictim(L"r1"), L"r0", nullptr},
        {"a list on a tab page left", kTabSkin, L"list", L"list", nullptr, leaveTabPage, L"p1", L"after"},
        {"a tab layout leaving the page of the focused list", kTabSkin, L"list", L"tabs", nullptr, leaveTabPage,
         nullptr, nullptr},
        {"a tree node folded away, deleted through the tree", kFoldSkin, L"n00", L"n00", L"tree", foldTreeNode, L"n1",
         L"n010"},
        {"a tree node folded away, deleted through its parent", kFoldSkin, L"n00", L"n00", nullptr, foldTreeNode, L"n1",
         L"n010"},
        {"a list moving the focus from its first row to the next", kListSkin, L"r0", L"list", nullptr, downFromFirstRow,
         nullptr, nullptr},
    };
    for (const HideCase& c : cases) {
        SCOPED_TRACE(c.what);
        PoisonedFrees poisoned;
        SkinWindow w(c.xml, 200, 100);
        CControlUI* focused = w.Find<CControlUI>(c.focused);
        focused->SetFocus();
        ASSERT_EQ(w.manager().GetFocus(), focused);
        DeletingNotifier deleter(w, c.focused, L"killfocus", c.victim, c.from);
        w.manager().AddNotifier(&deleter);
        c.hide(w);
        EXPECT_TRUE(deleter.Deleted());
        EXPECT_EQ(w.Find<CControlUI>(c.victim), nullptr);
        EXPECT_NE(w.manager().GetFocus(), focused);
        if (c.stillShown) {
            EXPECT_TRUE(w.Find<CControlUI>(c.stillShown)->IsVisible());
        }
        if (c.nowHidden) {
            EXPECT_FALSE(w.Find<CControlUI>(c.nowHidden)->IsVisible());
        }
        PumpFor(30);
        w.paint();
        w.click(199, 99); // the window goes on taking input
        w.manager().RemoveNotifier(&deleter);
    }
}

// A resize sends EVENT_WINDOWSIZE to the focused control. Its own event
// handler deletes it or the whole tree; or, for an edit whose popup is open
// (the edit takes the focus again, so the popup follows it), the "killfocus"
// of that refocus does.
TEST(DeletedInHandler, AResizeWhoseHandlerDeletesTheFocusedControlOrTheTreeTouchesNeitherAgain)
{
    struct ResizeCase {
        const char* what;
        const wchar_t* xml;
        const wchar_t* focused;
        bool onKillFocus; // deleted by a "killfocus" listener, else by the focused control's event handler
        bool root;        // the root goes, else the focused control
    };
    const ResizeCase cases[] = {
        {"a button deletes itself", kButtonSkin, L"b", false, false},
        {"a button deletes the root", kButtonSkin, L"b", false, true},
        {"an edit refocused with its popup open is deleted", kEditSkin, L"e", true, false},
        {"an edit refocused with its popup open, the root deleted", kEditSkin, L"e", true, true},
    };
    for (const ResizeCase& c : cases) {
        SCOPED_TRACE(c.what);
        PoisonedFrees poisoned;
        SkinWindow w(c.xml, 200, 100);
        CControlUI* focused = w.Find<CControlUI>(c.focused);
        Give(w, c.onKillFocus ? Input::LetterInEdit : Input::Click, Middle(w, c.focused));
        ASSERT_EQ(w.manager().GetFocus(), focused);
        if (c.onKillFocus) {
            ASSERT_NE(::GetFocus(), w.hwnd()); // the edit's popup
        }
        struct Deleter : INotifyUI {
            Deleter(SkinWindow& w, CControlUI* victim, bool root) : w(w), victim(victim), root(root) {}
            SkinWindow& w;
            CControlUI* victim;
            bool root;
            void Go()
            {
                if (!victim)
                    return;
                CControlUI* going = victim;
                victim = nullptr;
                if (root)
                    delete going;
                else
                    DeleteNow(w, going, nullptr);
            }
            void Notify(CNotifyMsg& msg) override
            {
                if (msg.Type == L"killfocus")
                    Go();
            }
            bool OnEvent(void* param)
            {
                if (static_cast<CEventMsg*>(param)->Type == EVENT_WINDOWSIZE)
                    Go();
                return true;
            }
        } deleter(w, c.root ? w.manager().GetRoot() : focused, c.root);
        if (c.onKillFocus)
            w.manager().AddNotifier(&deleter);
        else
            focused->OnEventHandlers += MakeDelegate(&deleter, &Deleter::OnEvent);
        ::SetWindowPos(w.hwnd(), nullptr, 0, 0, 220, 120, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        EXPECT_EQ(deleter.victim, nullptr);
        EXPECT_EQ(w.Find<CControlUI>(c.focused), nullptr);
        EXPECT_EQ(w.manager().GetRoot() == nullptr, c.root);
        EXPECT_EQ(w.manager().GetFocus(), nullptr);
        PumpFor(30);
        w.paint();
        w.click(199, 99); // the window goes on taking input
        w.manager().RemoveNotifier(&deleter);
    }
}
