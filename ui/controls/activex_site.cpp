/*
 * Implements the OLE container side for CActiveXUI. CActiveXCtrl is the site the embedded object
 * calls back into. During in-place activation it either takes the manager's paint window as the
 * host (windowless, with the owning CActiveXUI registered as a message filter) or creates a
 * CActiveXWnd child window and uses that. Both paths store the chosen handle in owner->hostWindow,
 * which the drawing, capture, invalidation and DC calls here then target. CActiveXFrameWnd and
 * CActiveXEnum are small reference-counted helpers handed out by GetWindowContext and EnumObjects;
 * each starts at a count of one, and that reference passes to the caller.
 */
#include "ui/controls/activex_site.h"

#include "ui/controls/activex.h"
#include "ui/core/paint_manager/paint_manager.h"

namespace SkinUI
{

namespace
{

// IEnumUnknown over the hosted object alone.
class CActiveXEnum final : public IEnumUnknown
{
public:
    // Holds its own reference to the object for the enumerator's lifetime; the destructor gives it
    // back.
    explicit CActiveXEnum(IUnknown* object) : object(object) { object->AddRef(); }

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr)
            return E_POINTER;
        *out = nullptr;
        // Only IUnknown and IEnumUnknown are answered, both with the same pointer, and a
        // successful query adds a reference for the caller.
        if (iid != IID_IUnknown && iid != IID_IEnumUnknown)
            return E_NOINTERFACE;
        *out = static_cast<IEnumUnknown*>(this);
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&refCount)); }
    // Frees itself when the count reaches zero; the destructor is private, so deletion only ever
    // happens here.
    STDMETHODIMP_(ULONG) Release() override
    {
        const LONG count = ::InterlockedDecrement(&refCount);
        if (count == 0)
            delete this;
        return static_cast<ULONG>(count);
    }
    // The object once, whatever count is asked; then nothing.
    STDMETHODIMP Next(ULONG, IUnknown** items, ULONG* fetched) override
    {
        if (fetched != nullptr)
            *fetched = 0;
        if (items == nullptr)
            return E_POINTER;
        // position counts Next calls since the last Reset, so only the first one succeeds. A first
        // Next gives S_OK with fetched 1, a second gives S_FALSE with fetched 0, and after Reset
        // one more S_OK is possible.
        if (++position > 1)
            return S_FALSE;
        *items = object;
        // The caller receives its own reference and must release it.
        object->AddRef();
        if (fetched != nullptr)
            *fetched = 1;
        return S_OK;
    }
    STDMETHODIMP Skip(ULONG count) override
    {
        // Skip only moves position, so Skip(1) before the first Next makes that Next return
        // S_FALSE.
        position += static_cast<LONG>(count);
        return S_OK;
    }
    STDMETHODIMP Reset() override
    {
        position = 0;
        return S_OK;
    }
    STDMETHODIMP Clone(IEnumUnknown**) override { return E_NOTIMPL; }

private:
    ~CActiveXEnum() { object->Release(); }

    // Starts at one: the reference returned by EnumObjects belongs to its caller.
    LONG refCount = 1;
    LONG position = 0;
    IUnknown* object;
};

// The in-place frame handed to the control; it keeps the active object only.
class CActiveXFrameWnd final : public IOleInPlaceFrame
{
public:
    explicit CActiveXFrameWnd(CActiveXUI* owner) : owner(owner) {}

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr)
            return E_POINTER;
        *out = nullptr;
        // Answers all four frame interfaces along its inheritance chain with one pointer.
        if (iid != IID_IUnknown && iid != IID_IOleWindow && iid != IID_IOleInPlaceUIWindow &&
            iid != IID_IOleInPlaceFrame)
            return E_NOINTERFACE;
        *out = static_cast<IOleInPlaceFrame*>(this);
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&refCount)); }
    STDMETHODIMP_(ULONG) Release() override
    {
        const LONG count = ::InterlockedDecrement(&refCount);
        if (count == 0)
            delete this;
        return static_cast<ULONG>(count);
    }
    // Reports the manager's paint window as the frame window; fails with E_UNEXPECTED when there
    // is no owner or no manager yet.
    STDMETHODIMP GetWindow(HWND* window) override
    {
        if (owner == nullptr || owner->GetManager() == nullptr)
            return E_UNEXPECTED;
        *window = owner->GetManager()->GetPaintWindow();
        return S_OK;
    }
    STDMETHODIMP ContextSensitiveHelp(WINBOOL) override { return S_OK; }
    STDMETHODIMP GetBorder(LPRECT) override { return S_OK; }
    // Refuses every request for toolbar space, so the control cannot claim borders around the
    // frame.
    STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
    STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR) override
    {
        // Takes the new reference before dropping the old one, so passing the object already held
        // does not release it in between; null just clears it.
        if (object != nullptr)
            object->AddRef();
        if (activeObject != nullptr)
            activeObject->Release();
        activeObject = object;
        return S_OK;
    }
    STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return S_OK; }
    STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    STDMETHODIMP RemoveMenus(HMENU) override { return S_OK; }
    STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
    STDMETHODIMP EnableModeless(WINBOOL) override { return S_OK; }
    // S_FALSE tells the control the frame did not handle the keystroke.
    STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

private:
    // Releases any active object still held when the last reference goes.
    ~CActiveXFrameWnd()
    {
        if (activeObject != nullptr)
            activeObject->Release();
    }

    LONG refCount = 1;
    CActiveXUI* owner;
    IOleInPlaceActiveObject* activeObject = nullptr;
};

} // namespace

// ---- host window

HWND CActiveXWnd::Init(CActiveXCtrl* owner, HWND parent)
{
    // Stored before Create so the handler can reach the site from the messages Create itself
    // sends.
    site = owner;
    // A zero-sized visible child of parent; returns the new handle, or null when creation fails,
    // which CreateHostWindow turns into E_FAIL.
    return Create(parent, L"UIActiveX", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0, 0);
}

const wchar_t* CActiveXWnd::GetWindowClassName() const
{
    return L"ActiveXWnd";
}

UINT CActiveXWnd::GetClassStyle() const
{
    return 0;
}

// Fetches the object through the owner's GetControl, which adds a reference that is released after
// the call. It asks the object to perform the verb with this window as parent and the site
// rectangle, moved to 0,0, as its position. Returns silently when there is no site, owner or
// object.
void CActiveXWnd::DoVerb(LONG verb)
{
    if (site == nullptr || site->owner == nullptr)
        return;
    IOleObject* object = nullptr;
    if (FAILED(site->owner->GetControl(IID_IOleObject, reinterpret_cast<void**>(&object))) || object == nullptr)
        return;
    RECT rc = site->owner->SiteRect();
    object->DoVerb(verb, nullptr, static_cast<IOleClientSite*>(site), 0, hwnd, &rc);
    object->Release();
}

LRESULT CActiveXWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETFOCUS:
        // Gaining keyboard focus marks the site focused and UI-activates the control unless
        // OnUIActivate already recorded it as active.
        if (site != nullptr) {
            site->focused = true;
            if (!site->uiActive)
                DoVerb(OLEIVERB_UIACTIVATE);
        }
        break;
    case WM_MOUSEACTIVATE:
        // A mouse click first activates the control in place, unless its misc status carries
        // OLEMISC_NOUIACTIVATE or it is already in-place active; the message still goes on to the
        // base handler.
        if (site != nullptr && site->owner != nullptr && site->owner->object != nullptr) {
            DWORD misc = 0;
            site->owner->object->GetMiscStatus(DVASPECT_CONTENT, &misc);
            if ((misc & OLEMISC_NOUIACTIVATE) == 0 && !site->inPlaceActive)
                DoVerb(OLEIVERB_INPLACEACTIVATE);
        }
        break;
    case WM_KILLFOCUS:
        if (site != nullptr)
            site->focused = false;
        break;
    case WM_ERASEBKGND:
        // With a view object, the background erase is reported as done, so nothing is erased under
        // the control.
        if (site != nullptr && site->viewObject != nullptr)
            return 1;
        break;
    case WM_PAINT: {
        // BeginPaint and EndPaint only validate the update region; the host window draws nothing
        // itself, and the message does not reach the base handler.
        PAINTSTRUCT ps;
        ::BeginPaint(hwnd, &ps);
        ::EndPaint(hwnd, &ps);
        return 1;
    }
    // Wheel messages are swallowed here and never reach the base handler.
    case WM_MOUSEWHEEL: return 0;
    default: break;
    }
    return CWindowWnd::HandleMessage(message, wParam, lParam);
}

// ---- site

CActiveXCtrl::CActiveXCtrl(CActiveXUI* owner) : owner(owner) {}

// Destroys the host window, then drops the references held on the outer site, the view object and
// the in-place object.
CActiveXCtrl::~CActiveXCtrl()
{
    DestroyHostWindow();
    if (unknownSite != nullptr)
        unknownSite->Release();
    if (viewObject != nullptr)
        viewObject->Release();
    if (inPlaceObject != nullptr)
        inPlaceObject->Release();
}

STDMETHODIMP CActiveXCtrl::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    // IOleWindow and the three in-place site interfaces share one pointer through
    // IOleInPlaceSiteWindowless. IParseDisplayName is answered through IOleContainer, which
    // derives from it. Every success adds a reference.
    if (iid == IID_IUnknown || iid == IID_IOleWindow || iid == IID_IOleInPlaceSite || iid == IID_IOleInPlaceSiteEx ||
        iid == IID_IOleInPlaceSiteWindowless)
        *out = static_cast<IOleInPlaceSiteWindowless*>(this);
    else if (iid == IID_IOleClientSite)
        *out = static_cast<IOleClientSite*>(this);
    else if (iid == IID_IOleControlSite)
        *out = static_cast<IOleControlSite*>(this);
    else if (iid == IID_IObjectWithSite)
        *out = static_cast<IObjectWithSite*>(this);
    else if (iid == IID_IOleContainer || iid == IID_IParseDisplayName)
        *out = static_cast<IOleContainer*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) CActiveXCtrl::AddRef()
{
    return static_cast<ULONG>(::InterlockedIncrement(&refCount));
}

STDMETHODIMP_(ULONG) CActiveXCtrl::Release()
{
    // The count starts at one, taken by whoever constructs the site; the last Release deletes it
    // through the protected virtual destructor.
    const LONG count = ::InterlockedDecrement(&refCount);
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
}

STDMETHODIMP CActiveXCtrl::SetSite(IUnknown* newSite)
{
    // Adds a reference to the new site before releasing the old one, so setting the same site
    // twice keeps it alive; null clears the stored site.
    if (newSite != nullptr)
        newSite->AddRef();
    if (unknownSite != nullptr)
        unknownSite->Release();
    unknownSite = newSite;
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::GetSite(REFIID iid, void** out)
{
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    // Without a site set through SetSite, every query fails with E_FAIL and out stays null.
    if (unknownSite == nullptr)
        return E_FAIL;
    return unknownSite->QueryInterface(iid, out);
}

STDMETHODIMP CActiveXCtrl::SaveObject()
{
    return E_NOTIMPL;
}

STDMETHODIMP CActiveXCtrl::GetMoniker(DWORD, DWORD, IMoniker** moniker)
{
    if (moniker != nullptr)
        *moniker = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP CActiveXCtrl::GetContainer(IOleContainer** container)
{
    if (container == nullptr)
        return E_POINTER;
    *container = nullptr;
    // Prefers a container exposed by the outer site from SetSite; if there is none or it declines,
    // this site answers as its own container.
    HRESULT result = E_NOTIMPL;
    if (unknownSite != nullptr)
        result = unknownSite->QueryInterface(IID_IOleContainer, reinterpret_cast<void**>(container));
    if (FAILED(result))
        result = QueryInterface(IID_IOleContainer, reinterpret_cast<void**>(container));
    return result;
}

STDMETHODIMP CActiveXCtrl::ShowObject()
{
    // Draws the view object, when one is held, into a DC of the host window, using the owner's
    // skin position as bounds. Fails with E_FAIL when there is no host window or no DC.
    if (owner == nullptr)
        return E_UNEXPECTED;
    HDC dc = ::GetDC(owner->hostWindow);
    if (dc == nullptr || owner->hostWindow == nullptr) {
        if (dc != nullptr)
            ::ReleaseDC(owner->hostWindow, dc);
        return E_FAIL;
    }
    if (viewObject != nullptr) {
        const RECT& pos = owner->GetPos();
        RECTL bounds = {pos.left, pos.top, pos.right, pos.bottom};
        viewObject->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds, &bounds, nullptr, 0);
    }
    ::ReleaseDC(owner->hostWindow, dc);
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::OnShowWindow(WINBOOL)
{
    return E_NOTIMPL;
}

STDMETHODIMP CActiveXCtrl::RequestNewObjectLayout()
{
    return E_NOTIMPL;
}

// Always allows windowless activation; whether it happens depends on the flags the object passes
// to OnInPlaceActivateEx.
STDMETHODIMP CActiveXCtrl::CanWindowlessActivate()
{
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::GetCapture()
{
    if (owner == nullptr)
        return E_UNEXPECTED;
    return captured ? S_OK : S_FALSE;
}

STDMETHODIMP CActiveXCtrl::SetCapture(WINBOOL capture)
{
    if (owner == nullptr)
        return E_UNEXPECTED;
    // Only exactly TRUE counts as a capture request. Capture goes to the host window, which for a
    // windowless control is the manager's paint window; any other value releases the thread's
    // capture.
    captured = capture == TRUE;
    if (captured)
        ::SetCapture(owner->hostWindow);
    else
        ::ReleaseCapture();
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::GetFocus()
{
    if (owner == nullptr)
        return E_UNEXPECTED;
    return focused ? S_OK : S_FALSE;
}

STDMETHODIMP CActiveXCtrl::SetFocus(WINBOOL focus)
{
    if (owner == nullptr)
        return E_UNEXPECTED;
    // TRUE also moves the skin's focus to the owning control; FALSE only clears the flag and
    // leaves the skin focus where it is.
    if (focus == TRUE)
        owner->SetFocus();
    focused = focus == TRUE;
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::GetDC(LPCRECT, DWORD flags, HDC* dc)
{
    if (dc == nullptr)
        return E_POINTER;
    // Hands out a DC of the host window, which the control must return through ReleaseDC. With
    // OLEDC_PAINTBKGND, the site rectangle at 0,0 is first filled with the system window color
    // brush.
    if (owner == nullptr)
        return E_UNEXPECTED;
    *dc = ::GetDC(owner->hostWindow);
    if ((flags & OLEDC_PAINTBKGND) != 0 && *dc != nullptr) {
        const RECT rc = owner->SiteRect();
        ::FillRect(*dc, &rc, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    }
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::ReleaseDC(HDC dc)
{
    if (owner == nullptr)
        return E_UNEXPECTED;
    ::ReleaseDC(owner->hostWindow, dc);
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::InvalidateRect(LPCRECT rect, WINBOOL erase)
{
    if (owner == nullptr)
        return E_UNEXPECTED;
    // Returns E_FAIL before activation, while no host window exists.
    if (owner->hostWindow == nullptr)
        return E_FAIL;
    return ::InvalidateRect(owner->hostWindow, rect, erase) ? S_OK : E_FAIL;
}

STDMETHODIMP CActiveXCtrl::InvalidateRgn(HRGN region, WINBOOL erase)
{
    if (owner == nullptr)
        return E_UNEXPECTED;
    return ::InvalidateRgn(owner->hostWindow, region, erase) ? S_OK : E_FAIL;
}

STDMETHODIMP CActiveXCtrl::ScrollRect(INT, INT, LPCRECT, LPCRECT)
{
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::AdjustRect(LPRECT)
{
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::OnDefWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (owner == nullptr)
        return E_UNEXPECTED;
    // Passes a message the control did not handle to default processing for the host window;
    // result is optional.
    const LRESULT answer = ::DefWindowProcW(owner->hostWindow, message, wParam, lParam);
    if (result != nullptr)
        *result = answer;
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::OnInPlaceActivateEx(WINBOOL*, DWORD flags)
{
    // Locks the object in the running state, then picks the mode. With ACTIVATE_WINDOWLESS set and
    // IOleInPlaceObjectWindowless available, the host becomes the manager's paint window and the
    // owner is added as a message filter to receive that window's input. With flags 0, as
    // OnInPlaceActivate passes, or with a failed query, a child host window is created and
    // IOleInPlaceObject is queried instead. Either way the in-place object gets the site rectangle
    // as both position and clip.
    if (owner == nullptr || owner->object == nullptr)
        return E_UNEXPECTED;
    ::OleLockRunning(owner->object, TRUE, FALSE);
    HRESULT result = E_FAIL;
    if (flags & ACTIVATE_WINDOWLESS) {
        windowless = true;
        result =
            owner->object->QueryInterface(IID_IOleInPlaceObjectWindowless, reinterpret_cast<void**>(&inPlaceObject));
        if (SUCCEEDED(result) && owner->GetManager() != nullptr) {
            owner->hostWindow = owner->GetManager()->GetPaintWindow();
            owner->GetManager()->AddMessageFilter(owner);
        }
    }
    if (FAILED(result)) {
        // Windowed: the object gets a child window of its own.
        windowless = false;
        inPlaceObject = nullptr;
        result = CreateHostWindow();
        if (FAILED(result))
            return result;
        result = owner->object->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlaceObject));
    }
    if (inPlaceObject != nullptr) {
        RECT rc = owner->SiteRect();
        inPlaceObject->SetObjectRects(&rc, &rc);
    }
    // The site is in-place active exactly when the last query succeeded.
    inPlaceActive = SUCCEEDED(result);
    return result;
}

STDMETHODIMP CActiveXCtrl::OnInPlaceDeactivateEx(WINBOOL)
{
    // Drops the in-place object and destroys any child host window. The owner's host handle is
    // cleared only for a windowed control; in windowless mode it keeps pointing at the paint
    // window.
    inPlaceActive = false;
    if (inPlaceObject != nullptr) {
        inPlaceObject->Release();
        inPlaceObject = nullptr;
    }
    if (window != nullptr && owner != nullptr && !windowless)
        owner->hostWindow = nullptr;
    DestroyHostWindow();
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::RequestUIActivate()
{
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::CanInPlaceActivate()
{
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::OnInPlaceActivate()
{
    // Plain activation passes no flags, so it always takes the windowed path.
    return OnInPlaceActivateEx(nullptr, 0);
}

STDMETHODIMP CActiveXCtrl::OnUIActivate()
{
    // The host window reads uiActive before UI-activating again on focus.
    uiActive = true;
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT pos,
                                            LPRECT clip, LPOLEINPLACEFRAMEINFO info)
{
    // Creates a new frame whose single reference passes to the caller, and gives no document
    // window. pos and clip become the host window's client rectangle when a child host window
    // exists; otherwise they are left as passed. The frame info names the paint window and a
    // one-entry accelerator table.
    if (frame == nullptr || document == nullptr || pos == nullptr || clip == nullptr)
        return E_POINTER;
    if (window != nullptr) {
        ::GetClientRect(*window, pos);
        ::GetClientRect(*window, clip);
    }
    *frame = new CActiveXFrameWnd(owner);
    *document = nullptr;
    if (info != nullptr) {
        ACCEL accel = {};
        info->cb = sizeof(OLEINPLACEFRAMEINFO);
        info->fMDIApp = FALSE;
        info->hwndFrame =
            owner != nullptr && owner->GetManager() != nullptr ? owner->GetManager()->GetPaintWindow() : nullptr;
        info->haccel = ::CreateAcceleratorTableW(&accel, 1);
        info->cAccelEntries = 1;
    }
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::Scroll(SIZE)
{
    return E_NOTIMPL;
}

STDMETHODIMP CActiveXCtrl::OnUIDeactivate(WINBOOL)
{
    uiActive = false;
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::OnInPlaceDeactivate()
{
    return OnInPlaceDeactivateEx(TRUE);
}

STDMETHODIMP CActiveXCtrl::DiscardUndoState()
{
    return E_NOTIMPL;
}

STDMETHODIMP CActiveXCtrl::DeactivateAndUndo()
{
    return E_NOTIMPL;
}

STDMETHODIMP CActiveXCtrl::OnPosRectChange(LPCRECT)
{
    return E_NOTIMPL;
}

STDMETHODIMP CActiveXCtrl::GetWindow(HWND* handle)
{
    if (owner == nullptr)
        return E_UNEXPECTED;
    // Creates the child host window on demand when no host handle is set yet, then fails with
    // E_FAIL if there still is none.
    if (owner->hostWindow == nullptr)
        CreateHostWindow();
    if (owner->hostWindow == nullptr)
        return E_FAIL;
    *handle = owner->hostWindow;
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::ContextSensitiveHelp(WINBOOL)
{
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::OnControlInfoChanged()
{
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::LockInPlaceActive(WINBOOL)
{
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::GetExtendedControl(IDispatch** dispatch)
{
    if (dispatch == nullptr)
        return E_POINTER;
    *dispatch = nullptr;
    if (owner == nullptr || owner->object == nullptr)
        return E_UNEXPECTED;
    // The extended control is the object's own IDispatch, so the caller's reference comes from
    // that query.
    return owner->object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(dispatch));
}

STDMETHODIMP CActiveXCtrl::TransformCoords(POINTL*, POINTF*, DWORD)
{
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::TranslateAccelerator(MSG*, DWORD)
{
    return S_FALSE;
}

STDMETHODIMP CActiveXCtrl::OnFocus(WINBOOL focus)
{
    // Only records the flag; unlike SetFocus, it does not move the skin focus.
    focused = focus == TRUE;
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::ShowPropertyFrame()
{
    return E_NOTIMPL;
}

STDMETHODIMP CActiveXCtrl::EnumObjects(DWORD, IEnumUnknown** items)
{
    if (items == nullptr)
        return E_POINTER;
    *items = nullptr;
    // Returns an enumerator over the owner's object alone; its initial reference belongs to the
    // caller.
    if (owner == nullptr || owner->object == nullptr)
        return E_UNEXPECTED;
    *items = new CActiveXEnum(owner->object);
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::LockContainer(WINBOOL lock)
{
    locked = lock != FALSE;
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::ParseDisplayName(IBindCtx*, LPOLESTR, ULONG*, IMoniker**)
{
    return E_NOTIMPL;
}

void CActiveXCtrl::DestroyHostWindow()
{
    if (window == nullptr)
        return;
    // Destroys the child window only if the handle is still valid, then frees the wrapper here
    // rather than when its window ends.
    if (::IsWindow(*window))
        ::DestroyWindow(*window);
    delete window;
    window = nullptr;
}

HRESULT CActiveXCtrl::CreateHostWindow()
{
    if (owner == nullptr || owner->GetManager() == nullptr)
        return E_UNEXPECTED;
    // Creates the child host window once, parented to the manager's paint window, and stores its
    // handle in the owner. Success is judged by that handle, so a failed Init yields E_FAIL.
    if (window == nullptr) {
        window = new CActiveXWnd;
        owner->hostWindow = window->Init(this, owner->GetManager()->GetPaintWindow());
    }
    return owner->hostWindow != nullptr ? S_OK : E_FAIL;
}

} // namespace SkinUI
