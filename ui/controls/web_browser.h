// CWebBrowserUI: the platform's web browser control (CLSID_WebBrowser) in an
// ActiveX host. It may navigate to a home page when created, listens to the
// browser's DWebBrowserEvents2, is the host UI handler of every loaded
// document, keeps script errors from showing dialogs and hands key
// accelerators to the browser while the focus is inside it. Decisions a user
// may want (navigation, new windows, menus, downloads, host UI) go to an
// optional IBrowserHostCallback; without one the defaults stand.
#pragma once

#include "ui/controls/activex.h"

// clang-format off
#include <exdisp.h>
#include <mshtmhst.h>
#include <docobj.h>
#include <servprov.h>
// clang-format on

namespace SkinUI
{

// The interface ids no import library here provides.
extern const IID kIidCustomDoc;
extern const GUID kCgidDocHostCommandHandler;
extern const IID kIidDownloadManager;
extern const IID kIidHtmlDocument2;

class IBrowserHostCallback
{
public:
    virtual HRESULT BeforeNavigate2(IDispatch* dispatch, VARIANT*& url, VARIANT*& flags, VARIANT*& targetFrameName,
                                    VARIANT*& postData, VARIANT*& headers, VARIANT_BOOL*& cancel) = 0;
    virtual HRESULT NavigateError(IDispatch* dispatch, VARIANT*& url, VARIANT*& frame, VARIANT*& statusCode,
                                  VARIANT_BOOL*& cancel) = 0;
    virtual HRESULT NavigateComplete2(IDispatch* dispatch, VARIANT*& url) = 0;
    virtual HRESULT ProgressChange(LONG progress, LONG progressMax) = 0; // never called
    virtual HRESULT NewWindow3(IDispatch** dispatch, VARIANT_BOOL*& cancel, DWORD flags, BSTR urlContext, BSTR url) = 0;
    virtual HRESULT CommandStateChange(long command, VARIANT_BOOL enable) = 0;
    virtual HRESULT ShowContextMenu(DWORD id, POINT* pt, IUnknown* commandTarget, IDispatch* reserved) = 0;
    virtual HRESULT GetHostInfo(DOCHOSTUIINFO* info) = 0;
    virtual HRESULT ShowUI(DWORD id, IOleInPlaceActiveObject* activeObject, IOleCommandTarget* commandTarget,
                           IOleInPlaceFrame* frame, IOleInPlaceUIWindow* document) = 0;
    virtual HRESULT HideUI() = 0;
    virtual HRESULT UpdateUI() = 0;
    virtual HRESULT EnableModeless(BOOL enable) = 0;
    virtual HRESULT OnDocWindowActivate(BOOL activate) = 0;
    virtual HRESULT OnFrameWindowActivate(BOOL activate) = 0;
    virtual HRESULT ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window, BOOL frameWindow) = 0;
    virtual HRESULT TranslateAccelerator(LPMSG msg, const GUID* group, DWORD command) = 0;
    virtual HRESULT GetOptionKeyPath(LPOLESTR* key, DWORD reserved) = 0;
    virtual HRESULT GetDropTarget(IDropTarget* dropTarget, IDropTarget** result) = 0;
    virtual HRESULT GetExternal(IDispatch** dispatch) = 0;
    virtual HRESULT TranslateUrl(DWORD translate, OLECHAR* urlIn, OLECHAR** urlOut) = 0;
    virtual HRESULT FilterDataObject(IDataObject* object, IDataObject** result) = 0;
    virtual HRESULT Download(IMoniker* moniker, IBindCtx* context, DWORD bindVerb, LONG gripInfo, BINDINFO* bindInfo,
                             LPCOLESTR headers, LPCOLESTR redirect, UINT codePage) = 0;

protected:
    ~IBrowserHostCallback() = default;
};

class CWebBrowserUI : public CActiveXUI,
                      public IDocHostUIHandler,
                      public IServiceProvider,
                      public IOleCommandTarget,
                      public IDispatch,
                      public ITranslateAccelerator
{
public:
    CWebBrowserUI();
    ~CWebBrowserUI() override;

    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    bool CreateControl() override;
    void ReleaseControl() override;

    virtual HRESULT Download(IMoniker* moniker, IBindCtx* context, DWORD bindVerb, LONG gripInfo, BINDINFO* bindInfo,
                             LPCOLESTR headers, LPCOLESTR redirect, UINT codePage);

    void Navigate(const wchar_t* url);
    HRESULT RegisterEventSink(bool advise);
    void SetHomePage(const wchar_t* url) { homePage = url; }
    const CUIString& GetHomePage() const { return homePage; }
    void SetAutoNavigation(bool value) { autoNavigate = value; }
    bool IsAutoNavigation() const { return autoNavigate; }
    IWebBrowser2* GetWebBrowser2() const { return browser; }
    // Not owned; null restores the defaults.
    void SetBrowserHostCallback(IBrowserHostCallback* value) { callback = value; }

    // IUnknown (one count for every part; the control is never deleted by it)
    STDMETHOD(QueryInterface)(REFIID iid, void** out) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;

    // IDocHostUIHandler
    STDMETHOD(ShowContextMenu)(DWORD id, POINT* pt, IUnknown* commandTarget, IDispatch* reserved) override;
    STDMETHOD(GetHostInfo)(DOCHOSTUIINFO* info) override;
    STDMETHOD(ShowUI)
    (DWORD id, IOleInPlaceActiveObject* activeObject, IOleCommandTarget* commandTarget, IOleInPlaceFrame* frame,
     IOleInPlaceUIWindow* document) override;
    STDMETHOD(HideUI)() override;
    STDMETHOD(UpdateUI)() override;
    STDMETHOD(EnableModeless)(WINBOOL enable) override;
    STDMETHOD(OnDocWindowActivate)(WINBOOL activate) override;
    STDMETHOD(OnFrameWindowActivate)(WINBOOL activate) override;
    STDMETHOD(ResizeBorder)(LPCRECT border, IOleInPlaceUIWindow* window, WINBOOL frameWindow) override;
    STDMETHOD(TranslateAccelerator)(LPMSG msg, const GUID* group, DWORD command) override;
    STDMETHOD(GetOptionKeyPath)(LPOLESTR* key, DWORD reserved) override;
    STDMETHOD(GetDropTarget)(IDropTarget* dropTarget, IDropTarget** result) override;
    STDMETHOD(GetExternal)(IDispatch** dispatch) override;
    STDMETHOD(TranslateUrl)(DWORD translate, LPWSTR urlIn, LPWSTR* urlOut) override;
    STDMETHOD(FilterDataObject)(IDataObject* object, IDataObject** result) override;

    // IServiceProvider
    STDMETHOD(QueryService)(REFGUID service, REFIID iid, void** out) override;

    // IOleCommandTarget
    STDMETHOD(QueryStatus)(const GUID* group, ULONG count, OLECMD commands[], OLECMDTEXT* text) override;
    STDMETHOD(Exec)(const GUID* group, DWORD command, DWORD options, VARIANT* in, VARIANT* out) override;

    // IDispatch: the DWebBrowserEvents2 sink
    STDMETHOD(GetTypeInfoCount)(UINT* count) override;
    STDMETHOD(GetTypeInfo)(UINT index, LCID locale, ITypeInfo** info) override;
    STDMETHOD(GetIDsOfNames)(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
    STDMETHOD(Invoke)
    (DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
     UINT* argError) override;

    // ITranslateAccelerator
    LRESULT TranslateAccelerator(MSG* msg) override;

protected:
    virtual void OnNavigateComplete(IDispatch* dispatch, VARIANT*& url);

    IWebBrowser2* browser = nullptr;
    LONG refCount = 0;
    DWORD eventCookie = 0;
    CUIString homePage;
    bool autoNavigate = false;
    IBrowserHostCallback* callback = nullptr;
};

// The key-accelerator rule the browser and Flash controls share: key messages
// go to the object's IOleInPlaceActiveObject while the focused window is the
// host window or inside it. S_FALSE for other messages and failed lookups.
LRESULT TranslateAcceleratorFor(IUnknown* object, HWND hostWindow, MSG* msg);

} // namespace SkinUI
