/*
 * Runs the real Windows edit control that lies over a focused CEditUI. Init creates a popup at the
 * owner's CalPos shifted by the host's top-left corner, copies the font, limit, password, text,
 * read-only state and extra styles into it, and gives it the focus. HandleMessage closes the popup
 * when it loses the focus and copies each EN_CHANGE back into the owner's text with a
 * "textchanged" notice. It also reports Enter as "return" and colours the control through
 * reflected colour messages. OnFinalMessage clears the owner's pointer and deletes the object.
 */
#include "ui/controls/edit_window.h"

#include "ui/controls/edit.h"
#include "ui/core/drawing/gdiplus_objects.h"

#include <vector>

namespace SkinUI
{

namespace
{

// The paint manager hands a child's WM_COMMAND and colour messages back to the
// child with this offset added.
constexpr UINT kReflected = 0x2000;

} // namespace

void CEditWnd::Init(CEditUI* editOwner)
{
    owner = editOwner;
    CPaintManagerUI* manager = owner->GetManager();
    HWND host = manager->GetPaintWindow();
    CUIRect pos = owner->CalPos();
    RECT hostRect = {};
    ::GetWindowRect(host, &hostRect);
    pos.Offset(hostRect.left, hostRect.top);

    DWORD style = WS_POPUP | WS_VISIBLE | ES_AUTOHSCROLL;
    if (owner->IsPasswordMode())
        style |= ES_PASSWORD;
    Create(host, nullptr, style, 0, pos);
    if (hwnd == nullptr)
        return;
    HFONT font = nullptr;
    if (CFontInfo* info = manager->GetFontInfo(owner->GetFont()))
        font = info->font;
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    SendMessage(EM_LIMITTEXT, owner->GetMaxChar());
    if (owner->IsPasswordMode())
        SendMessage(EM_SETPASSWORDCHAR, owner->GetPasswordChar());
    ::SetWindowTextW(hwnd, owner->GetText());
    // Marks the freshly loaded text as unmodified.
    SendMessage(EM_SETMODIFY, FALSE);
    // Zero left and right margins, so the popup's text lines up with the text the control painted.
    SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    ::EnableWindow(hwnd, owner->IsEnabled());
    SendMessage(EM_SETREADONLY, owner->IsReadOnly());
    ::SetWindowLongW(hwnd, GWL_STYLE, ::GetWindowLongW(hwnd, GWL_STYLE) | owner->GetWindowStyles());
    ::ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    ::SetFocus(hwnd);
    // Set last, so an EN_CHANGE caused by SetWindowTextW during Init finds initialized false;
    // OnEditChanged then ignores it and sends no "textchanged".
    initialized = true;
}

void CEditWnd::Detach()
{
    owner = nullptr;
    DestroySoon(); // the final message deletes this object
}

LRESULT CEditWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KILLFOCUS: {
        const LRESULT result = CWindowWnd::HandleMessage(message, wParam, lParam);
        // Posted so the close runs after the focus change completes; the final message then
        // deletes this object.
        PostMessage(WM_CLOSE);
        return result;
    }
    case kReflected + WM_COMMAND:
        if (HIWORD(wParam) == EN_CHANGE)
            return OnEditChanged();
        // Redraws the whole client area without erasing before the updated text is shown.
        if (HIWORD(wParam) == EN_UPDATE) {
            RECT rc = {};
            ::GetClientRect(hwnd, &rc);
            ::InvalidateRect(hwnd, &rc, FALSE);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_RETURN) {
            if (owner != nullptr && owner->GetManager() != nullptr)
                owner->GetManager()->SendNotify(owner, L"return");
            return 0;
        }
        break;
    case kReflected + WM_CTLCOLOREDIT:
    case kReflected + WM_CTLCOLORSTATIC: return OnControlColor(reinterpret_cast<HDC>(wParam));
    default: break;
    }
    return CWindowWnd::HandleMessage(message, wParam, lParam);
}

LRESULT CEditWnd::OnEditChanged()
{
    if (!initialized || owner == nullptr)
        return 0;
    // The extra 1 is for the terminating zero; for example, "abc" gives a buffer of 4.
    const int length = ::GetWindowTextLengthW(hwnd) + 1;
    std::vector<wchar_t> buffer(static_cast<size_t>(length), L'\0');
    ::GetWindowTextW(hwnd, buffer.data(), length);
    owner->text = buffer.data();
    if (owner->GetManager() != nullptr)
        owner->GetManager()->SendNotify(owner, L"textchanged");
    return 0;
}

LRESULT CEditWnd::OnControlColor(HDC dc)
{
    // With the colour still at its default value, the handler returns 0 and gives no brush of its
    // own.
    if (owner == nullptr || owner->GetNativeEditBkColor() == 0xFFFFFFFF)
        return 0;
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ToColorRef(owner->GetTextColor()));
    // Created once and reused for every colour message, so later SetNativeEditBkColor calls do not
    // change it; OnFinalMessage deletes it.
    if (bkBrush == nullptr)
        bkBrush = ::CreateSolidBrush(ToColorRef(owner->GetNativeEditBkColor()));
    return reinterpret_cast<LRESULT>(bkBrush);
}

void CEditWnd::OnFinalMessage(HWND)
{
    if (owner != nullptr) {
        owner->Invalidate();
        // Invalidated first so the field repaints its own text now that the popup is gone.
        owner->editWindow = nullptr;
    }
    if (bkBrush != nullptr)
        ::DeleteObject(bkBrush);
    delete this;
}

} // namespace SkinUI
