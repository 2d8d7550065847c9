#pragma once

// A test window built from skin XML text with every tag of this library, the
// notifications it sends recorded with their parameters, and real input
// (SendInput) at client points. The window sits at the screen's top-left, so
// client and screen points are the same.

#include "control_test_window.h"

#include <memory>
#include <string>
#include <vector>

struct Notified {
    std::wstring type;
    std::wstring sender;
    WPARAM wParam;
    LPARAM lParam;
};

class SkinWindow : public SkinUI::INotifyUI
{
public:
    // Builds xml (the document text) for a width x height window and paints it;
    // the notifications so far are kept in builtKinds, `notified` starts empty.
    SkinWindow(const wchar_t* xml, int width, int height);
    ~SkinWindow();

    void Notify(SkinUI::CNotifyMsg& msg) override;

    template <class T> T* Find(const wchar_t* name) { return static_cast<T*>(window->manager().FindControl(name)); }
    SkinUI::CPaintManagerUI& manager() { return window->manager(); }
    HWND hwnd() const { return window->hwnd(); }
    void paint() { window->paint(); }
    COLORREF pixel(int x, int y) { return window->pixel(x, y); }

    // Real input: a click (press and release) at client (x, y), then the
    // messages it caused are handled.
    void click(int x, int y);
    // A click, then the second press and release of a double click (the test
    // window's class takes no double clicks from the system, so the message
    // the system would send for the second press is sent directly).
    void doubleClick(int x, int y);
    // Press at one point, move in steps to another, release there.
    void drag(int x1, int y1, int x2, int y2);
    void wheel(int x, int y, int delta);
    // Types the keys (virtual-key codes) and lets the window handle them.
    void type(const std::vector<WORD>& keys);

    // "type:sender" of every notification so far but the focus ones.
    std::vector<std::wstring> kinds() const;
    // The notifications of one type.
    std::vector<Notified> of(const wchar_t* type) const;
    void clear() { notified.clear(); }

    std::vector<Notified> notified;
    // "type:sender" of the notifications sent while the skin was built.
    std::vector<std::wstring> builtKinds;

private:
    std::unique_ptr<ControlTestWindow> window;
};

// The skins folder beside the test program as the resource path.
void UseControlTestSkins();
