// CFlashUI: the Shockwave Flash control in an ActiveX host. It keeps the
// object's IShockwaveFlash and forwards its events (FSCommand, FlashCall,
// progress, ready state) to an optional IFlashHostCallback. The class is
// looked up in the registry like any ActiveX control; where it is not
// registered creation fails and the control stays empty.
#pragma once

#include "ui/controls/activex.h"

namespace SkinUI
{

// The Flash interfaces no platform header declares; only their identity is
// used here.
extern const CLSID kClsidShockwaveFlash;
extern const IID kIidShockwaveFlash;
extern const IID kDiidShockwaveFlashEvents;
struct IShockwaveFlash : public IDispatch {
};

class IFlashHostCallback
{
public:
    virtual HRESULT Release() = 0;  // called once by the control's destructor
    virtual HRESULT Reserved() = 0; // never called
    virtual HRESULT OnReadyStateChange(long newState) = 0;
    virtual HRESULT OnProgress(long percentDone) = 0;
    virtual HRESULT FSCommand(BSTR command, BSTR args) = 0;
    virtual HRESULT FlashCall(BSTR request) = 0;

protected:
    ~IFlashHostCallback() = default;
};

class CFlashUI : public CActiveXUI, public IDispatch, public ITranslateAccelerator
{
public:
    CFlashUI();
    ~CFlashUI() override;

    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    bool CreateControl() override;
    void ReleaseControl() override;

    HRESULT RegisterEventSink(bool advise);
    IShockwaveFlash* GetShockwaveFlash() const { return flash; }
    // Not owned; the destructor calls its Release once.
    void SetFlashHostCallback(IFlashHostCallback* value) { callback = value; }

    // IUnknown (the sink's; it never deletes the control)
    STDMETHOD(QueryInterface)(REFIID iid, void** out) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;

    // IDispatch: _IShockwaveFlashEvents
    STDMETHOD(GetTypeInfoCount)(UINT* count) override;
    STDMETHOD(GetTypeInfo)(UINT index, LCID locale, ITypeInfo** info) override;
    STDMETHOD(GetIDsOfNames)(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
    STDMETHOD(Invoke)
    (DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
     UINT* argError) override;

    // ITranslateAccelerator (not registered with the paint manager)
    LRESULT TranslateAccelerator(MSG* msg) override;

private:
    IShockwaveFlash* flash = nullptr;
    LONG refCount = 0;
    DWORD eventCookie = 0;
    IFlashHostCallback* callback = nullptr;
};

} // namespace SkinUI
