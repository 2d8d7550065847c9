/*
 * Connects the control to the windowless text services of "msftedit.dll" in both directions. Init
 * reads the control's font, colour, rich flag, limit and create style, then loads the library and
 * asks its factory for an ITextServices bound to this host. The setters update the cached formats
 * and flags and tell the services which property bits changed. The services then call back through
 * the ITextHost methods, which route DC, caret, timer, capture and cursor requests to the paint
 * manager and its window, and scroll-bar requests to the control's own container scroll bars.
 */
#include "ui/controls/rich_text_host.h"

#include "ui/controls/rich_edit.h"
#include "ui/core/control_tree/scroll_bar.h"
#include "ui/core/paint_manager/paint_manager.h"

#include <cstdint>
#include <cwchar>

namespace SkinUI
{

const IID kIidTextServices = {0x8D33F740, 0xCF58, 0x11CE, {0xA8, 0x9D, 0x00, 0xAA, 0x00, 0x6C, 0xAD, 0xC5}};
const IID kIidTextHost = {0xC5BDD8D0, 0xD26E, 0x11CE, {0xA8, 0x9E, 0x00, 0xAA, 0x00, 0x6C, 0xAD, 0xC5}};

namespace
{

// The factory's own calling convention is stdcall, unlike the interfaces' methods.
using CreateTextServicesFn = HRESULT(WINAPI*)(IUnknown* outer, ITextHost* host, IUnknown** services);

constexpr DWORD kCharFormatMask =
    CFM_SIZE | CFM_OFFSET | CFM_FACE | CFM_CHARSET | CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE;
constexpr int kTwipsPerInch = 1440;
constexpr int kHimetricPerInch = 2540;

// Drops the alpha byte and repacks the RGB bytes into a COLORREF, e.g. 0xFF112233 becomes
// RGB(0x11, 0x22, 0x33).
COLORREF ColorRefOf(DWORD argb)
{
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

// The DC's pixels per inch on one axis; a missing DC counts as the screen's.
int PixelsPerInch(HDC dc, int index)
{
    if (dc != nullptr)
        return ::GetDeviceCaps(dc, index);
    HDC screen = ::GetDC(nullptr);
    const int ppi = ::GetDeviceCaps(screen, index);
    ::ReleaseDC(nullptr, screen);
    return ppi;
}

// The control may have no scroll bar on an axis; such requests are ignored.
void SetBar(CScrollBarUI* bar, bool show)
{
    if (bar != nullptr)
        bar->SetVisible(show);
}

} // namespace

// On failure Init's single reference is dropped by deleting directly, since no services ever got a
// reference to release. On success the caller owns that first reference.
CTxtWinHost* CTxtWinHost::CreateHost(CRichEditUI* control, const CREATESTRUCTW* create)
{
    auto* host = new CTxtWinHost();
    if (!host->Init(control, create)) {
        delete host;
        return nullptr;
    }
    return host;
}

bool CTxtWinHost::Init(CRichEditUI* control, const CREATESTRUCTW* create)
{
    re = control;
    // The creator's reference; Release deletes the host when the count reaches zero.
    refCount = 1;
    CPaintManagerUI* manager = re->GetManager();
    InitCharFormat(manager != nullptr ? manager->GetFont(re->font) : nullptr);

    paraFormat.cbSize = sizeof(PARAFORMAT2);
    paraFormat.dwMask = PFM_ALL;
    paraFormat.wAlignment = PFA_LEFT;
    paraFormat.cTabCount = 1;
    // One default tab stop of 720 twips, half an inch at 1440 twips per inch.
    paraFormat.rgxTabs[0] = 720;

    // Without a create struct the style stays plain multi-line and word wrap stays off. With one,
    // its style replaces this default entirely, and wrapping is on only when neither horizontal
    // scroll bit is set.
    style = ES_MULTILINE;
    if (re->rich)
        hostFlags |= TXTHOST_RICHTEXT;
    maxLength = re->limitText;
    if (create != nullptr) {
        style = static_cast<DWORD>(create->style);
        if ((style & (ES_AUTOHSCROLL | WS_HSCROLL)) == 0)
            hostFlags |= TXTHOST_WORDWRAP;
    }
    if (style & ES_CENTER)
        paraFormat.wAlignment = PFA_CENTER;
    else if (style & ES_RIGHT)
        paraFormat.wAlignment = PFA_RIGHT;
    // Set before the services exist so TxGetPropertyBits and DoSetCursor treat the host as active
    // from the start.
    hostFlags |= TXTHOST_INPLACEACTIVE;

    // Loaded once and kept: the services live in it until the process ends.
    HMODULE library = ::LoadLibraryW(L"msftedit.dll");
    if (library == nullptr)
        return false;
    auto factory = reinterpret_cast<CreateTextServicesFn>(
        reinterpret_cast<void*>(::GetProcAddress(library, "CreateTextServices")));
    if (factory == nullptr)
        return false;
    IUnknown* unknown = nullptr;
    if (FAILED(factory(nullptr, this, &unknown)) || unknown == nullptr)
        return false;
    // Both interfaces were counted by the factory and by QueryInterface. The IUnknown is released
    // right away, so services holds the only reference the host keeps.
    const HRESULT query = unknown->QueryInterface(kIidTextServices, reinterpret_cast<void**>(&services));
    unknown->Release();
    if (FAILED(query) || services == nullptr) {
        services = nullptr;
        return false;
    }
    // A failed initial text fails the whole creation; services is then released by the destructor
    // that CreateHost's delete runs.
    if (create != nullptr && create->lpszName != nullptr && FAILED(services->TxSetText(create->lpszName)))
        return false;
    return true;
}

CTxtWinHost::~CTxtWinHost()
{
    if (services != nullptr) {
        services->OnTxInPlaceDeactivate();
        services->Release();
    }
}

HDC CTxtWinHost::PaintDC() const
{
    CPaintManagerUI* manager = re->GetManager();
    return manager != nullptr ? manager->GetPaintDC() : nullptr;
}

HWND CTxtWinHost::HostWindow() const
{
    CPaintManagerUI* manager = re->GetManager();
    return manager != nullptr ? manager->GetPaintWindow() : nullptr;
}

void CTxtWinHost::TakeFontFace(const LOGFONTW& logFont)
{
    // Converts the logical height in pixels into twips: lfHeight -16 at 96 pixels per inch gives
    // 16 * 1440 / 96 = 240 twips. A negative lfHeight yields a positive yHeight.
    charFormat.yHeight = logFont.lfHeight * -kTwipsPerInch / PixelsPerInch(PaintDC(), LOGPIXELSY);
    charFormat.bCharSet = logFont.lfCharSet;
    charFormat.bPitchAndFamily = logFont.lfPitchAndFamily;
    wcsncpy(charFormat.szFaceName, logFont.lfFaceName, LF_FACESIZE - 1);
    charFormat.szFaceName[LF_FACESIZE - 1] = 0;
    if (logFont.lfWeight >= FW_BOLD)
        charFormat.dwEffects |= CFE_BOLD;
    if (logFont.lfItalic)
        charFormat.dwEffects |= CFE_ITALIC;
    if (logFont.lfUnderline)
        charFormat.dwEffects |= CFE_UNDERLINE;
}

void CTxtWinHost::InitCharFormat(HFONT font)
{
    // Clears every field, including dwEffects, before the font's effects are OR-ed in.
    charFormat = {};
    charFormat.cbSize = sizeof(CHARFORMAT2W);
    charFormat.crTextColor = ColorRefOf(re->textColor);
    charFormat.yOffset = 0;
    charFormat.dwMask = kCharFormatMask;
    // A control outside a window has no manager font yet: the system's GUI
    // font stands in, so the format never carries an uninitialised face.
    LOGFONTW logFont = {};
    if (font == nullptr || ::GetObjectW(font, sizeof logFont, &logFont) == 0)
        ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof logFont, &logFont);
    TakeFontFace(logFont);
}

void CTxtWinHost::SetFont(HFONT font)
{
    LOGFONTW logFont = {};
    if (font == nullptr || ::GetObjectW(font, sizeof logFont, &logFont) == 0)
        return;
    TakeFontFace(logFont);
    // SetFont and the other setters call services without a check; they are only reached on a host
    // that CreateHost returned, whose services are set.
    services->OnTxPropertyBitsChange(TXTBIT_CHARFORMATCHANGE, TXTBIT_CHARFORMATCHANGE);
}

void CTxtWinHost::SetColor(DWORD argb)
{
    charFormat.crTextColor = ColorRefOf(argb);
    services->OnTxPropertyBitsChange(TXTBIT_CHARFORMATCHANGE, TXTBIT_CHARFORMATCHANGE);
}

void CTxtWinHost::SetRichTextFlag(bool richText)
{
    if (richText)
        hostFlags |= TXTHOST_RICHTEXT;
    else
        hostFlags &= ~TXTHOST_RICHTEXT;
    services->OnTxPropertyBitsChange(TXTBIT_RICHTEXT, richText ? TXTBIT_RICHTEXT : 0);
}

void CTxtWinHost::SetTransparent(bool transparent)
{
    if (transparent)
        hostFlags |= TXTHOST_TRANSPARENT;
    else
        hostFlags &= ~TXTHOST_TRANSPARENT;
    // Only the change bit is signalled; the services read the new value through TxGetBackStyle.
    services->OnTxPropertyBitsChange(TXTBIT_BACKSTYLECHANGE, 0);
}

void CTxtWinHost::SetClientRect(const RECT& rc)
{
    clientRect = rc;
    HDC dc = PaintDC();
    // The rich edit's inset (the skin's) can put the edges at the ends of int.
    extent.cx = ::MulDiv(CUIRect(rc).GetWidth(), kHimetricPerInch, PixelsPerInch(dc, LOGPIXELSX));
    extent.cy = ::MulDiv(CUIRect(rc).GetHeight(), kHimetricPerInch, PixelsPerInch(dc, LOGPIXELSY));
    services->OnTxPropertyBitsChange(TXTBIT_VIEWINSETCHANGE, TXTBIT_VIEWINSETCHANGE);
}

void CTxtWinHost::ActivateInPlace(const RECT* rc)
{
    hostFlags |= TXTHOST_INPLACEACTIVE;
    // The flag is raised first and cleared again if activation fails, so it reflects the outcome.
    if (FAILED(services->OnTxInPlaceActivate(rc)))
        hostFlags &= ~TXTHOST_INPLACEACTIVE;
}

bool CTxtWinHost::DoSetCursor(const RECT* rc, POINT pt)
{
    const RECT& area = rc != nullptr ? *rc : clientRect;
    if (!::PtInRect(&area, pt))
        return false;
    // A null rectangle is passed only when the caller gave none and the host is in-place active.
    // In that case the services use the client rectangle they get from TxGetClientRect; otherwise
    // the hit-tested area is passed explicitly.
    const RECT* given = (rc == nullptr && (hostFlags & TXTHOST_INPLACEACTIVE)) ? nullptr : &area;
    services->OnTxSetCursor(DVASPECT_CONTENT, -1, nullptr, nullptr, PaintDC(), nullptr, given, pt.x, pt.y);
    return true;
}

HRESULT STDMETHODCALLTYPE CTxtWinHost::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr)
        return E_POINTER;
    // Hands out the ITextHost base for both IUnknown and the text-host id, so both queries yield
    // the same pointer.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, kIidTextHost)) {
        AddRef();
        *out = static_cast<ITextHost*>(this);
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CTxtWinHost::AddRef()
{
    return static_cast<ULONG>(++refCount);
}

ULONG STDMETHODCALLTYPE CTxtWinHost::Release()
{
    const int count = --refCount;
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
}

HDC CTxtWinHost::TxGetDC()
{
    return PaintDC();
}

// The DC comes from the paint manager and is not owned here, so there is nothing to release.
INT CTxtWinHost::TxReleaseDC(HDC)
{
    return TRUE;
}

WINBOOL CTxtWinHost::TxShowScrollBar(INT bar, WINBOOL show)
{
    if (bar == SB_VERT || bar == SB_BOTH)
        SetBar(re->GetVerticalScrollBar(), show != FALSE);
    if (bar == SB_HORZ || bar == SB_BOTH)
        SetBar(re->GetHorizontalScrollBar(), show != FALSE);
    return TRUE;
}

WINBOOL CTxtWinHost::TxEnableScrollBar(INT which, INT arrows)
{
    // Any arrow state but ESB_DISABLE_BOTH keeps the bar visible.
    const bool shown = arrows != ESB_DISABLE_BOTH;
    if (which == SB_VERT) {
        // Turns on the requested axis and keeps the other axis enabled only if the control already
        // has that bar.
        re->EnableScrollBar(true, re->GetHorizontalScrollBar() != nullptr);
        SetBar(re->GetVerticalScrollBar(), shown);
    } else if (which == SB_HORZ) {
        re->EnableScrollBar(re->GetVerticalScrollBar() != nullptr, true);
        SetBar(re->GetHorizontalScrollBar(), shown);
    } else if (which == SB_BOTH) {
        re->EnableScrollBar(true, true);
        SetBar(re->GetVerticalScrollBar(), shown);
        SetBar(re->GetHorizontalScrollBar(), shown);
    }
    return TRUE;
}

WINBOOL CTxtWinHost::TxSetScrollRange(INT bar, LONG minPos, INT maxPos, WINBOOL)
{
    CScrollBarUI* target = nullptr;
    LONG visible = 0;
    if (bar == SB_VERT) {
        target = re->GetVerticalScrollBar();
        visible = CUIRect(clientRect).GetHeight();
    } else if (bar == SB_HORZ) {
        target = re->GetHorizontalScrollBar();
        visible = CUIRect(clientRect).GetWidth();
    }
    if (target == nullptr)
        return TRUE;
    // Computed in 64 bits and saturated into int. Example: range 0 to 500 with a client height of
    // 200 gives a scroll range of 300 and a shown bar. A range up to 150 leaves nothing hidden and
    // hides the bar.
    const LONG hidden = SatInt(int64_t{maxPos} - minPos - visible);
    if (hidden > 0) {
        target->SetVisible(true);
        target->SetScrollRange(static_cast<int>(hidden));
    } else {
        target->SetVisible(false);
    }
    return TRUE;
}

WINBOOL CTxtWinHost::TxSetScrollPos(INT bar, INT pos, WINBOOL)
{
    CScrollBarUI* target = bar == SB_VERT   ? re->GetVerticalScrollBar()
                           : bar == SB_HORZ ? re->GetHorizontalScrollBar()
                                            : nullptr;
    if (target != nullptr)
        target->SetScrollPos(pos);
    return TRUE;
}

void CTxtWinHost::TxInvalidateRect(LPCRECT rc, WINBOOL)
{
    if (CPaintManagerUI* manager = re->GetManager())
        manager->Invalidate(rc != nullptr ? *rc : clientRect);
}

void CTxtWinHost::TxViewChange(WINBOOL)
{
    // The control decides whether the view change needs a repaint.
    if (re->OnTextViewChanged())
        re->Invalidate();
}

WINBOOL CTxtWinHost::TxCreateCaret(HBITMAP bitmap, INT width, INT height)
{
    return ::CreateCaret(HostWindow(), bitmap, width, height);
}

WINBOOL CTxtWinHost::TxShowCaret(WINBOOL show)
{
    return show ? ::ShowCaret(HostWindow()) : ::HideCaret(HostWindow());
}

WINBOOL CTxtWinHost::TxSetCaretPos(INT x, INT y)
{
    return ::SetCaretPos(x, y);
}

WINBOOL CTxtWinHost::TxSetTimer(UINT id, UINT timeout)
{
    // The flag is raised even when no manager exists or SetTimer fails.
    hostFlags |= TXTHOST_TIMER;
    CPaintManagerUI* manager = re->GetManager();
    // Timers are registered under the control, so the manager delivers them to the control rather
    // than to this host.
    return manager != nullptr && manager->SetTimer(re, id, timeout) ? TRUE : FALSE;
}

void CTxtWinHost::TxKillTimer(UINT id)
{
    if (CPaintManagerUI* manager = re->GetManager())
        manager->KillTimer(re, id);
    hostFlags &= ~TXTHOST_TIMER;
}

// Ignored; the host does no window scrolling of its own.
void CTxtWinHost::TxScrollWindowEx(INT, INT, LPCRECT, LPCRECT, HRGN, LPRECT, UINT) {}

void CTxtWinHost::TxSetCapture(WINBOOL capture)
{
    if (CPaintManagerUI* manager = re->GetManager()) {
        if (capture)
            manager->SetCapture();
        else
            manager->ReleaseCapture();
    }
    // The flag follows the request even when there is no manager to take the capture.
    if (capture)
        hostFlags |= TXTHOST_CAPTURED;
    else
        hostFlags &= ~TXTHOST_CAPTURED;
}

void CTxtWinHost::TxSetFocus()
{
    re->SetFocus();
}

void CTxtWinHost::TxSetCursor(HCURSOR cursor, WINBOOL)
{
    ::SetCursor(cursor);
}

WINBOOL CTxtWinHost::TxScreenToClient(LPPOINT pt)
{
    return ::ScreenToClient(HostWindow(), pt);
}

WINBOOL CTxtWinHost::TxClientToScreen(LPPOINT pt)
{
    return ::ClientToScreen(HostWindow(), pt);
}

HRESULT CTxtWinHost::TxActivate(LONG*)
{
    return S_OK;
}

HRESULT CTxtWinHost::TxDeactivate(LONG)
{
    return S_OK;
}

HRESULT CTxtWinHost::TxGetClientRect(LPRECT rc)
{
    *rc = clientRect;
    return S_OK;
}

HRESULT CTxtWinHost::TxGetViewInset(LPRECT rc)
{
    *rc = {0, 0, 0, 0};
    return S_OK;
}

HRESULT CTxtWinHost::TxGetCharFormat(const CHARFORMATW** format)
{
    *format = reinterpret_cast<const CHARFORMATW*>(&charFormat);
    return S_OK;
}

HRESULT CTxtWinHost::TxGetParaFormat(const PARAFORMAT** format)
{
    *format = &paraFormat;
    return S_OK;
}

COLORREF CTxtWinHost::TxGetSysColor(int index)
{
    return ::GetSysColor(index);
}

HRESULT CTxtWinHost::TxGetBackStyle(TXTBACKSTYLE* backStyle)
{
    *backStyle = (hostFlags & TXTHOST_TRANSPARENT) ? TXTBACK_TRANSPARENT : TXTBACK_OPAQUE;
    return S_OK;
}

HRESULT CTxtWinHost::TxGetMaxLength(DWORD* length)
{
    *length = static_cast<DWORD>(maxLength);
    return S_OK;
}

HRESULT CTxtWinHost::TxGetScrollBars(DWORD* bars)
{
    *bars = style & (WS_VSCROLL | WS_HSCROLL | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_DISABLENOSCROLL);
    return S_OK;
}

HRESULT CTxtWinHost::TxGetPasswordChar(WCHAR* ch)
{
    *ch = passwordChar;
    return S_OK;
}

HRESULT CTxtWinHost::TxGetAcceleratorPos(LONG* pos)
{
    *pos = acceleratorPos;
    return S_OK;
}

HRESULT CTxtWinHost::TxGetExtent(LPSIZEL size)
{
    *size = extent;
    return S_OK;
}

HRESULT CTxtWinHost::OnTxCharFormatChange(const CHARFORMATW*)
{
    return S_OK;
}

HRESULT CTxtWinHost::OnTxParaFormatChange(const PARAFORMAT*)
{
    return S_OK;
}

HRESULT CTxtWinHost::TxGetPropertyBits(DWORD mask, DWORD* bits)
{
    DWORD result = 0;
    if (hostFlags & TXTHOST_RICHTEXT)
        result |= TXTBIT_RICHTEXT;
    if (style & ES_MULTILINE)
        result |= TXTBIT_MULTILINE;
    if (style & ES_READONLY)
        result |= TXTBIT_READONLY;
    if (style & ES_PASSWORD)
        result |= TXTBIT_USEPASSWORD;
    // Selection is hidden on focus loss unless the style asks for ES_NOHIDESEL.
    if (!(style & ES_NOHIDESEL))
        result |= TXTBIT_HIDESELECTION;
    if (hostFlags & TXTHOST_AUTOWORDSEL)
        result |= TXTBIT_AUTOWORDSEL;
    if (hostFlags & TXTHOST_WORDWRAP)
        result |= TXTBIT_WORDWRAP;
    if (hostFlags & TXTHOST_ALLOWBEEP)
        result |= TXTBIT_ALLOWBEEP;
    if (hostFlags & TXTHOST_SAVESELECTION)
        result |= TXTBIT_SAVESELECTION;
    *bits = result & mask;
    return S_OK;
}

HRESULT CTxtWinHost::TxNotify(DWORD code, void* data)
{
    if (code == EN_REQUESTRESIZE && data != nullptr) {
        const RECT& wanted = static_cast<REQRESIZE*>(data)->rc;
        // Keeps the top-left corner and takes the requested right and bottom as the new width and
        // height. Client left 10, top 20 with a request of right 300, bottom 40 becomes {10, 20,
        // 310, 60}. SatAdd keeps the edges within int.
        SetClientRect({clientRect.left, clientRect.top, SatAdd(clientRect.left, wanted.right),
                       SatAdd(clientRect.top, wanted.bottom)});
    }
    // Every notification, the resize request included, also reaches the control.
    re->OnTextNotify(code, data);
    return S_OK;
}

HIMC CTxtWinHost::TxImmGetContext()
{
    // No input-method context is supplied to the services.
    return nullptr;
}

void CTxtWinHost::TxImmReleaseContext(HIMC) {}

HRESULT CTxtWinHost::TxGetSelectionBarWidth(LONG* width)
{
    *width = selBarWidth;
    return S_OK;
}

} // namespace SkinUI
