/*
 * Implements the single-line edit field. The control paints its own text and state image; while
 * focused, it owns a CEditWnd popup that OpenPopup creates and that SetPos keeps placed through
 * CalPos. Setters store a value and, when the popup exists, forward it by message (text, limit,
 * read-only, password character). Number-only goes only into windowStyles, which the next popup
 * reads. Skin attributes reach the setters through kEditAttributes. The popup clears editWindow
 * itself when it ends, and the destructor hands the popup off through Detach.
 */
#include "ui/controls/edit.h"

#include "ui/controls/attribute_table.h"
#include "ui/controls/button_state.h"
#include "ui/controls/edit_window.h"
#include "ui/controls/mouse_passing.h"
#include "ui/controls/popup_field.h"
#include "ui/core/drawing/render_engine.h"
#include "ui/core/paint_manager/paint_manager.h"
#include "ui/core/skin/attribute_values.h"
#include "ui/core/skin/skin_number_text.h"

#include <cstdint>
#include <cwchar>

namespace SkinUI
{

namespace
{

// Maps each skin attribute name to a setter; names not listed here fall through to
// CLabelUI::SetAttribute in SetAttribute. maxchar is read as a decimal and cast to UINT.
const AttributeEntry<CEditUI> kEditAttributes[] = {
    {L"readonly", [](CEditUI& e, const wchar_t* v) { e.SetReadOnly(IsTrueText(v)); }},
    {L"numberonly", [](CEditUI& e, const wchar_t* v) { e.SetNumberOnly(IsTrueText(v)); }},
    {L"password", [](CEditUI& e, const wchar_t* v) { e.SetPasswordMode(IsTrueText(v)); }},
    {L"maxchar", [](CEditUI& e, const wchar_t* v) { e.SetMaxChar(static_cast<UINT>(ReadSkinDecimal(v))); }},
    {L"normalimage", [](CEditUI& e, const wchar_t* v) { e.SetNormalImage(v); }},
    {L"hotimage", [](CEditUI& e, const wchar_t* v) { e.SetHotImage(v); }},
    {L"focusedimage", [](CEditUI& e, const wchar_t* v) { e.SetFocusedImage(v); }},
    {L"disabledimage", [](CEditUI& e, const wchar_t* v) { e.SetDisabledImage(v); }},
    {L"nativebkcolor", [](CEditUI& e, const wchar_t* v) { e.SetNativeEditBkColor(ReadColor(v, false)); }},
};

} // namespace

CEditUI::CEditUI()
{
    // Text inset 4 pixels left and right, 3 top and bottom.
    textPadding = {4, 3, 4, 3};
    SetBkColor(0xFFFFFFFF);
}

CEditUI::~CEditUI()
{
    // The popup outlives no owner: it forgets this control and closes.
    if (editWindow != nullptr)
        editWindow->Detach();
}

const wchar_t* CEditUI::GetClass() const
{
    return L"EditUI";
}

void* CEditUI::GetInterface(const wchar_t* name)
{
    if (wcscmp(name, L"Edit") == 0)
        return this;
    return CLabelUI::GetInterface(name);
}

UINT CEditUI::GetControlFlags() const
{
    // A disabled edit takes no tab stop and does not set the cursor.
    return IsEnabled() ? CONTROLFLAG_TABSTOP | CONTROLFLAG_SETCURSOR : 0;
}

HWND CEditUI::GetEditWindow() const
{
    return editWindow != nullptr ? editWindow->GetHWND() : nullptr;
}

void CEditUI::SetText(const wchar_t* value)
{
    text = value;
    // The popup's window text follows. Typing in the popup comes back through
    // CEditWnd::OnEditChanged, which writes text directly rather than through this setter.
    if (editWindow != nullptr)
        ::SetWindowTextW(*editWindow, text);
    Invalidate();
}

void CEditUI::SetMaxChar(UINT count)
{
    maxChar = count;
    // For an edit control, EM_LIMITTEXT with 0 means the system maximum, not an empty limit.
    if (editWindow != nullptr)
        editWindow->SendMessage(EM_LIMITTEXT, maxChar);
}

void CEditUI::SetReadOnly(bool value)
{
    if (readOnly == value)
        return;
    readOnly = value;
    if (editWindow != nullptr)
        editWindow->SendMessage(EM_SETREADONLY, readOnly);
    Invalidate();
}

void CEditUI::SetNumberOnly(bool numberOnly)
{
    // Not sent to an open popup: only the next popup's Init ORs windowStyles into its style.
    if (numberOnly)
        windowStyles |= ES_NUMBER;
    else
        windowStyles &= ~ES_NUMBER;
}

bool CEditUI::IsNumberOnly() const
{
    return (windowStyles & ES_NUMBER) != 0;
}

void CEditUI::SetPasswordMode(bool password)
{
    if (passwordMode == password)
        return;
    // Not sent to an open popup, because ES_PASSWORD is chosen when the popup is created; painting
    // follows at once through ShownText.
    passwordMode = password;
    Invalidate();
}

void CEditUI::SetPasswordChar(wchar_t ch)
{
    if (passwordChar == ch)
        return;
    passwordChar = ch;
    if (editWindow != nullptr)
        editWindow->SendMessage(EM_SETPASSWORDCHAR, passwordChar);
    Invalidate();
}

void CEditUI::SetNormalImage(const wchar_t* image)
{
    normalImage = image;
    Invalidate();
}

void CEditUI::SetHotImage(const wchar_t* image)
{
    hotImage = image;
    Invalidate();
}

void CEditUI::SetFocusedImage(const wchar_t* image)
{
    focusedImage = image;
    Invalidate();
}

void CEditUI::SetDisabledImage(const wchar_t* image)
{
    disabledImage = image;
    Invalidate();
}

void CEditUI::SetEnabled(bool value)
{
    CControlUI::SetEnabled(value);
    // Clears every state bit, so a disabled edit drops any hot look it had.
    if (!IsEnabled())
        buttonState = 0;
}

void CEditUI::SetVisible(bool value)
{
    DeletionWatch watch(this); // hiding drops the focus, and a "killfocus" handler may delete the edit
    CControlUI::SetVisible(value);
    // Only when the control survived, is now hidden and still has its popup is the focus taken
    // away, so the popup loses the keyboard and closes.
    if (!watch.Deleted() && !IsVisible() && editWindow != nullptr && manager != nullptr)
        manager->SetFocus(nullptr);
}

void CEditUI::SetInheritedVisible(bool value)
{
    // Recorded like any control's, so an edit inside a hidden container counts
    // as hidden and its popup does not stay on the screen.
    DeletionWatch watch(this);
    CControlUI::SetInheritedVisible(value);
    if (!watch.Deleted() && !IsVisible() && editWindow != nullptr && manager != nullptr)
        manager->SetFocus(nullptr);
}

RECT CEditUI::CalPos() const
{
    RECT rc = TextRect();
    if (manager != nullptr) {
        if (CFontInfo* info = manager->GetFontInfo(font)) {
            const LONG h = info->metrics.tmHeight, available = CUIRect(rc).GetHeight();
            // Only a font shorter than the text rectangle narrows it. For example, a 30-pixel
            // rectangle with top 10 and a 16-pixel font gives top 10 + (30 - 16) / 2 = 17 and
            // bottom 33.
            if (h < available) {
                rc.top = SatInt(rc.top + (int64_t{available} - h) / 2);
                rc.bottom = SatAdd(rc.top, h);
            }
        }
    }
    return rc;
}

void CEditUI::SetPos(RECT rc)
{
    CControlUI::SetPos(rc);
    if (editWindow == nullptr || manager == nullptr)
        return;
    CUIRect pos = CalPos();
    RECT host = {};
    ::GetWindowRect(manager->GetPaintWindow(), &host);
    // Shifted by the host window's top-left corner, as Init does when it creates the popup,
    // because SetWindowPos places a popup window in screen coordinates.
    pos.Offset(host.left, host.top);
    ::SetWindowPos(*editWindow, nullptr, pos.left, pos.top, pos.GetWidth(), pos.GetHeight(),
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

SIZE CEditUI::EstimateSize(SIZE)
{
    // A fixed height returns the whole fixed size, width included.
    if (fixedSize.cy != 0)
        return fixedSize;
    LONG height = 0;
    if (manager != nullptr) {
        if (CFontInfo* info = manager->GetFontInfo(font))
            height = info->metrics.tmHeight;
    }
    // One line of the font plus 6; for example, a 16-pixel font gives a height of 22. Width is the
    // fixed width, 0 when unset, and with no manager or font the height is 6.
    return {fixedSize.cx, height + 6};
}

void CEditUI::OpenPopup()
{
    // Both callers reach this only while editWindow is null; the popup sets it back to null in
    // OnFinalMessage.
    editWindow = new CEditWnd;
    editWindow->Init(this);
}

void CEditUI::OnEvent(CEventMsg& event)
{
    if (PassMouseToParent(*this, event, [&] { CLabelUI::OnEvent(event); }))
        return;
    if (HandlePopupFieldEvent(*this, event, editWindow != nullptr))
        return;
    switch (event.Type) {
    case EVENT_SETFOCUS:
        if (IsEnabled()) {
            if (editWindow != nullptr)
                return;
            OpenPopup();
            Invalidate();
        }
        break;
    case EVENT_BUTTONDOWN:
    case EVENT_DBLCLICK:
    case EVENT_RBUTTONDOWN: {
        if (!IsEnabled())
            return;
        if (manager != nullptr)
            manager->ReleaseCapture();
        bool selectAll = true;
        // A click on a focused edit with no popup reopens the popup. It then selects everything
        // only if the mouse is inside itemRect; with a popup already open, selectAll stays true.
        if (IsFocused() && editWindow == nullptr) {
            OpenPopup();
            selectAll = ::PtInRect(&itemRect, event.MousePos) != FALSE;
        }
        if (editWindow != nullptr && selectAll) {
            const int length = text.GetLength();
            // For example, "abc" selects 0 to 3. An empty text asks for 0 to 1, which the edit
            // control limits to its empty contents.
            editWindow->SendMessage(EM_SETSEL, 0, length == 0 ? 1 : length);
        }
        return;
    }
    case EVENT_MOUSEMOVE:
    case EVENT_BUTTONUP:
    case EVENT_CONTEXTMENU: return;
    case EVENT_MOUSEENTER:
    case EVENT_MOUSELEAVE: SetHotState(*this, buttonState, event.Type == EVENT_MOUSEENTER); return;
    default: break;
    }
    CLabelUI::OnEvent(event);
}

void CEditUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    if (!ApplyAttribute(kEditAttributes, *this, name, value))
        CLabelUI::SetAttribute(name, value);
}

void CEditUI::PaintStatusImage(HDC dc)
{
    RefreshFocusAndEnabledBits(*this, buttonState);
    CUIString* state = nullptr;
    // The priority is disabled, then focused, then hot. When no bit is set, or the chosen image
    // does not draw, the normal image is drawn instead.
    if (buttonState & BUTTONSTATE_DISABLED)
        state = &disabledImage;
    else if (buttonState & BUTTONSTATE_FOCUSED)
        state = &focusedImage;
    else if (buttonState & BUTTONSTATE_HOT)
        state = &hotImage;
    if (state != nullptr && DrawStateImageOnce(*this, dc, *state))
        return;
    DrawStateImageOnce(*this, dc, normalImage);
}

CUIString CEditUI::ShownText() const
{
    if (!passwordMode)
        return text;
    CUIString masked;
    // Steps by CharNextW rather than by wchar_t, so the number of mask characters follows what
    // CharNextW treats as one character.
    for (const wchar_t* p = text; *p != 0; p = ::CharNextW(p))
        masked += passwordChar;
    return masked;
}

void CEditUI::PaintText(HDC dc)
{
    ResolveDefaultColors();
    if (text.IsEmpty())
        return;
    RECT rc = TextRect();
    // Always one line, in TextRect, the same rectangle CalPos starts from, so the painted text
    // sits where the popup will appear.
    CRenderEngine::DrawText(dc, manager, rc, ShownText(), IsEnabled() ? textColor : disabledTextColor, font,
                            textStyle | DT_SINGLELINE);
}

} // namespace SkinUI
