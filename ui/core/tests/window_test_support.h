// Shared by the Windows tests of the UI core: the skin folder beside the test
// program, a message pump that waits for a condition, real input through
// SendInput, and a demo window built from skins/demo.xml.
#pragma once

#include <windows.h>

#include "ui/core/tests/probe_control.h"
#include "ui/core/window/window_base.h"

#include <functional>
#include <string>

namespace SkinUI
{

// Sets the instance and the resource path: the "skins" folder beside the program.
void UseTestSkins();

// Pumps this thread's messages (through the paint managers' pre-translation,
// as the message loop does) until the condition holds; false after the timeout.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000);
// Pumps for a while, for "nothing more happens" checks.
void PumpFor(DWORD ms);

// Live GDI objects of this process: GetGuiResources is a stub under Wine, but
// Wine answers GetObjectType for a handle given by its table index alone.
int LiveGdiObjects();

// Real input, as the user makes it (screen coordinates).
void MouseMoveTo(int x, int y);
void MouseButton(bool down, bool right = false);
void MouseWheel(int delta);
void KeyTap(WORD vk);
void KeyDown(WORD vk);
void KeyUp(WORD vk);

class DemoWindow : public WindowImplBase
{
    SKINUI_DECLARE_NOTIFY_MAP()

public:
    explicit DemoWindow(const wchar_t* skin = L"demo.xml") : skinFile(skin) {}

    // Creates, shows, brings to the front and waits for the first paint.
    bool Open(int x = 100, int y = 100);
    CProbeUI* Probe(const wchar_t* name);
    CControlUI* Find(const wchar_t* name) { return paintManager.FindControl(name); }
    POINT ScreenPointOf(const wchar_t* name, int dx = 0, int dy = 0);
    bool Alive() const { return destroyed == false; }

    int okClicks = 0;
    int windowInits = 0;
    int anyClicks = 0;
    bool destroyed = false;
    std::vector<std::wstring> notifications; // "type:sender"

protected:
    const wchar_t* GetWindowClassName() const override { return L"SkinUITestWindow"; }
    CUIString GetSkinFolder() override { return L"skins\\"; }
    CUIString GetSkinFile() override { return skinFile.c_str(); }
    CControlUI* CreateControl(const wchar_t* className) override;
    void Notify(CNotifyMsg& msg) override;
    void OnFinalMessage(HWND hwnd) override;

    void OnOk(CNotifyMsg& msg);
    void OnThrower(CNotifyMsg& msg);
    void OnWindowInit(CNotifyMsg& msg);

private:
    std::wstring skinFile;
};

} // namespace SkinUI
