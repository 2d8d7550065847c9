/*
 * CRichEditUI wraps a windowless text services object behind a CTxtWinHost that OnInit creates
 * once. Before that, settings are only stored: style keys collect in twhStyle and the text in the
 * label's text field, both handed over at creation. Once the host exists the control registers as
 * a message filter, so FilterMessage sees raw window messages and forwards them through
 * SendTextMessage, while OnEvent swallows the matching mouse and key events. SetPos sizes the
 * host's client rect and places the scroll bars; Paint draws the text under children and bars, and
 * the scroll methods become WM_VSCROLL and WM_HSCROLL codes sent to the text.
 */
#include "ui/controls/rich_edit.h"

#include "ui/controls/attribute_table.h"
#include "ui/controls/mouse_passing.h"
#include "ui/controls/rich_text_host.h"
#include "ui/core/control_tree/scroll_bar.h"
#include "ui/core/drawing/render_engine.h"
#include "ui/core/layout/layout_math.h"
#include "ui/core/paint_manager/paint_manager.h"
#include "ui/core/skin/attribute_values.h"
#include "ui/core/skin/skin_number_text.h"

#include <cwchar>
#include <vector>

namespace SkinUI
{

namespace
{

// Sets the bits when on and clears them otherwise, leaving other bits untouched.
void SetStyleBits(int& style, int bits, bool on)
{
    style = on ? (style | bits) : (style & ~bits);
}

// The scroll and style keys are tested first on every key; these come after.
const AttributeEntry<CRichEditUI> kRichEditAttributes[] = {
    {L"wanttab", [](CRichEditUI& r, const wchar_t* v) { r.SetWantTab(IsTrueText(v)); }},
    {L"wantreturn", [](CRichEditUI& r, const wchar_t* v) { r.SetWantReturn(IsTrueText(v)); }},
    {L"wantctrlreturn", [](CRichEditUI& r, const wchar_t* v) { r.SetWantCtrlReturn(IsTrueText(v)); }},
    {L"rich", [](CRichEditUI& r, const wchar_t* v) { r.SetRich(IsTrueText(v)); }},
    {L"font", [](CRichEditUI& r, const wchar_t* v) { r.SetFont(ReadSkinDecimal(v)); }},
    {L"globalfont", [](CRichEditUI& r, const wchar_t* v) { r.SetFont(SatAdd(ReadSkinDecimal(v), 1000)); }},
    {L"textcolor", [](CRichEditUI& r, const wchar_t* v) { r.SetTextColor(ReadColor(v, true)); }},
};

POINT PointOf(LPARAM lParam)
{
    // Each half is cast to a signed 16-bit value so points left of or above the window come out
    // negative rather than as large positives.
    return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

} // namespace

CRichEditUI::CRichEditUI() = default;

// The filter is only removed when a host exists, mirroring OnInit, which only adds it after a
// successful creation.
CRichEditUI::~CRichEditUI()
{
    if (textHost != nullptr) {
        textHost->Release();
        textHost = nullptr;
        if (manager != nullptr)
            manager->RemoveMessageFilter(this);
    }
}

const wchar_t* CRichEditUI::GetClass() const
{
    return L"RichEditUI";
}

void* CRichEditUI::GetInterface(const wchar_t* name)
{
    if (wcscmp(name, L"RichEdit") == 0)
        return this;
    // The paint manager leaves Tab to a focused rich edit that answers this.
    if (wcscmp(name, L"WantTab") == 0)
        return wantTab ? this : nullptr;
    return CContainerUI::GetInterface(name);
}

UINT CRichEditUI::GetControlFlags() const
{
    // A disabled rich edit is neither a tab stop nor asks for the cursor.
    return IsEnabled() ? CONTROLFLAG_TABSTOP | CONTROLFLAG_SETCURSOR : 0;
}

void CRichEditUI::SetRich(bool value)
{
    // The flag is kept for the plain-text scroll checks below; the host only hears of it once it
    // exists.
    rich = value;
    if (textHost != nullptr)
        textHost->SetRichTextFlag(value);
}

void CRichEditUI::SetFont(int index)
{
    font = index;
    // Before the host or manager is known, only the index is stored.
    if (textHost != nullptr && manager != nullptr)
        textHost->SetFont(manager->GetFont(index));
}

void CRichEditUI::SetTextColor(DWORD color)
{
    textColor = color;
    if (textHost != nullptr)
        textHost->SetColor(color);
}

long CRichEditUI::GetTextLength(DWORD flags) const
{
    // Code page 1200 asks for the length in UTF-16 units; with no host the result stays 0.
    GETTEXTLENGTHEX request = {flags, 1200};
    LRESULT result = 0;
    SendTextMessage(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&request), 0, &result);
    return static_cast<long>(result);
}

CUIString CRichEditUI::GetText() const
{
    // One extra unit for the terminator: "abc" gives 4 units and a request of 8 bytes; an empty
    // control or a missing host returns an empty string.
    const long length = GetTextLength(0) + 1;
    if (length <= 1)
        return CUIString();
    std::vector<wchar_t> buffer(static_cast<size_t>(length), L'\0');
    GETTEXTEX request = {};
    request.cb = static_cast<DWORD>(length * sizeof(wchar_t));
    request.flags = GT_DEFAULT;
    request.codepage = 1200;
    LRESULT result = 0;
    SendTextMessage(EM_GETTEXTEX, reinterpret_cast<WPARAM>(&request), reinterpret_cast<LPARAM>(buffer.data()), &result);
    // The last unit is forced to a terminator in case the text filled the whole buffer.
    buffer.back() = L'\0';
    return CUIString(buffer.data());
}

void CRichEditUI::SetText(const wchar_t* value)
{
    // The text is kept so OnInit can create the host with it; afterwards it replaces the whole
    // selection (0 to -1) without an undo step.
    text = value;
    if (textHost == nullptr)
        return;
    SetSel(0, -1);
    ReplaceSel(value, false);
}

long CRichEditUI::SetSel(long start, long end)
{
    CHARRANGE range = {start, end};
    LRESULT result = 0;
    SendTextMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range), &result);
    return static_cast<long>(result);
}

void CRichEditUI::ReplaceSel(const wchar_t* value, bool canUndo)
{
    LRESULT result = 0;
    // A null value is sent as an empty string, so SetText(nullptr) clears the text.
    SendTextMessage(EM_REPLACESEL, canUndo ? TRUE : FALSE, reinterpret_cast<LPARAM>(value ? value : L""), &result);
}

HRESULT CRichEditUI::SendTextMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) const
{
    // S_FALSE with no host; FilterMessage then leaves non-key messages unhandled.
    if (textHost == nullptr)
        return S_FALSE;
    // Enter is kept from the text when returns are not wanted, or when Ctrl is down (a negative
    // key state) and Ctrl+Enter is not wanted; a "return" notification is sent instead, and S_OK
    // makes FilterMessage mark the key handled.
    if (message == WM_KEYDOWN && wParam == VK_RETURN) {
        if (!wantReturn || (::GetKeyState(VK_CONTROL) < 0 && !wantCtrlReturn)) {
            if (manager != nullptr)
                manager->SendNotify(const_cast<CRichEditUI*>(this), L"return");
            return S_OK;
        }
    }
    return textHost->GetTextServices()->TxSendMessage(message, wParam, lParam, result);
}

bool CRichEditUI::OnTextViewChanged()
{
    return true;
}

void CRichEditUI::OnTextNotify(DWORD code, void* data)
{
    // The listed codes reach the paint window as WM_NOTIFY, with the header rewritten to carry
    // that window's handle and ID; any other code is dropped.
    switch (code) {
    case EN_MSGFILTER:
    case EN_SELCHANGE:
    case EN_DROPFILES:
    case EN_PROTECTED:
    case EN_STOPNOUNDO:
    case EN_SAVECLIPBOARD:
    case EN_OLEOPFAILED:
    case EN_OBJECTPOSITIONS:
    case EN_LINK:
    case EN_DRAGDROPDONE: {
        if (data == nullptr || manager == nullptr)
            return;
        HWND window = manager->GetPaintWindow();
        auto* header = static_cast<NMHDR*>(data);
        header->hwndFrom = window;
        header->idFrom = static_cast<UINT_PTR>(::GetWindowLongW(window, GWL_ID));
        header->code = code;
        ::SendMessageW(window, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(data));
        return;
    }
    default: return;
    }
}

void CRichEditUI::OnInit()
{
    // Runs once: if creating the host fails, later calls do not try again.
    if (inited)
        return;
    CREATESTRUCTW create = {};
    create.style = twhStyle;
    create.lpszName = text.GetData();
    textHost = CTxtWinHost::CreateHost(this, &create);
    if (textHost != nullptr) {
        textHost->SetTransparent(true);
        LRESULT result = 0;
        // Clears every language option of the text services before activation.
        textHost->GetTextServices()->TxSendMessage(EM_SETLANGOPTIONS, 0, 0, &result);
        textHost->ActivateInPlace(nullptr);
        // The filter is registered only when a manager is already known at this point.
        if (manager != nullptr)
            manager->AddMessageFilter(this);
    }
    inited = true;
}

SIZE CRichEditUI::EstimateSize(SIZE available)
{
    // The size comes from the plain control rules, not from the text's content.
    return CControlUI::EstimateSize(available);
}

void CRichEditUI::SetAttribute(const wchar_t* key, const wchar_t* value)
{
    // These first checks run for every key without ending the method, so "vscrollbar",
    // "autovscroll" and "hscrollbar" also fall through to CContainerUI::SetAttribute. They only
    // ever add bits: a false value leaves an earlier bit set.
    const bool on = IsTrueText(value);
    if (wcscmp(key, L"vscrollbar") == 0 && on)
        twhStyle |= ES_DISABLENOSCROLL | WS_VSCROLL;
    if (wcscmp(key, L"autovscroll") == 0 && on)
        twhStyle |= ES_AUTOVSCROLL;
    else if (wcscmp(key, L"hscrollbar") == 0 && on)
        twhStyle |= ES_DISABLENOSCROLL | WS_HSCROLL;

    if (wcscmp(key, L"autohscroll") == 0) {
        if (on)
            twhStyle |= ES_AUTOHSCROLL;
    } else if (ApplyAttribute(kRichEditAttributes, *this, key, value)) {
    } else if (wcscmp(key, L"multiline") == 0) {
        // Only the exact text "false" clears multiline.
        if (wcscmp(value, L"false") == 0)
            twhStyle &= ~ES_MULTILINE;
    } else if (wcscmp(key, L"readonly") == 0) {
        if (on)
            twhStyle |= ES_READONLY;
    } else if (wcscmp(key, L"password") == 0) {
        if (on)
            twhStyle |= ES_PASSWORD;
    } else if (wcscmp(key, L"align") == 0) {
        // Matched by substring and applied in the order left, center, right, so the last one found
        // wins: "left right" ends right-aligned.
        if (wcsstr(value, L"left") != nullptr)
            SetStyleBits(twhStyle, ES_CENTER | ES_RIGHT, false);
        if (wcsstr(value, L"center") != nullptr) {
            SetStyleBits(twhStyle, ES_RIGHT, false);
            SetStyleBits(twhStyle, ES_CENTER, true);
        }
        if (wcsstr(value, L"right") != nullptr) {
            SetStyleBits(twhStyle, ES_CENTER, false);
            SetStyleBits(twhStyle, ES_RIGHT, true);
        }
    } else {
        CContainerUI::SetAttribute(key, value);
    }
}

LONG CRichEditUI::NaturalHeight(LONG width) const
{
    // Needs a host; both callers check it first. Returns the height the content needs when laid
    // out at the given width.
    LONG w = width, h = 0;
    const SIZEL extent = {-1, -1};
    textHost->GetTextServices()->TxGetNaturalSize(DVASPECT_CONTENT,
                                                  manager != nullptr ? manager->GetPaintDC() : nullptr, nullptr,
                                                  nullptr, TXTNS_FITTOCONTENT, &extent, &w, &h);
    return h;
}

void CRichEditUI::SetPos(RECT rc)
{
    CControlUI::SetPos(rc);
    // The text rect is the item rect less its inset and the space of each visible bar.
    CUIRect r = DeflatedBy(itemRect, inset);
    const bool vBarWasVisible = IsBarVisible(verticalScrollBar);
    if (vBarWasVisible)
        r.right = SatSub(r.right, verticalScrollBar->GetFixedWidth());
    if (IsBarVisible(horizontalScrollBar))
        r.bottom = SatSub(r.bottom, horizontalScrollBar->GetFixedHeight());

    if (textHost != nullptr) {
        textHost->SetClientRect(r);
        // If the vertical bar was visible but the text services hid it, the content is measured at
        // the width the bar would free: with a 100-pixel rect and a natural height of 120, the bar
        // is forced back at position 0 and the fix is marked; once the content fits, the bar is
        // hidden and the mark cleared.
        if (vBarWasVisible && (!IsBarVisible(verticalScrollBar) || vScrollBarFixing)) {
            const int barWidth = verticalScrollBar->GetFixedWidth();
            if (r.GetHeight() < NaturalHeight(SatAdd(r.GetWidth(), barWidth))) {
                verticalScrollBar->SetVisible(true);
                verticalScrollBar->SetScrollPos(0);
                vScrollBarFixing = true;
            } else if (vScrollBarFixing) {
                verticalScrollBar->SetVisible(false);
                vScrollBarFixing = false;
            }
        }
    }

    // Bars sit just outside the text rect, on its right and bottom.
    if (IsBarVisible(verticalScrollBar))
        verticalScrollBar->SetPos({r.right, r.top, SatAdd(r.right, verticalScrollBar->GetFixedWidth()), r.bottom});
    if (IsBarVisible(horizontalScrollBar))
        horizontalScrollBar->SetPos(
            {r.left, r.bottom, r.right, SatAdd(r.bottom, horizontalScrollBar->GetFixedHeight())});

    // Non-floating visible children are given the text rect itself.
    for (int i = 0; i < items.GetSize(); ++i) {
        CControlUI* child = GetItemAt(i);
        if (!child->IsVisible())
            continue;
        if (child->IsFloat())
            SetFloatPos(i);
        else
            child->SetPos(r);
    }
}

void CRichEditUI::Paint(HDC dc, const RECT& paint)
{
    RECT area;
    // Nothing is drawn when the paint rect misses the control; drawing is clipped to the overlap.
    if (!::IntersectRect(&area, &paint, &itemRect))
        return;
    CRenderClip clip;
    CRenderClip::ClipToRect(dc, area, clip);
    CControlUI::Paint(dc, paint);

    if (textHost != nullptr) {
        RECTL bounds = {textHost->GetControlRect().left, textHost->GetControlRect().top,
                        textHost->GetControlRect().right, textHost->GetControlRect().bottom};
        RECT update = paint;
        textHost->GetTextServices()->TxDraw(DVASPECT_CONTENT, 0, nullptr, nullptr, dc, nullptr, &bounds, nullptr,
                                            &update, nullptr, 0, TXTVIEW_ACTIVE);
        // While the bar is forced on, each paint checks whether the content now fits at the wider
        // width and, if so, asks for an update so a later layout can hide the bar.
        if (vScrollBarFixing && verticalScrollBar != nullptr) {
            const CUIRect client(textHost->GetControlRect());
            const LONG width = SatAdd(client.GetWidth(), verticalScrollBar->GetFixedWidth());
            if (client.GetHeight() >= NaturalHeight(width))
                RequestUpdate();
        }
    }

    // Children and bars as a container paints them; the text is under them.
    PaintChildrenAndBars(dc, paint);
}

void CRichEditUI::ScrollBy(UINT message, WPARAM code)
{
    LRESULT result = 0;
    SendTextMessage(message, code, 0, &result);
}

void CRichEditUI::SetScrollPos(SIZE pos)
{
    // The bars are moved first and the text is then told the bars' new positions as thumb
    // positions.
    const SIZE moved = MoveScrollBarsTo(pos);
    const int cx = moved.cx, cy = moved.cy;
    if (cy != 0) {
        const int before = verticalScrollBar->GetScrollPos();
        ScrollBy(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, verticalScrollBar->GetScrollPos()));
        // Plain text may refuse to scroll further: the bar stays where it was.
        if (!rich && textHost != nullptr && cy > 0 && verticalScrollBar->GetScrollPos() <= before)
            verticalScrollBar->SetScrollPos(before);
    }
    if (cx != 0)
        ScrollBy(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, horizontalScrollBar->GetScrollPos()));
}

void CRichEditUI::LineUp()
{
    ScrollBy(WM_VSCROLL, SB_LINEUP);
}

void CRichEditUI::LineDown()
{
    // For plain text with a visible bar, a line-down that did not advance the bar moves it to the
    // end of its range.
    const bool track = !rich && textHost != nullptr && IsBarVisible(verticalScrollBar);
    const int before = track ? verticalScrollBar->GetScrollPos() : 0;
    ScrollBy(WM_VSCROLL, SB_LINEDOWN);
    if (track && verticalScrollBar->GetScrollPos() <= before)
        verticalScrollBar->SetScrollPos(verticalScrollBar->GetScrollRange());
}

void CRichEditUI::PageUp()
{
    ScrollBy(WM_VSCROLL, SB_PAGEUP);
}

void CRichEditUI::PageDown()
{
    ScrollBy(WM_VSCROLL, SB_PAGEDOWN);
}

void CRichEditUI::HomeUp()
{
    ScrollBy(WM_VSCROLL, SB_TOP);
}

void CRichEditUI::EndDown()
{
    ScrollBy(WM_VSCROLL, SB_BOTTOM);
}

void CRichEditUI::LineLeft()
{
    ScrollBy(WM_HSCROLL, SB_LINELEFT);
}

void CRichEditUI::LineRight()
{
    ScrollBy(WM_HSCROLL, SB_LINERIGHT);
}

void CRichEditUI::PageLeft()
{
    ScrollBy(WM_HSCROLL, SB_PAGELEFT);
}

void CRichEditUI::PageRight()
{
    ScrollBy(WM_HSCROLL, SB_PAGERIGHT);
}

void CRichEditUI::HomeLeft()
{
    ScrollBy(WM_HSCROLL, SB_LEFT);
}

void CRichEditUI::EndRight()
{
    ScrollBy(WM_HSCROLL, SB_RIGHT);
}

void CRichEditUI::OnEvent(CEventMsg& event)
{
    // With the mouse disabled, mouse events go to the parent, or to the base class when there is
    // none.
    if (IsMouseEvent(event.Type) && !IsMouseEnabled()) {
        if (parent != nullptr)
            parent->OnEvent(event);
        else
            CControlUI::OnEvent(event);
        return;
    }
    if (event.Type == EVENT_SETCURSOR && IsEnabled()) {
        // When the host does not set the cursor, the event goes on to the base classes.
        if (textHost != nullptr && textHost->DoSetCursor(nullptr, event.MousePos))
            return;
    }
    if (event.Type == EVENT_SETFOCUS || event.Type == EVENT_KILLFOCUS) {
        const bool gained = event.Type == EVENT_SETFOCUS;
        if (textHost != nullptr) {
            // Focus changes activate the host, reach the text services and end here.
            textHost->ActivateInPlace(nullptr);
            LRESULT result = 0;
            textHost->GetTextServices()->TxSendMessage(gained ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0, &result);
        }
        focused = gained;
        Invalidate();
        return;
    }
    // Timers reach the text services and then also continue to the container.
    if (event.Type == EVENT_TIMER && textHost != nullptr) {
        LRESULT result = 0;
        textHost->GetTextServices()->TxSendMessage(WM_TIMER, event.WParam, event.LParam, &result);
    }
    switch (event.Type) {
    case EVENT_SCROLLWHEEL:
        // Only a wheel without Ctrl reaches the container's scrolling; with Ctrl the text services
        // get the wheel through FilterMessage instead.
        if ((event.KeyState & MK_CONTROL) == 0)
            break;
        return;
    case EVENT_BUTTONDOWN:
    case EVENT_DBLCLICK:
    case EVENT_MOUSEMOVE:
    case EVENT_BUTTONUP:
    case EVENT_MOUSEENTER:
    case EVENT_MOUSELEAVE:
    case EVENT_KEYDOWN:
    case EVENT_KEYUP:
    case EVENT_CHAR:
    // Mouse and key events end here because FilterMessage already hands the raw messages to the
    // text services.
    case EVENT_SYSKEY: return;
    default: break;
    }
    CContainerUI::OnEvent(event);
}

bool CRichEditUI::IsInside(POINT pt) const
{
    // True only when this control is the one found at the point, so a child or another control
    // over it makes it false.
    return manager != nullptr && manager->FindControlAt(pt) == this;
}

LRESULT CRichEditUI::FilterMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    // Messages are passed on untouched unless the control is visible, enabled, has a host and a
    // manager.
    if (!IsVisible() || !IsEnabled() || textHost == nullptr || manager == nullptr)
        return 0;
    if (IsMouseMessage(message) && !IsMouseEnabled())
        return 0;
    if (message == WM_MOUSEWHEEL && (LOWORD(wParam) & MK_CONTROL) == 0)
        return 0;

    HWND window = manager->GetPaintWindow();
    bool take = true;
    // The composition window is moved to the caret and the message is left unhandled for the
    // window.
    if (message == WM_IME_COMPOSITION) {
        if (HIMC context = ::ImmGetContext(window)) {
            POINT caret = {};
            ::GetCaretPos(&caret);
            COMPOSITIONFORM form = {};
            form.dwStyle = CFS_POINT;
            form.ptCurrentPos = caret;
            ::ImmSetCompositionWindow(context, &form);
            ::ImmReleaseContext(window, context);
        }
        return 0;
    } else if (IsMouseMessage(message) || message == WM_SETCURSOR) {
        // While the text services hold the capture, the point checks are skipped so a drag outside
        // the rect still reaches them.
        const bool captured = textHost->IsCaptured();
        if (!captured) {
            POINT pt = PointOf(lParam);
            if (message == WM_MOUSEWHEEL)
                ::ScreenToClient(window, &pt);
            if (message == WM_SETCURSOR) {
                // The cursor message carries no point: the last one counts.
                ::GetCursorPos(&pt);
                ::ScreenToClient(window, &pt);
            }
            // Presses and releases need this control to be the one hit; other mouse messages only
            // need the point inside the text rect and no capture held by the manager.
            if (message >= WM_LBUTTONDOWN && message <= WM_RBUTTONUP && !IsInside(pt))
                return 0;
            if (!::PtInRect(&textHost->GetControlRect(), pt) || manager->IsCaptured())
                return 0;
        }
        if (message == WM_SETCURSOR) {
            // The cursor message is forwarded but never marked handled.
            take = false;
        } else if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDOWN) {
            // A click first gives the control focus, before the text services see it.
            DeletionWatch watch(this); // a "setfocus" handler may delete the rich edit
            SetFocus();
            if (watch.Deleted()) {
                handled = true; // the press was its own
                return 0;
            }
        }
    } else if (message >= WM_KEYFIRST && message <= WM_KEYLAST) {
        // Keys reach the text services only while focused.
        if (!IsFocused())
            return 0;
    } else if (message == WM_CONTEXTMENU) {
        POINT pt = PointOf(lParam);
        ::ScreenToClient(window, &pt);
        if (!IsInside(pt))
            return 0;
    } else if (message == WM_HELP) {
        // Help is forwarded but left unhandled.
        take = false;
    } else {
        return 0;
    }

    LRESULT result = 0;
    const HRESULT answer = SendTextMessage(message, wParam, lParam, &result);
    const bool keyMessage = message >= WM_KEYFIRST && message <= WM_KEYLAST;
    // A key message is marked handled even when the text services did not answer S_OK, so keys
    // never reach the window's own handling; characters, IME characters and captured mouse
    // messages are treated alike.
    if (answer == S_OK || keyMessage)
        handled = take;
    else if (message == WM_CHAR || message == WM_IME_CHAR || (IsMouseMessage(message) && textHost->IsCaptured()))
        handled = take;
    return result;
}

} // namespace SkinUI
