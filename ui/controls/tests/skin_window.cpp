/*
 * Builds a test window from skin XML and drives it with real mouse and keyboard input. The
 * constructor registers the control tags, builds the tree against the manager of a window that
 * starts with a placeholder root, attaches the tree and paints. The window registers itself as a
 * notifier, so notifications go into a log that kinds() and of() filter. Each input helper pumps
 * messages for fixed times after its steps, so the controls have reacted before the caller checks.
 */
#include "skin_window.h"

#include "ui/controls/control_tags.h"
#include "ui/core/layout/vertical_layout.h"
#include "ui/core/skin/dialog_builder.h"
#include "ui/core/tests/window_test_support.h"

using namespace SkinUI;

void UseControlTestSkins()
{
    UseTestSkins();
}

SkinWindow::SkinWindow(const wchar_t* xml, int width, int height)
{
    RegisterControlTags();
    UseControlTestSkins();
    // The builder needs the window's manager, so the window starts with a
    // placeholder root that the built tree replaces.
    window = std::make_unique<ControlTestWindow>(new CVerticalLayoutUI, width, height);
    // Registered before the build so notifications raised while building are logged.
    window->manager().AddNotifier(this);
    CDialogBuilder builder;
    CControlUI* root = builder.Create(xml, nullptr, nullptr, &window->manager());
    // Keeps the build-time notifications before the log is cleared below.
    builtKinds = kinds();
    if (root != nullptr)
        window->manager().AttachRoot(root);
    ::SetForegroundWindow(window->hwnd());
    window->paint();
    PumpFor(20);
    notified.clear(); // "windowinit" and the first focus
}

SkinWindow::~SkinWindow()
{
    window->manager().RemoveNotifier(this);
}

void SkinWindow::Notify(CNotifyMsg& msg)
{
    // A notification without a sender is logged with an empty name.
    const std::wstring sender = msg.Sender != nullptr ? std::wstring(msg.Sender->GetName().GetData()) : L"";
    notified.push_back({msg.Type.GetData(), sender, msg.WParam, msg.LParam});
}

void SkinWindow::click(int x, int y)
{
    MouseMoveTo(x, y);
    PumpFor(30);
    MouseButton(true);
    PumpFor(30);
    MouseButton(false);
    PumpFor(60);
}

void SkinWindow::doubleClick(int x, int y)
{
    click(x, y);
    ::SendMessageW(hwnd(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(x, y));
    ::SendMessageW(hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    PumpFor(30);
}

void SkinWindow::drag(int x1, int y1, int x2, int y2)
{
    MouseMoveTo(x1, y1);
    PumpFor(30);
    MouseButton(true);
    PumpFor(30);
    const int steps = 4;
    for (int i = 1; i <= steps; ++i) {
        // The target is reached in four integer steps; from (0,0) to (100,40) the moves go to
        // (25,10), (50,20), (75,30) and (100,40).
        MouseMoveTo(x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps);
        PumpFor(30);
    }
    MouseButton(false);
    PumpFor(60);
}

void SkinWindow::wheel(int x, int y, int delta)
{
    MouseMoveTo(x, y);
    PumpFor(30);
    MouseWheel(delta);
    PumpFor(60);
}

void SkinWindow::type(const std::vector<WORD>& keys)
{
    for (WORD k : keys) {
        KeyTap(k);
        PumpFor(20);
    }
    PumpFor(40);
}

std::vector<std::wstring> SkinWindow::kinds() const
{
    std::vector<std::wstring> out;
    for (const Notified& n : notified)
        if (n.type != L"setfocus" && n.type != L"killfocus")
            out.push_back(n.type + L":" + n.sender);
    return out;
}

std::vector<Notified> SkinWindow::of(const wchar_t* type) const
{
    std::vector<Notified> out;
    for (const Notified& n : notified)
        if (n.type == type)
            out.push_back(n);
    return out;
}
