// The OLE side of CActiveXUI: the site an embedded control talks to
// (CActiveXCtrl), its host window for windowed controls (CActiveXWnd), the
// enumerator and the in-place frame it hands out.
#pragma once

#include "ui/core/window/window_base.h"

#include <ocidl.h>
#include <ole2.h>

namespace SkinUI
{

class CActiveXUI;
class CActiveXCtrl;

// The child window a windowed control is parented to; it turns focus and mouse activation into OLE
// verbs on the site's object.
class CActiveXWnd : public CWindowWnd
{
public:
    // Creates the window as a child of the owner's paint window.
    HWND Init(CActiveXCtrl* owner, HWND parent);

protected:
    const wchar_t* GetWindowClassName() const override;
    UINT GetClassStyle() const override;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Empty: the end of the window frees nothing, and DestroyHostWindow deletes the wrapper.
    void OnFinalMessage(HWND) override {}

private:
    void DoVerb(LONG verb);

    // Set by Init and null before it; every message handler checks it.
    CActiveXCtrl* site = nullptr;
};

// Reference-counted OLE site for one CActiveXUI; the owner pointer itself holds no reference.
class CActiveXCtrl : public IOleClientSite,
                     public IOleInPlaceSiteWindowless,
                     public IOleControlSite,
                     public IObjectWithSite,
                     public IOleContainer
{
    friend class CActiveXUI;
    friend class CActiveXWnd;

public:
    explicit CActiveXCtrl(CActiveXUI* owner);

    // IUnknown
    STDMETHOD(QueryInterface)(REFIID iid, void** out) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;

    // IObjectWithSite
    STDMETHOD(SetSite)(IUnknown* site) override;
    STDMETHOD(GetSite)(REFIID iid, void** out) override;

    // IOleClientSite
    STDMETHOD(SaveObject)() override;
    STDMETHOD(GetMoniker)(DWORD assign, DWORD which, IMoniker** moniker) override;
    STDMETHOD(GetContainer)(IOleContainer** container) override;
    STDMETHOD(ShowObject)() override;
    STDMETHOD(OnShowWindow)(WINBOOL show) override;
    STDMETHOD(RequestNewObjectLayout)() override;

    // IOleInPlaceSiteWindowless
    STDMETHOD(CanWindowlessActivate)() override;
    STDMETHOD(GetCapture)() override;
    STDMETHOD(SetCapture)(WINBOOL capture) override;
    STDMETHOD(GetFocus)() override;
    STDMETHOD(SetFocus)(WINBOOL focus) override;
    STDMETHOD(GetDC)(LPCRECT rect, DWORD flags, HDC* dc) override;
    STDMETHOD(ReleaseDC)(HDC dc) override;
    STDMETHOD(InvalidateRect)(LPCRECT rect, WINBOOL erase) override;
    STDMETHOD(InvalidateRgn)(HRGN region, WINBOOL erase) override;
    STDMETHOD(ScrollRect)(INT dx, INT dy, LPCRECT scroll, LPCRECT clip) override;
    STDMETHOD(AdjustRect)(LPRECT rect) override;
    STDMETHOD(OnDefWindowMessage)(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // IOleInPlaceSiteEx
    STDMETHOD(OnInPlaceActivateEx)(WINBOOL* noRedraw, DWORD flags) override;
    STDMETHOD(OnInPlaceDeactivateEx)(WINBOOL noRedraw) override;
    STDMETHOD(RequestUIActivate)() override;

    // IOleInPlaceSite
    STDMETHOD(CanInPlaceActivate)() override;
    STDMETHOD(OnInPlaceActivate)() override;
    STDMETHOD(OnUIActivate)() override;
    STDMETHOD(GetWindowContext)
    (IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT pos, LPRECT clip,
     LPOLEINPLACEFRAMEINFO info) override;
    STDMETHOD(Scroll)(SIZE extent) override;
    STDMETHOD(OnUIDeactivate)(WINBOOL undoable) override;
    STDMETHOD(OnInPlaceDeactivate)() override;
    STDMETHOD(DiscardUndoState)() override;
    STDMETHOD(DeactivateAndUndo)() override;
    STDMETHOD(OnPosRectChange)(LPCRECT rect) override;

    // IOleWindow
    STDMETHOD(GetWindow)(HWND* window) override;
    STDMETHOD(ContextSensitiveHelp)(WINBOOL enter) override;

    // IOleControlSite
    STDMETHOD(OnControlInfoChanged)() override;
    STDMETHOD(LockInPlaceActive)(WINBOOL lock) override;
    STDMETHOD(GetExtendedControl)(IDispatch** dispatch) override;
    STDMETHOD(TransformCoords)(POINTL* himetric, POINTF* container, DWORD flags) override;
    STDMETHOD(TranslateAccelerator)(MSG* msg, DWORD modifiers) override;
    STDMETHOD(OnFocus)(WINBOOL focus) override;
    STDMETHOD(ShowPropertyFrame)() override;

    // IOleContainer
    STDMETHOD(EnumObjects)(DWORD flags, IEnumUnknown** items) override;
    STDMETHOD(LockContainer)(WINBOOL lock) override;

    // IParseDisplayName
    STDMETHOD(ParseDisplayName)(IBindCtx* context, LPOLESTR name, ULONG* eaten, IMoniker** moniker) override;

    // Read-only views of the state that the OLE callbacks record.
    bool IsWindowless() const { return windowless; }
    bool IsInPlaceActive() const { return inPlaceActive; }
    bool IsFocused() const { return focused; }
    bool IsCaptured() const { return captured; }
    bool HasViewObject() const { return viewObject != nullptr; }

protected:
    // Protected, so the site is destroyed only by the last Release.
    virtual ~CActiveXCtrl();
    HRESULT CreateHostWindow();
    void DestroyHostWindow();

    // One reference belongs to the creator.
    LONG refCount = 1;
    CActiveXUI* owner = nullptr;
    // Child host window, created only for a windowed control.
    CActiveXWnd* window = nullptr;
    // Outer site from SetSite, held with a reference.
    IUnknown* unknownSite = nullptr;
    // Released in the destructor. While it is set, the host window skips erasing its background
    // and ShowObject draws through it.
    IViewObject* viewObject = nullptr;
    // Queried on activation, released on deactivation and in the destructor; used to pass the site
    // rectangle to the object.
    IOleInPlaceObjectWindowless* inPlaceObject = nullptr;
    bool locked = false;
    bool focused = false;
    bool captured = false;
    // Set by OnUIActivate and cleared by OnUIDeactivate.
    bool uiActive = false;
    // True only while the last activation succeeded.
    bool inPlaceActive = false;
    // Starts true; OnInPlaceActivateEx sets it to the mode actually chosen.
    bool windowless = true;
};

} // namespace SkinUI
