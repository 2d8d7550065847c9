// CActiveXUI: an OLE (ActiveX) control in a skinned window, created from a
// CLSID or ProgID (optionally through a named module's class factory) and
// activated in place: windowless when the control allows it (it draws into the
// window's paint DC and gets the window's input through a message filter),
// else in a child host window of its own. CActiveXCtrl is the OLE site.
#pragma once

#include "ui/core/control_tree/control.h"
#include "ui/core/control_tree/ui_interfaces.h"

#include <ole2.h>

namespace SkinUI
{

class CActiveXCtrl;

class CActiveXUI : public CControlUI, public IMessageFilterUI
{
    friend class CActiveXCtrl;
    friend class CActiveXWnd;

public:
    CActiveXUI();
    ~CActiveXUI() override;

    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;
    void SetPos(RECT rc) override;
    void SetVisible(bool visible = true) override;
    void SetInheritedVisible(bool visible = true) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    void Paint(HDC dc, const RECT& paint) override;
    LRESULT FilterMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;

    virtual void ReleaseControl();
    virtual bool CreateControl();

    // GUID_NULL is refused.
    bool SetClsid(const CLSID& clsid);
    // "{...}" or a ProgID; at most 99 characters are read.
    bool SetClsidText(const wchar_t* text);
    const CLSID& GetClsid() const { return clsid; }
    void SetModuleName(const wchar_t* module) { moduleName = module; }
    const CUIString& GetModuleName() const { return moduleName; }
    bool IsDelayCreate() const { return delayCreate; }
    void SetDelayCreate(bool delay = true);
    bool IsCreated() const { return created; }
    // E_POINTER, E_PENDING without an object, else the object's QueryInterface.
    HRESULT GetControl(REFIID iid, void** out) const;
    // The host window handle: the host window of a windowed control, the
    // manager's window for a windowless one, null before activation.
    HWND GetHostWindow() const { return hostWindow; }
    CActiveXCtrl* GetSite() const { return site; }

    static SIZE ToHiMetric(SIZE pixels);

protected:
    // The rectangle a windowed control's host window has: moved to 0,0.
    RECT SiteRect() const;
    void ShowHostWindow();

    CLSID clsid = GUID_NULL;
    CUIString moduleName;
    bool created = false;
    bool delayCreate = true;
    IOleObject* object = nullptr;
    CActiveXCtrl* site = nullptr;
    HWND hostWindow = nullptr;
};

// Connects sink to (advise) or disconnects it from the object's connection
// point for the events interface; the cookie is kept in and cleared from
// cookie. S_FALSE when there is nothing to disconnect.
HRESULT ConnectEventSink(IUnknown* object, REFIID events, IDispatch* sink, DWORD& cookie, bool advise);

} // namespace SkinUI
