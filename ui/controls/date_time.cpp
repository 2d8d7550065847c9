/*
 * Lays the system date picker over a CDateTimeUI while it has the focus and copies the result back
 * into the label's text. Focus or a click calls OpenPicker, which creates a CDateTimeWnd when
 * there is none; Init then loads the picker with the owner's sysTime. The window's HandleMessage
 * uses the owner's updateMode to decide what closing does. The two objects point at each other, so
 * each side clears the other's link: Detach from the control's destructor, and OnFinalMessage from
 * the window before it deletes itself.
 */
#include "ui/controls/date_time.h"

#include "ui/controls/mouse_passing.h"
#include "ui/controls/popup_field.h"
#include "ui/core/paint_manager/paint_manager.h"
#include "ui/core/window/window_base.h"

#include <commctrl.h>

#include <cwchar>

namespace SkinUI
{

class CDateTimeWnd : public CWindowWnd
{
public:
    void Init(CDateTimeUI* owner);
    // The owner is going away: forget it and close the window now.
    void Detach();

protected:
    const wchar_t* GetWindowClassName() const override { return L"DateTimeWnd"; }
    const wchar_t* GetSuperClassName() const override { return DATETIMEPICK_CLASSW; }
    UINT GetClassStyle() const override { return 0; }
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hwnd) override;

private:
    CDateTimeUI* owner = nullptr;
    HBRUSH bkBrush = nullptr;
    bool initialized = false;
};

void CDateTimeWnd::Init(CDateTimeUI* dateOwner)
{
    owner = dateOwner;
    // Reset to none so the kill-focus handler knows no key has chosen a result yet. Backspace,
    // Delete or Escape set another mode first, and the later kill-focus then leaves the date
    // unwritten.
    owner->updateMode = CDateTimeUI::kUpdateNone;
    CPaintManagerUI* manager = owner->GetManager();
    if (hwnd == nullptr) {
        // Registers the date-picker window classes once per process, before the first picker is
        // created; the result is kept only so the call runs once.
        static const bool commonControls = [] {
            INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_DATE_CLASSES};
            return ::InitCommonControlsEx(&icc) != FALSE;
        }();
        (void)commonControls;
        // A child of the host window at the control's position. Without WS_VISIBLE it starts
        // hidden and is shown below.
        Create(manager->GetPaintWindow(), nullptr, WS_CHILD, 0, owner->GetPos());
        if (hwnd == nullptr)
            return;
        HFONT font = nullptr;
        if (CFontInfo* info = manager->GetFontInfo(owner->GetFont()))
            font = info->font;
        SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
    // An empty text shows no date, so the picker opens on today's date rather than on sysTime's
    // previous value.
    if (owner->GetText().IsEmpty())
        ::GetLocalTime(&owner->sysTime);
    SendMessage(DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&owner->sysTime));
    ::ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    ::SetFocus(hwnd);
    initialized = true;
}

void CDateTimeWnd::Detach()
{
    owner = nullptr;
    DestroySoon(); // the final message deletes this object
}

LRESULT CDateTimeWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KILLFOCUS) {
        // The default handling runs first. Then, only if no key has chosen a result, the picked
        // date is read into sysTime and written as text through mode 1.
        const LRESULT result = ::DefWindowProcW(hwnd, message, wParam, lParam);
        if (owner != nullptr && owner->updateMode == CDateTimeUI::kUpdateNone) {
            SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&owner->sysTime));
            owner->updateMode = CDateTimeUI::kUpdateWriteDate;
            owner->UpdateText();
        }
        // Posted, not sent, so the close happens after this message returns; OnFinalMessage then
        // deletes the object.
        PostMessage(WM_CLOSE);
        return result;
    }
    if (message == WM_KEYUP && (wParam == VK_BACK || wParam == VK_DELETE || wParam == VK_ESCAPE)) {
        const LRESULT result = ::DefWindowProcW(hwnd, message, wParam, lParam);
        if (owner != nullptr) {
            // Escape sets cancelled, which UpdateText leaves alone, so the old text stays;
            // Backspace and Delete empty it. Either way the kill-focus that follows sees a mode
            // other than none and does not write the date.
            owner->updateMode = wParam == VK_ESCAPE ? CDateTimeUI::kUpdateCancelled : CDateTimeUI::kUpdateEmpty;
            owner->UpdateText();
        }
        PostMessage(WM_CLOSE);
        return result;
    }
    return CWindowWnd::HandleMessage(message, wParam, lParam);
}

void CDateTimeWnd::OnFinalMessage(HWND)
{
    if (bkBrush != nullptr)
        ::DeleteObject(bkBrush);
    if (owner != nullptr)
        owner->dateTimeWindow = nullptr;
    delete this;
}

CDateTimeUI::CDateTimeUI()
{
    ::GetLocalTime(&sysTime);
    // Writes today's date into the text once, then returns to none so the first picker starts with
    // no result pending.
    updateMode = kUpdateWriteDate;
    UpdateText();
    updateMode = kUpdateNone;
}

CDateTimeUI::~CDateTimeUI()
{
    // The picker outlives no owner: it forgets this control and closes.
    if (dateTimeWindow != nullptr)
        dateTimeWindow->Detach();
}

const wchar_t* CDateTimeUI::GetClass() const
{
    return L"DateTimeUI";
}

void* CDateTimeUI::GetInterface(const wchar_t* name)
{
    if (wcscmp(name, L"DateTime") == 0)
        return this;
    return CLabelUI::GetInterface(name);
}

UINT CDateTimeUI::GetControlFlags() const
{
    // No tab-stop or set-cursor flag, unlike CEditUI, whatever the enabled state.
    return 0;
}

HWND CDateTimeUI::GetPickerWindow() const
{
    return dateTimeWindow != nullptr ? dateTimeWindow->GetHWND() : nullptr;
}

void CDateTimeUI::UpdateText()
{
    if (updateMode == kUpdateWriteDate) {
        CUIString date;
        date.Format(L"%4d-%02d-%02d", sysTime.wYear, sysTime.wMonth, sysTime.wDay);
        SetText(date);
    } else if (updateMode == kUpdateEmpty) {
        SetText(L"");
    }
}

void CDateTimeUI::OpenPicker()
{
    if (dateTimeWindow == nullptr)
        dateTimeWindow = new CDateTimeWnd;
    dateTimeWindow->Init(this);
    dateTimeWindow->ShowWindow(true, true);
}

void CDateTimeUI::OnEvent(CEventMsg& event)
{
    if (PassMouseToParent(*this, event, [&] { CLabelUI::OnEvent(event); }))
        return;
    if (HandlePopupFieldEvent(*this, event, dateTimeWindow != nullptr))
        return;
    switch (event.Type) {
    case EVENT_SETFOCUS:
        if (IsEnabled()) {
            if (dateTimeWindow != nullptr)
                return;
            // Focus opens the picker unless one is already up.
            OpenPicker();
        }
        break;
    case EVENT_BUTTONDOWN:
    case EVENT_DBLCLICK:
    case EVENT_RBUTTONDOWN:
        if (!IsEnabled())
            return;
        if (manager != nullptr)
            manager->ReleaseCapture();
        // A click opens the picker only on a control that already has the focus or already has a
        // picker. Init then reloads sysTime and gives the picker the focus again.
        if (IsFocused() || dateTimeWindow != nullptr)
            OpenPicker();
        return;
    case EVENT_MOUSEMOVE:
    case EVENT_BUTTONUP:
    case EVENT_CONTEXTMENU:
    case EVENT_MOUSEENTER:
    // Swallowed: CLabelUI::OnEvent never sees these mouse events.
    case EVENT_MOUSELEAVE: return;
    default: break;
    }
    CLabelUI::OnEvent(event);
}

} // namespace SkinUI
