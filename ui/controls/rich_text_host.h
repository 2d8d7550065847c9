// CTxtWinHost: the ITextHost of one CRichEditUI. The windowless text services of
// "msftedit.dll" ask it for a DC, a caret, timers, the capture, scroll bars and
// repaints; it answers with the paint manager's window, DC, timers and capture
// and with the control's own container scroll bars.
#pragma once

// The rich-edit headers must precede textserv.h, which uses their types.
// clang-format off
#include <windows.h>
#include <ole2.h>
#include <richedit.h>
#include <imm.h>
#include <textserv.h>
// clang-format on

namespace SkinUI
{

class CRichEditUI;

// The interface ids of the text-services SDK; no import library defines them
// reliably, so they are defined here.
extern const IID kIidTextServices;
extern const IID kIidTextHost;

// Host flag bits.
enum : unsigned {
    TXTHOST_AUTOWORDSEL = 0x01,
    TXTHOST_WORDWRAP = 0x02,
    TXTHOST_ALLOWBEEP = 0x04,
    TXTHOST_RICHTEXT = 0x08,
    TXTHOST_SAVESELECTION = 0x10,
    TXTHOST_INPLACEACTIVE = 0x20,
    TXTHOST_TRANSPARENT = 0x40,
    TXTHOST_TIMER = 0x80,
    TXTHOST_CAPTURED = 0x100,
};

class CTxtWinHost : public ITextHost
{
public:
    // A host with its text services for the control, or null when
    // "msftedit.dll", its export or the services cannot be had. create may be
    // null (defaults); its lpszName, when set, is the initial text.
    static CTxtWinHost* CreateHost(CRichEditUI* control, const CREATESTRUCTW* create);

    ITextServices* GetTextServices() const { return services; }
    void SetFont(HFONT font);
    void SetColor(DWORD argb);
    void SetRichTextFlag(bool rich);
    void SetTransparent(bool transparent);
    void SetClientRect(const RECT& rc);
    const RECT& GetControlRect() const { return clientRect; }
    bool IsCaptured() const { return (hostFlags & TXTHOST_CAPTURED) != 0; }
    unsigned GetHostFlags() const { return hostFlags; }
    void ActivateInPlace(const RECT* rc);
    // Lets the text services set the cursor when pt lies in rc (or the client
    // rectangle); false when it does not.
    bool DoSetCursor(const RECT* rc, POINT pt);

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // ITextHost (the platform's calling convention: none declared)
    HDC TxGetDC() override;
    INT TxReleaseDC(HDC dc) override;
    WINBOOL TxShowScrollBar(INT bar, WINBOOL show) override;
    WINBOOL TxEnableScrollBar(INT which, INT arrows) override;
    WINBOOL TxSetScrollRange(INT bar, LONG minPos, INT maxPos, WINBOOL redraw) override;
    WINBOOL TxSetScrollPos(INT bar, INT pos, WINBOOL redraw) override;
    void TxInvalidateRect(LPCRECT rc, WINBOOL erase) override;
    void TxViewChange(WINBOOL update) override;
    WINBOOL TxCreateCaret(HBITMAP bitmap, INT width, INT height) override;
    WINBOOL TxShowCaret(WINBOOL show) override;
    WINBOOL TxSetCaretPos(INT x, INT y) override;
    WINBOOL TxSetTimer(UINT id, UINT timeout) override;
    void TxKillTimer(UINT id) override;
    void TxScrollWindowEx(INT dx, INT dy, LPCRECT scroll, LPCRECT clip, HRGN update, LPRECT updateRect,
                          UINT flags) override;
    void TxSetCapture(WINBOOL capture) override;
    void TxSetFocus() override;
    void TxSetCursor(HCURSOR cursor, WINBOOL text) override;
    WINBOOL TxScreenToClient(LPPOINT pt) override;
    WINBOOL TxClientToScreen(LPPOINT pt) override;
    HRESULT TxActivate(LONG* oldState) override;
    HRESULT TxDeactivate(LONG newState) override;
    HRESULT TxGetClientRect(LPRECT rc) override;
    HRESULT TxGetViewInset(LPRECT rc) override;
    HRESULT TxGetCharFormat(const CHARFORMATW** format) override;
    HRESULT TxGetParaFormat(const PARAFORMAT** format) override;
    COLORREF TxGetSysColor(int index) override;
    HRESULT TxGetBackStyle(TXTBACKSTYLE* style) override;
    HRESULT TxGetMaxLength(DWORD* length) override;
    HRESULT TxGetScrollBars(DWORD* bars) override;
    HRESULT TxGetPasswordChar(WCHAR* ch) override;
    HRESULT TxGetAcceleratorPos(LONG* pos) override;
    HRESULT TxGetExtent(LPSIZEL extent) override;
    HRESULT OnTxCharFormatChange(const CHARFORMATW* format) override;
    HRESULT OnTxParaFormatChange(const PARAFORMAT* format) override;
    HRESULT TxGetPropertyBits(DWORD mask, DWORD* bits) override;
    HRESULT TxNotify(DWORD code, void* data) override;
    HIMC TxImmGetContext() override;
    void TxImmReleaseContext(HIMC context) override;
    HRESULT TxGetSelectionBarWidth(LONG* width) override;

    virtual ~CTxtWinHost();

private:
    CTxtWinHost() = default;
    bool Init(CRichEditUI* control, const CREATESTRUCTW* create);
    void InitCharFormat(HFONT font);
    // The font's size, charset, pitch and face (and, with effects, its bold,
    // italic and underline bits added) into charFormat.
    void TakeFontFace(const LOGFONTW& font);
    HDC PaintDC() const;
    HWND HostWindow() const;

    CRichEditUI* re = nullptr;
    int refCount = 0;
    ITextServices* services = nullptr;
    DWORD style = 0;
    unsigned hostFlags = 0;
    LONG selBarWidth = 0;
    LONG maxLength = 32767;
    RECT clientRect = {0, 0, 0, 0};
    SIZEL extent = {0, 0};
    CHARFORMAT2W charFormat = {};
    PARAFORMAT2 paraFormat = {};
    LONG acceleratorPos = -1;
    wchar_t passwordChar = 0;
};

} // namespace SkinUI
