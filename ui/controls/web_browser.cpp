/*
 * Hosts a web browser ActiveX object inside the control tree and plays the host side of its COM
 * conversation. CreateControl has the base class make the object, takes its IWebBrowser2
 * reference, navigates to the home page when automatic navigation is on and connects the control
 * as the sink for the browser's events; ReleaseControl undoes these. Invoke checks each event's
 * argument count and forwards it to the callback. After every completed navigation the control
 * installs itself as the document's UI handler, whose methods defer to the callback or answer with
 * a default. Exec answers script-error commands, and key messages reach the browser through the
 * paint manager's accelerator list.
 */
#include "ui/controls/web_browser.h"

#include "ui/core/paint_manager/paint_manager.h"

// clang-format off
#include <exdispid.h>
#include <mshtml.h>
// clang-format on

#include <cwchar>

namespace SkinUI
{

const IID kIidCustomDoc = {0x3050F3F0, 0x98B5, 0x11CF, {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}};
const GUID kCgidDocHostCommandHandler = {0xF38BC242, 0xB950, 0x11D1, {0x89, 0x18, 0x00, 0xC0, 0x4F, 0xC2, 0xC8, 0x36}};
const IID kIidDownloadManager = {0x988934A4, 0x064B, 0x11D3, {0xBB, 0x80, 0x00, 0x10, 0x4B, 0x35, 0xE7, 0xF9}};
const IID kIidHtmlDocument2 = {0x332C4425, 0x26CB, 0x11D0, {0xB4, 0x83, 0x00, 0xC0, 0x4F, 0xD9, 0x01, 0x19}};

namespace
{

const CLSID kClsidWebBrowser = {0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};
const IID kDiidWebBrowserEvents2 = {0x34A715A0, 0x6587, 0x11D0, {0x92, 0x4A, 0x00, 0x20, 0xAF, 0xC7, 0xAC, 0x4D}};
constexpr DWORD kShowScriptError = 40; // OLECMDID_SHOWSCRIPTERROR

// The event's arguments, first argument first (they are stored in reverse).
VARIANT* Arg(DISPPARAMS* params, UINT index)
{
    // With cArgs of 7, index 0 reads rgvarg[6] and index 6 reads rgvarg[0]; the index must stay
    // below cArgs, which Invoke checks through its per-event counts before any call.
    return &params->rgvarg[params->cArgs - 1 - index];
}

// One property of a script error's event object; the answer of the read.
HRESULT ReadProperty(IDispatch* object, const wchar_t* name, VARIANT* value)
{
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = 0;
    // The name is resolved to a DISPID first; a name the object does not know ends the read with
    // the lookup's error and no Invoke.
    HRESULT result = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id);
    if (FAILED(result))
        return result;
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    ::VariantInit(value);
    return object->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_PROPERTYGET, &none, value, nullptr, nullptr);
}

} // namespace

LRESULT TranslateAcceleratorFor(IUnknown* object, HWND hostWindow, MSG* msg)
{
    // Only keyboard messages are offered to the browser; anything else is reported as not handled.
    if (msg == nullptr || msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST)
        return S_FALSE;
    if (object == nullptr)
        return E_NOTIMPL;
    // Walks from the focused window up its parent chain; the key goes to the browser only when the
    // host window is the focus or one of its ancestors, and a null host window never matches.
    for (HWND window = ::GetFocus(); window != nullptr; window = ::GetParent(window)) {
        if (window != hostWindow || hostWindow == nullptr)
            continue;
        IOleInPlaceActiveObject* active = nullptr;
        // The in-place active object is queried per key and released as soon as its answer is
        // taken.
        if (FAILED(object->QueryInterface(IID_IOleInPlaceActiveObject, reinterpret_cast<void**>(&active))) ||
            active == nullptr)
            return S_FALSE;
        const HRESULT result = active->TranslateAccelerator(msg);
        active->Release();
        return result;
    }
    return S_FALSE;
}

CWebBrowserUI::CWebBrowserUI()
{
    // Only the class ID is chosen here; no browser object exists until CreateControl.
    clsid = kClsidWebBrowser;
}

CWebBrowserUI::~CWebBrowserUI()
{
    // The browser-specific teardown (accelerator, event sink, browser reference) runs before the
    // base class's own release.
    CWebBrowserUI::ReleaseControl();
    CActiveXUI::ReleaseControl();
}

const wchar_t* CWebBrowserUI::GetClass() const
{
    return L"WebBrowserUI";
}

void* CWebBrowserUI::GetInterface(const wchar_t* name)
{
    if (wcscmp(name, L"WebBrowser") == 0)
        return this;
    return CActiveXUI::GetInterface(name);
}

void CWebBrowserUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    if (wcscmp(name, L"homepage") == 0)
        SetHomePage(value);
    else if (wcscmp(name, L"autonavi") == 0)
        SetAutoNavigation(wcscmp(value, L"true") == 0);
    else
        CActiveXUI::SetAttribute(name, value);
}

bool CWebBrowserUI::CreateControl()
{
    if (!CActiveXUI::CreateControl())
        return false;
    // Joining the paint manager's accelerator list is what lets TranslateAccelerator(MSG*) see
    // keys at all.
    if (manager != nullptr)
        manager->AddTranslateAccelerator(this);
    // A reference left from an earlier creation is dropped so a re-created control holds only one.
    if (browser != nullptr)
        browser->Release();
    browser = nullptr;
    // If the object gives no IWebBrowser2, browser stays null and Navigate becomes a no-op.
    GetControl(IID_IWebBrowser2, reinterpret_cast<void**>(&browser));
    if (autoNavigate && !homePage.IsEmpty())
        Navigate(homePage.GetData());
    // The control connects itself as the event sink last, after browser is set for the handlers
    // that use it.
    RegisterEventSink(true);
    return true;
}

void CWebBrowserUI::ReleaseControl()
{
    created = false;
    if (manager != nullptr)
        manager->RemoveTranslateAccelerator(this);
    // The sink is disconnected while browser is still set, then the reference is dropped.
    RegisterEventSink(false);
    // The browser reference goes with the connection; the host closes the object.
    if (browser != nullptr) {
        browser->Release();
        browser = nullptr;
    }
}

void CWebBrowserUI::Navigate(const wchar_t* url)
{
    // A null URL or a control without a browser does nothing.
    if (url == nullptr || browser == nullptr)
        return;
    VARIANT target;
    ::VariantInit(&target);
    target.vt = VT_BSTR;
    // The URL is copied into a BSTR owned by target; VariantClear frees it after Navigate2
    // returns.
    target.bstrVal = ::SysAllocString(url);
    browser->Navigate2(&target, nullptr, nullptr, nullptr, nullptr);
    ::VariantClear(&target);
}

HRESULT CWebBrowserUI::RegisterEventSink(bool advise)
{
    IUnknown* target = object;
    // Without a hosted object nothing can be connected, so E_PENDING is returned; eventCookie is
    // handed to ConnectEventSink for both the advise and the unadvise.
    return target != nullptr
               ? ConnectEventSink(target, kDiidWebBrowserEvents2, static_cast<IDispatch*>(this), eventCookie, advise)
               : E_PENDING;
}

HRESULT CWebBrowserUI::Download(IMoniker* moniker, IBindCtx* context, DWORD bindVerb, LONG gripInfo, BINDINFO* bindInfo,
                                LPCOLESTR headers, LPCOLESTR redirect, UINT codePage)
{
    // With no callback the download is reported as handled.
    if (callback == nullptr)
        return S_OK;
    return callback->Download(moniker, context, bindVerb, gripInfo, bindInfo, headers, redirect, codePage);
}

void CWebBrowserUI::OnNavigateComplete(IDispatch* dispatch, VARIANT*& url)
{
    IDispatch* document = nullptr;
    // Each completed navigation re-hooks the control as UI handler of whichever document the
    // browser holds now, before the callback hears of the navigation.
    if (browser != nullptr && browser->get_Document(&document) == S_OK && document != nullptr) {
        ICustomDoc* custom = nullptr;
        if (SUCCEEDED(document->QueryInterface(kIidCustomDoc, reinterpret_cast<void**>(&custom))) &&
            custom != nullptr) {
            custom->SetUIHandler(static_cast<IDocHostUIHandler*>(this));
            custom->Release();
        }
        document->Release();
    }
    if (callback != nullptr)
        callback->NavigateComplete2(dispatch, url);
}

// ---- IUnknown

STDMETHODIMP CWebBrowserUI::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    // IUnknown maps through IDocHostUIHandler, so every IUnknown query returns the same pointer.
    if (iid == IID_IDocHostUIHandler || iid == IID_IUnknown)
        *out = static_cast<IDocHostUIHandler*>(this);
    else if (iid == IID_IDispatch || iid == kDiidWebBrowserEvents2)
        *out = static_cast<IDispatch*>(this);
    else if (iid == IID_IServiceProvider)
        *out = static_cast<IServiceProvider*>(this);
    else if (iid == IID_IOleCommandTarget)
        *out = static_cast<IOleCommandTarget*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) CWebBrowserUI::AddRef()
{
    return static_cast<ULONG>(::InterlockedIncrement(&refCount));
}

STDMETHODIMP_(ULONG) CWebBrowserUI::Release()
{
    // Release only lowers the count; the control is not freed here, so its lifetime follows
    // whoever owns it as a control.
    return static_cast<ULONG>(::InterlockedDecrement(&refCount));
}

// ---- IDocHostUIHandler: the callback's answer, else the default

STDMETHODIMP CWebBrowserUI::ShowContextMenu(DWORD id, POINT* pt, IUnknown* commandTarget, IDispatch* reserved)
{
    // S_FALSE leaves the browser to show its own context menu.
    return callback != nullptr ? callback->ShowContextMenu(id, pt, commandTarget, reserved) : S_FALSE;
}

STDMETHODIMP CWebBrowserUI::GetHostInfo(DOCHOSTUIINFO* info)
{
    return callback != nullptr ? callback->GetHostInfo(info) : E_NOTIMPL;
}

STDMETHODIMP CWebBrowserUI::ShowUI(DWORD id, IOleInPlaceActiveObject* activeObject, IOleCommandTarget* commandTarget,
                                   IOleInPlaceFrame* frame, IOleInPlaceUIWindow* document)
{
    return callback != nullptr ? callback->ShowUI(id, activeObject, commandTarget, frame, document) : S_OK;
}

STDMETHODIMP CWebBrowserUI::HideUI()
{
    return callback != nullptr ? callback->HideUI() : S_OK;
}

STDMETHODIMP CWebBrowserUI::UpdateUI()
{
    return callback != nullptr ? callback->UpdateUI() : S_OK;
}

STDMETHODIMP CWebBrowserUI::EnableModeless(WINBOOL enable)
{
    return callback != nullptr ? callback->EnableModeless(enable) : E_NOTIMPL;
}

STDMETHODIMP CWebBrowserUI::OnDocWindowActivate(WINBOOL activate)
{
    return callback != nullptr ? callback->OnDocWindowActivate(activate) : E_NOTIMPL;
}

STDMETHODIMP CWebBrowserUI::OnFrameWindowActivate(WINBOOL activate)
{
    return callback != nullptr ? callback->OnFrameWindowActivate(activate) : E_NOTIMPL;
}

STDMETHODIMP CWebBrowserUI::ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window, WINBOOL frameWindow)
{
    return callback != nullptr ? callback->ResizeBorder(border, window, frameWindow) : E_NOTIMPL;
}

STDMETHODIMP CWebBrowserUI::TranslateAccelerator(LPMSG msg, const GUID* group, DWORD command)
{
    // S_FALSE lets the browser process the key itself.
    return callback != nullptr ? callback->TranslateAccelerator(msg, group, command) : S_FALSE;
}

STDMETHODIMP CWebBrowserUI::GetOptionKeyPath(LPOLESTR* key, DWORD reserved)
{
    return callback != nullptr ? callback->GetOptionKeyPath(key, reserved) : E_NOTIMPL;
}

STDMETHODIMP CWebBrowserUI::GetDropTarget(IDropTarget* dropTarget, IDropTarget** result)
{
    return callback != nullptr ? callback->GetDropTarget(dropTarget, result) : S_FALSE;
}

STDMETHODIMP CWebBrowserUI::GetExternal(IDispatch** dispatch)
{
    return callback != nullptr ? callback->GetExternal(dispatch) : S_FALSE;
}

STDMETHODIMP CWebBrowserUI::TranslateUrl(DWORD translate, LPWSTR urlIn, LPWSTR* urlOut)
{
    if (callback != nullptr)
        return callback->TranslateUrl(translate, urlIn, urlOut);
    // The out URL is nulled so the browser reads no translation.
    if (urlOut != nullptr)
        *urlOut = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserUI::FilterDataObject(IDataObject* object, IDataObject** result)
{
    if (callback != nullptr)
        return callback->FilterDataObject(object, result);
    if (result != nullptr)
        *result = nullptr;
    return E_NOTIMPL;
}

// ---- IServiceProvider

// The download manager is recognised but not handed out: the control is not
// one, so the browser keeps its own downloads.
STDMETHODIMP CWebBrowserUI::QueryService(REFGUID, REFIID, void** out)
{
    if (out != nullptr)
        *out = nullptr;
    return E_NOINTERFACE;
}

// ---- IOleCommandTarget

STDMETHODIMP CWebBrowserUI::QueryStatus(const GUID*, ULONG, OLECMD[], OLECMDTEXT*)
{
    // No command status is offered for any group.
    return OLECMDERR_E_NOTSUPPORTED;
}

// A script error keeps the page's scripts running without the error dialog.
STDMETHODIMP CWebBrowserUI::Exec(const GUID* group, DWORD command, DWORD, VARIANT* in, VARIANT* out)
{
    // Commands from any other group are rejected before the command number is looked at.
    if (group == nullptr || !IsEqualGUID(*group, kCgidDocHostCommandHandler))
        return OLECMDERR_E_UNKNOWNGROUP;
    if (command != kShowScriptError)
        return OLECMDERR_E_NOTSUPPORTED;
    // The incoming argument carries the document that raised the script error.
    if (in == nullptr || (in->vt != VT_UNKNOWN && in->vt != VT_DISPATCH) || in->punkVal == nullptr)
        return E_INVALIDARG;

    // result starts as E_FAIL and ends as the answer of the last property read; each value read is
    // cleared, none is kept.
    HRESULT result = E_FAIL;
    IHTMLDocument2* document = nullptr;
    if (SUCCEEDED(in->punkVal->QueryInterface(kIidHtmlDocument2, reinterpret_cast<void**>(&document))) &&
        document != nullptr) {
        IHTMLWindow2* window = nullptr;
        if (SUCCEEDED(document->get_parentWindow(&window)) && window != nullptr) {
            IHTMLEventObj* event = nullptr;
            if (SUCCEEDED(window->get_event(&event)) && event != nullptr) {
                static const wchar_t* const kProperties[] = {L"errorLine", L"errorCharacter", L"errorCode",
                                                             L"errorMessage", L"errorUrl"};
                for (const wchar_t* name : kProperties) {
                    VARIANT value;
                    result = ReadProperty(event, name, &value);
                    ::VariantClear(&value);
                }
                event->Release();
            }
            window->Release();
        }
        document->Release();
    }
    // The VARIANT_TRUE answer is written whatever the reads returned, so scripts keep running even
    // when the error details could not be read.
    if (out != nullptr) {
        ::VariantClear(out);
        out->vt = VT_BOOL;
        out->boolVal = VARIANT_TRUE;
    }
    return result;
}

// ---- IDispatch: DWebBrowserEvents2

STDMETHODIMP CWebBrowserUI::GetTypeInfoCount(UINT* count)
{
    if (count != nullptr)
        *count = 0;
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserUI::GetTypeInfo(UINT, LCID, ITypeInfo**)
{
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserUI::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserUI::Invoke(DISPID id, REFIID iid, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*)
{
    // Event calls must carry IID_NULL, as IDispatch requires.
    if (!IsEqualIID(iid, IID_NULL))
        return E_INVALIDARG;
    // How many arguments each forwarded event reads; fewer is a broken call.
    UINT needed = 0;
    switch (id) {
    // Status text changes are acknowledged and dropped.
    case DISPID_STATUSTEXTCHANGE: return S_OK;
    case DISPID_COMMANDSTATECHANGE: needed = 2; break;
    case DISPID_BEFORENAVIGATE2: needed = 7; break;
    case DISPID_NAVIGATECOMPLETE2: needed = 2; break;
    case DISPID_NAVIGATEERROR: needed = 5; break;
    case DISPID_NEWWINDOW3: needed = 5; break;
    default: return DISP_E_MEMBERNOTFOUND;
    }
    // This check guards every Arg call below: for example, BeforeNavigate2 reads indexes 0 to 6,
    // so fewer than 7 arguments return DISP_E_BADPARAMCOUNT.
    if (params == nullptr || params->cArgs < needed || params->rgvarg == nullptr)
        return DISP_E_BADPARAMCOUNT;

    switch (id) {
    case DISPID_COMMANDSTATECHANGE:
        if (callback != nullptr)
            callback->CommandStateChange(Arg(params, 0)->lVal, Arg(params, 1)->boolVal);
        break;
    case DISPID_BEFORENAVIGATE2:
        if (callback != nullptr)
            callback->BeforeNavigate2(Arg(params, 0)->pdispVal, Arg(params, 1)->pvarVal, Arg(params, 2)->pvarVal,
                                      Arg(params, 3)->pvarVal, Arg(params, 4)->pvarVal, Arg(params, 5)->pvarVal,
                                      Arg(params, 6)->pboolVal);
        break;
    // This event runs even without a callback, because OnNavigateComplete also installs the UI
    // handler.
    case DISPID_NAVIGATECOMPLETE2: OnNavigateComplete(Arg(params, 0)->pdispVal, Arg(params, 1)->pvarVal); break;
    case DISPID_NAVIGATEERROR:
        if (callback != nullptr)
            callback->NavigateError(Arg(params, 0)->pdispVal, Arg(params, 1)->pvarVal, Arg(params, 2)->pvarVal,
                                    Arg(params, 3)->pvarVal, Arg(params, 4)->pboolVal);
        break;
    case DISPID_NEWWINDOW3:
        if (callback != nullptr)
            callback->NewWindow3(Arg(params, 0)->ppdispVal, Arg(params, 1)->pboolVal,
                                 static_cast<DWORD>(Arg(params, 2)->lVal), Arg(params, 3)->bstrVal,
                                 Arg(params, 4)->bstrVal);
        break;
    default: break;
    }
    return S_OK;
}

// ---- ITranslateAccelerator

LRESULT CWebBrowserUI::TranslateAccelerator(MSG* msg)
{
    // The paint manager calls this for keys through the list joined in CreateControl; a control
    // without a browser answers E_NOTIMPL.
    return TranslateAcceleratorFor(browser, hostWindow, msg);
}

} // namespace SkinUI
