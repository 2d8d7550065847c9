/*
 * Hosts a COM control inside a UI element. SetClsid, SetClsidText or the clsid attribute choose
 * the class. CreateControl then makes the object, from the named module's own class factory when
 * one is set or else through CoCreateInstance, attaches a CActiveXCtrl site, and activates it in
 * place in the paint window; this happens at once, or at the next SetPos when creation is delayed.
 * SetPos keeps the object's extent and rectangles in step with the item, windowless objects draw
 * in Paint and take input in FilterMessage, and ReleaseControl undoes it all.
 */
#include "ui/controls/activex.h"

#include "ui/controls/activex_site.h"
#include "ui/controls/mouse_passing.h"
#include "ui/core/paint_manager/paint_manager.h"

#include <ocidl.h>

#include <cwchar>

namespace SkinUI
{

namespace
{

using DllGetClassObjectFn = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);

// The object from a module's own class factory, or null.
IOleObject* CreateFromModule(const wchar_t* module, const CLSID& clsid)
{
    // Kept loaded: objects it made may outlive any handle we could free.
    HMODULE library = ::LoadLibraryW(module);
    if (library == nullptr)
        return nullptr;
    auto getClassObject =
        reinterpret_cast<DllGetClassObjectFn>(reinterpret_cast<void*>(::GetProcAddress(library, "DllGetClassObject")));
    if (getClassObject == nullptr)
        return nullptr;
    IClassFactory* factory = nullptr;
    // A factory that reports success without returning one counts as failure; the factory is
    // released once it has made the object.
    if (FAILED(getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory))) || factory == nullptr)
        return nullptr;
    IOleObject* object = nullptr;
    if (FAILED(factory->CreateInstance(nullptr, IID_IOleObject, reinterpret_cast<void**>(&object))))
        object = nullptr;
    factory->Release();
    return object;
}

} // namespace

// Advises the sink on the object's connection point for the events, storing the cookie, or
// unadvises with the stored cookie and clears it even if Unadvise fails; S_FALSE when there is no
// object or, for unadvise, no cookie.
HRESULT ConnectEventSink(IUnknown* object, REFIID events, IDispatch* sink, DWORD& cookie, bool advise)
{
    if (object == nullptr || (!advise && cookie == 0))
        return S_FALSE;
    IConnectionPointContainer* container = nullptr;
    HRESULT result = object->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
    if (FAILED(result) || container == nullptr)
        return FAILED(result) ? result : E_FAIL;
    IConnectionPoint* point = nullptr;
    result = container->FindConnectionPoint(events, &point);
    container->Release();
    if (FAILED(result) || point == nullptr)
        return FAILED(result) ? result : E_FAIL;
    if (advise) {
        result = point->Advise(sink, &cookie);
    } else {
        result = point->Unadvise(cookie);
        cookie = 0;
    }
    point->Release();
    return result;
}

CActiveXUI::CActiveXUI() = default;

CActiveXUI::~CActiveXUI()
{
    CActiveXUI::ReleaseControl();
}

const wchar_t* CActiveXUI::GetClass() const
{
    return L"ActiveXUI";
}

void* CActiveXUI::GetInterface(const wchar_t* name)
{
    if (wcscmp(name, L"ActiveX") == 0)
        return this;
    return CControlUI::GetInterface(name);
}

SIZE CActiveXUI::ToHiMetric(SIZE pixels)
{
    HDC screen = ::GetDC(nullptr);
    const int ppiX = ::GetDeviceCaps(screen, LOGPIXELSX);
    const int ppiY = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    // HIMETRIC is hundredths of a millimetre, 2540 per inch: 100 pixels at 96 per inch give 2646,
    // MulDiv rounding 2645.83.
    return {::MulDiv(2540, pixels.cx, ppiX), ::MulDiv(2540, pixels.cy, ppiY)};
}

RECT CActiveXUI::SiteRect() const
{
    // A windowed object sits in its own host window, which SetPos moves over the item, so its rect
    // starts at 0,0; a windowless object keeps the item rect as it is.
    RECT rc = itemRect;
    if (site != nullptr && !site->IsWindowless())
        ::OffsetRect(&rc, -rc.left, -rc.top);
    return rc;
}

bool CActiveXUI::SetClsid(const CLSID& value)
{
    // GUID_NULL is refused; a new class clears created so that SetPos or SetDelayCreate(false)
    // creates it later when creation is delayed.
    if (IsEqualCLSID(value, GUID_NULL))
        return false;
    created = false;
    clsid = value;
    if (!delayCreate)
        CreateControl();
    return true;
}

bool CActiveXUI::SetClsidText(const wchar_t* text)
{
    wchar_t buffer[100] = {};
    wcsncpy(buffer, text != nullptr ? text : L"", 99);
    CLSID value = GUID_NULL;
    // Text starting with a brace is read as a CLSID string, other text as a ProgID; a failed
    // lookup gives GUID_NULL, which SetClsid refuses.
    HRESULT result = buffer[0] == L'{' ? ::CLSIDFromString(buffer, &value) : ::CLSIDFromProgID(buffer, &value);
    if (FAILED(result))
        value = GUID_NULL;
    return SetClsid(value);
}

void CActiveXUI::SetDelayCreate(bool delay)
{
    if (delayCreate == delay)
        return;
    delayCreate = delay;
    if (!delay && !created && !IsEqualCLSID(clsid, GUID_NULL))
        CreateControl();
}

HRESULT CActiveXUI::GetControl(REFIID iid, void** out) const
{
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    // E_PENDING until a control has been created.
    if (object == nullptr)
        return E_PENDING;
    return object->QueryInterface(iid, out);
}

void CActiveXUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    if (wcscmp(name, L"clsid") == 0)
        SetClsidText(value);
    else if (wcscmp(name, L"modulename") == 0)
        SetModuleName(value);
    else if (wcscmp(name, L"delaycreate") == 0)
        SetDelayCreate(wcscmp(value, L"true") == 0);
    else
        CControlUI::SetAttribute(name, value);
}

void CActiveXUI::ReleaseControl()
{
    // The object's IObjectWithSite link is cut, the object is closed without saving, its client
    // site is cleared and its reference is dropped; then the site is cut loose from this control
    // so it cannot call back, and the message filter is removed.
    hostWindow = nullptr;
    if (object != nullptr) {
        IObjectWithSite* withSite = nullptr;
        if (SUCCEEDED(object->QueryInterface(IID_IObjectWithSite, reinterpret_cast<void**>(&withSite))) &&
            withSite != nullptr) {
            withSite->SetSite(nullptr);
            withSite->Release();
        }
        object->Close(OLECLOSE_NOSAVE);
        object->SetClientSite(nullptr);
        object->Release();
        object = nullptr;
    }
    if (site != nullptr) {
        site->owner = nullptr;
        site->Release();
        site = nullptr;
    }
    if (manager != nullptr)
        manager->RemoveMessageFilter(this);
}

bool CActiveXUI::CreateControl()
{
    // A derived release keeps the object (it undoes only its own additions):
    // the host's release then closes it, so a new CLSID leaks no old object.
    ReleaseControl();
    CActiveXUI::ReleaseControl();
    // Set before any step can fail, so SetPos does not retry a failed creation on every move.
    created = true;

    IOleControl* control = nullptr;
    // The named module is tried first; CoCreateInstance is the fallback when it gives nothing.
    if (!moduleName.IsEmpty())
        control = reinterpret_cast<IOleControl*>(CreateFromModule(moduleName.GetData(), clsid));
    if (control == nullptr &&
        FAILED(::CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IOleControl, reinterpret_cast<void**>(&control))))
        return false;
    if (control == nullptr)
        return false;
    // The object is kept through IOleObject; the IOleControl reference is dropped either way.
    HRESULT result = control->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object));
    control->Release();
    if (FAILED(result) || object == nullptr) {
        object = nullptr;
        return false;
    }

    site = new CActiveXCtrl(this);
    DWORD misc = 0;
    object->GetMiscStatus(DVASPECT_CONTENT, &misc);
    IOleClientSite* clientSite = nullptr;
    site->QueryInterface(IID_IOleClientSite, reinterpret_cast<void**>(&clientSite));
    // Objects flagged OLEMISC_SETCLIENTSITEFIRST get the client site before InitNew, and all
    // others get it after.
    if (misc & OLEMISC_SETCLIENTSITEFIRST)
        object->SetClientSite(clientSite);

    IPersistStreamInit* persist = nullptr;
    if (SUCCEEDED(object->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persist))) &&
        persist != nullptr) {
        result = persist->InitNew();
        persist->Release();
        // On failure the object and site stay set; ReleaseControl frees them on the next creation
        // or at destruction.
        if (FAILED(result)) {
            clientSite->Release();
            return false;
        }
    }
    if ((misc & OLEMISC_SETCLIENTSITEFIRST) == 0)
        object->SetClientSite(clientSite);

    // The richest view interface wins: IViewObjectEx, then IViewObject2, then IViewObject; Paint
    // and FilterMessage use it for windowless drawing and hit testing.
    void** view = reinterpret_cast<void**>(&site->viewObject);
    if (FAILED(object->QueryInterface(IID_IViewObjectEx, view)) &&
        FAILED(object->QueryInterface(IID_IViewObject2, view)) && FAILED(object->QueryInterface(IID_IViewObject, view)))
        site->viewObject = nullptr;
    object->SetHostNames(L"UIActiveX", nullptr);
    if (manager != nullptr) {
        DeletionWatch watch(this); // a "showactivex" handler may delete the control
        manager->SendNotify(this, L"showactivex");
        if (watch.Deleted()) {
            clientSite->Release();
            return false;
        }
    }

    // Objects invisible at run time are not activated; others are activated in place in the paint
    // window at the item rect.
    if ((misc & OLEMISC_INVISIBLEATRUNTIME) == 0) {
        RECT rc = itemRect;
        result = object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, clientSite, 0,
                                manager != nullptr ? manager->GetPaintWindow() : nullptr, &rc);
    }
    IObjectWithSite* withSite = nullptr;
    if (SUCCEEDED(object->QueryInterface(IID_IObjectWithSite, reinterpret_cast<void**>(&withSite))) &&
        withSite != nullptr) {
        withSite->SetSite(static_cast<IOleClientSite*>(site));
        withSite->Release();
    }
    clientSite->Release();
    return SUCCEEDED(result);
}

void CActiveXUI::SetPos(RECT rc)
{
    CControlUI::SetPos(rc);
    // Creation waits for the first SetPos when it was not done earlier; CreateControl sends
    // showactivex, and that notification's handler may delete this control.
    if (!created) {
        DeletionWatch watch(this);
        CreateControl();
        if (watch.Deleted())
            return;
    }
    if (object == nullptr || site == nullptr)
        return;
    // The extent goes to the object in HIMETRIC, and the in-place rects come from SiteRect.
    SIZE hiMetric = ToHiMetric({itemRect.right - itemRect.left, itemRect.bottom - itemRect.top});
    SIZEL extent = {hiMetric.cx, hiMetric.cy};
    object->SetExtent(DVASPECT_CONTENT, &extent);
    if (site->inPlaceObject != nullptr) {
        RECT objectRect = SiteRect();
        site->inPlaceObject->SetObjectRects(&objectRect, &objectRect);
    }
    // Windowed objects have their host window moved over the item.
    if (!site->IsWindowless() && hostWindow != nullptr)
        ::MoveWindow(hostWindow, itemRect.left, itemRect.top, itemRect.right - itemRect.left,
                     itemRect.bottom - itemRect.top, TRUE);
}

void CActiveXUI::ShowHostWindow()
{
    // Only a windowed object's host window follows the control's visibility.
    if (site != nullptr && !site->IsWindowless() && hostWindow != nullptr)
        ::ShowWindow(hostWindow, IsVisible() ? SW_SHOW : SW_HIDE);
}

void CActiveXUI::SetVisible(bool value)
{
    DeletionWatch watch(this); // hiding drops the focus, and a "killfocus" handler may delete the control
    CControlUI::SetVisible(value);
    if (!watch.Deleted())
        ShowHostWindow();
}

void CActiveXUI::SetInheritedVisible(bool value)
{
    DeletionWatch watch(this);
    CControlUI::SetInheritedVisible(value);
    if (!watch.Deleted())
        ShowHostWindow();
}

void CActiveXUI::Paint(HDC dc, const RECT& paint)
{
    RECT meet;
    if (!::IntersectRect(&meet, &paint, &itemRect))
        return;
    // Only windowless objects are drawn here, through their view object, over the item rect;
    // windowed ones paint their own window.
    if (site != nullptr && site->IsWindowless() && site->viewObject != nullptr) {
        RECTL bounds = {itemRect.left, itemRect.top, itemRect.right, itemRect.bottom};
        site->viewObject->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds, &bounds, nullptr, 0);
    }
}

LRESULT CActiveXUI::FilterMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    // Messages go to an object only while it is in-place active, windowless and has an in-place
    // object.
    if (site == nullptr || !site->IsInPlaceActive() || !site->IsWindowless() || site->inPlaceObject == nullptr)
        return 0;
    // take turns false for WM_SETCURSOR, WM_HELP and WM_CONTEXTMENU: the object sees these
    // messages, but handled is not set for them.
    bool take = true;
    if (IsMouseMessage(message) || message == WM_SETCURSOR) {
        // With the mouse disabled, mouse messages are not passed on, but WM_SETCURSOR still is.
        if (IsMouseMessage(message) && !IsMouseEnabled())
            return 0;
        // Unless the object holds the capture, a mouse message reaches it only when QueryHitPoint
        // reports a hit at the point; without IViewObjectEx nothing is passed.
        if (!site->IsCaptured()) {
            IViewObjectEx* viewEx = nullptr;
            if (site->viewObject == nullptr ||
                FAILED(site->viewObject->QueryInterface(IID_IViewObjectEx, reinterpret_cast<void**>(&viewEx))) ||
                viewEx == nullptr)
                return 0;
            DWORD hit = HITRESULT_OUTSIDE;
            // Casting to short keeps coordinates left of or above the window negative.
            POINT pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            viewEx->QueryHitPoint(DVASPECT_CONTENT, &itemRect, pt, 0, &hit);
            viewEx->Release();
            if (hit != HITRESULT_HIT)
                return 0;
        }
        if (message == WM_SETCURSOR)
            take = false;
    } else if (message == WM_HELP || message == WM_CONTEXTMENU) {
        take = false;
    } else if (message >= WM_KEYFIRST && message <= WM_KEYLAST) {
        // Keys go to the object only while the control has the focus.
        if (!IsFocused())
            return 0;
    } else {
        return 0;
    }
    LRESULT result = 0;
    const HRESULT answer = site->inPlaceObject->OnWindowMessage(message, wParam, lParam, &result);
    // handled is set only when the object answers S_OK.
    if (take && answer == S_OK)
        handled = true;
    return result;
}

} // namespace SkinUI
