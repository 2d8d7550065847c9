// The notification record and the single-operation interfaces through which
// windows, filters and the dialog builder plug into the framework.
#pragma once

#include <windows.h>

#include "ui/core/types/ui_string.h"

namespace SkinUI
{

class CControlUI;

// What a control reports to its window: "click", "setfocus", "windowinit", ...
struct CNotifyMsg {
    CUIString Type;
    CUIString VirtualWindow; // filled only when the manager uses virtual windows
    CControlUI* Sender = nullptr;
    DWORD Timestamp = 0;
    POINT MousePos = {0, 0};
    WPARAM WParam = 0;
    LPARAM LParam = 0;
};

class INotifyUI
{
public:
    virtual void Notify(CNotifyMsg& msg) = 0;

protected:
    ~INotifyUI() = default;
};

class IMessageFilterUI
{
public:
    virtual LRESULT FilterMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) = 0;

protected:
    ~IMessageFilterUI() = default;
};

class ITranslateAccelerator
{
public:
    // S_OK (0) consumes the message.
    virtual LRESULT TranslateAccelerator(MSG* msg) = 0;

protected:
    ~ITranslateAccelerator() = default;
};

class IDialogBuilderCallback
{
public:
    // A control for a skin tag the builder does not know, or null.
    virtual CControlUI* CreateControl(const wchar_t* className) = 0;

protected:
    ~IDialogBuilderCallback() = default;
};

} // namespace SkinUI
