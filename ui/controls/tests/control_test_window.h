#pragma once

// A real window whose messages go to a paint manager, with one root control,
// and the notifications it sends collected by type and sender name.

#include "ui/core/control_tree/control.h"
#include "ui/core/paint_manager/paint_manager.h"

#include <string>
#include <vector>

class ControlTestWindow : public SkinUI::INotifyUI
{
public:
    // Takes the root control; the window is width x height at the screen's top-left.
    ControlTestWindow(SkinUI::CControlUI* root, int width, int height);
    ~ControlTestWindow();

    void Notify(SkinUI::CNotifyMsg& msg) override;

    HWND hwnd() const { return window; }
    SkinUI::CPaintManagerUI& manager() { return paintManager; }
    // Lays out and paints now.
    void paint();
    // Sends a mouse message at client (x, y).
    void mouse(UINT message, int x, int y);
    // The colour (0xRRGGBB) at client (x, y) after a paint.
    COLORREF pixel(int x, int y);

    // The "click" notifications so far, as "click:<sender name>".
    std::vector<std::wstring> clicks() const;

    std::vector<std::wstring> notifications; // "type:sender"

private:
    static LRESULT CALLBACK proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    SkinUI::CPaintManagerUI paintManager;
    HWND window = nullptr;
};
