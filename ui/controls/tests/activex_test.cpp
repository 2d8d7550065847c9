/*
 * Tests, with gtest, the ActiveX hosting controls built from kActiveXSkin in one window that every
 * ActiveXWindow test shares. OLE is started before that window exists and stopped after it is
 * gone. The tests check creation from a ProgID or from CLSID text, the host window and site
 * interfaces, browser navigation and the browser's default COM answers. They also check Flash
 * event dispatch and the "showactivex" notice. Because the window is shared, a test that changes a
 * control restores it. The ActiveXCreation tests build controls outside any window to check when
 * "delaycreate" makes the object and how a new CLSID replaces it.
 */
#include "skin_window.h"
#include "ui/controls/activex.h"
#include "ui/controls/activex_site.h"
#include "ui/controls/flash.h"
#include "ui/controls/web_browser.h"
#include "ui/core/control_tree/container.h"
#include "ui/core/tests/window_test_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace SkinUI;

namespace
{

// The CLSID that both the "byprogid" and "bybraces" elements, and "flashbrowser", are expected to
// resolve to.
const CLSID kClsidWebBrowser = {0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};

// The browser by ProgID and by CLSID text, a control invisible at run time, a
// class nobody serves, a browser that navigates and one that does not, and a
// Flash element (its class is not registered here) and one whose clsid names
// the browser instead.
const wchar_t* kActiveXSkin = LR"(<Window><VerticalLayout bkcolor="#FFFFFFFF">
  <Button name="other" height="20" text="other" />
  <ActiveX name="byprogid" clsid="Shell.Explorer.2" height="60" />
  <ActiveX name="bybraces" clsid="{8856F961-340A-11D0-A96B-00C04FD705A2}" height="30" />
  <ActiveX name="script" clsid="MSScriptControl.ScriptControl" height="10" />
  <ActiveX name="missing" clsid="{0BADC0DE-1111-2222-3333-444444444444}" height="10" />
  <WebBrowser name="web" homepage="about:blank" autonavi="true" height="60" />
  <WebBrowser name="still" homepage="about:blank" height="30" />
  <Flash name="flash" homepage="x" height="10" />
  <Flash name="flashbrowser" clsid="Shell.Explorer.2" height="30" />
</VerticalLayout></Window>)";

// The buffer is zeroed, so a failed lookup yields an empty string. Names are cut to 63 characters.
std::wstring ClassOf(HWND hwnd)
{
    wchar_t name[64] = {};
    ::GetClassNameW(hwnd, name, 64);
    return name;
}

// Returns an empty string when there is no browser, the call fails or no URL comes back. The
// returned BSTR belongs to the caller, so it is freed after copying.
std::wstring LocationOf(IWebBrowser2* browser)
{
    BSTR url = nullptr;
    if (browser == nullptr || FAILED(browser->get_LocationURL(&url)) || url == nullptr)
        return L"";
    std::wstring text(url);
    ::SysFreeString(url);
    return text;
}

// Records what the browser forwards.
class RecordingCallback : public IBrowserHostCallback
{
public:
    // Keeps the URL only when it arrives as a BSTR. All the other hooks return S_OK and do
    // nothing.
    HRESULT BeforeNavigate2(IDispatch*, VARIANT*& url, VARIANT*&, VARIANT*&, VARIANT*&, VARIANT*&,
                            VARIANT_BOOL*&) override
    {
        if (url != nullptr && url->vt == VT_BSTR)
            before = url->bstrVal;
        return S_OK;
    }
    HRESULT NavigateError(IDispatch*, VARIANT*&, VARIANT*&, VARIANT*&, VARIANT_BOOL*&) override { return S_OK; }
    HRESULT NavigateComplete2(IDispatch*, VARIANT*& url) override
    {
        if (url != nullptr && url->vt == VT_BSTR)
            complete = url->bstrVal;
        return S_OK;
    }
    HRESULT ProgressChange(LONG, LONG) override { return S_OK; }
    HRESULT NewWindow3(IDispatch**, VARIANT_BOOL*&, DWORD, BSTR, BSTR) override { return S_OK; }
    HRESULT CommandStateChange(long, VARIANT_BOOL) override { return S_OK; }
    HRESULT ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) override { return S_OK; }
    HRESULT GetHostInfo(DOCHOSTUIINFO*) override { return S_OK; }
    HRESULT ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                   IOleInPlaceUIWindow*) override
    {
        return S_OK;
    }
    HRESULT HideUI() override { return S_OK; }
    HRESULT UpdateUI() override { return S_OK; }
    HRESULT EnableModeless(BOOL) override { return S_OK; }
    HRESULT OnDocWindowActivate(BOOL) override { return S_OK; }
    HRESULT OnFrameWindowActivate(BOOL) override { return S_OK; }
    HRESULT ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
    HRESULT TranslateAccelerator(LPMSG, const GUID*, DWORD) override { return S_OK; }
    HRESULT GetOptionKeyPath(LPOLESTR*, DWORD) override { return S_OK; }
    HRESULT GetDropTarget(IDropTarget*, IDropTarget**) override { return S_OK; }
    HRESULT GetExternal(IDispatch**) override { return S_OK; }
    HRESULT TranslateUrl(DWORD, OLECHAR*, OLECHAR**) override { return S_OK; }
    HRESULT FilterDataObject(IDataObject*, IDataObject**) override { return S_OK; }
    HRESULT Download(IMoniker*, IBindCtx*, DWORD, LONG, BINDINFO*, LPCOLESTR, LPCOLESTR, UINT) override { return S_OK; }

    // These stay empty until the matching event arrives, and the test polls before for that.
    std::wstring before;
    std::wstring complete;
};

class ActiveXWindow : public testing::Test
{
protected:
    // OLE must be up before the window loads its skin, because the skin's controls create COM
    // objects.
    static void SetUpTestSuite()
    {
        ::OleInitialize(nullptr);
        shared.emplace(kActiveXSkin, 300, 260);
    }
    static void TearDownTestSuite()
    {
        // The window, and with it every hosted object, is destroyed before OLE is shut down.
        shared.reset();
        ::OleUninitialize();
    }
    void SetUp() override { window = &*shared; }

    // Uses EXPECT, not ASSERT, so a missing name is reported but nullptr is still returned.
    // Callers that dereference the result guard it with ASSERT_NE.
    template <class T> T* Find(const wchar_t* name)
    {
        T* found = window->Find<T>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // An optional, so the window is built in SetUpTestSuite and destroyed at a chosen point, not
    // during static destruction.
    static std::optional<SkinWindow> shared;
    SkinWindow* window = nullptr;
};

std::optional<SkinWindow> ActiveXWindow::shared;

TEST_F(ActiveXWindow, AProgIdAndItsClsidTextCreateTheSameControlInAHostWindow)
{
    for (const wchar_t* name : {L"byprogid", L"bybraces"}) {
        auto* control = Find<CActiveXUI>(name);
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(IsEqualCLSID(control->GetClsid(), kClsidWebBrowser)) << name;
        EXPECT_TRUE(control->IsCreated());
        IWebBrowser2* browser = nullptr;
        // Getting IWebBrowser2 shows that both spellings made the browser. The reference handed
        // out must be released.
        ASSERT_EQ(control->GetControl(IID_IWebBrowser2, reinterpret_cast<void**>(&browser)), S_OK) << name;
        browser->Release();

        // The browser is windowed: a child "ActiveXWnd" over the control.
        HWND host = control->GetHostWindow();
        ASSERT_NE(host, nullptr) << name;
        EXPECT_EQ(ClassOf(host), L"ActiveXWnd");
        EXPECT_EQ(::GetParent(host), window->hwnd());
        RECT placed = {};
        ::GetWindowRect(host, &placed);
        // Only the vertical extent is compared, because the layout is a vertical stack.
        EXPECT_EQ(placed.top, control->GetPos().top);
        EXPECT_EQ(placed.bottom, control->GetPos().bottom);
        // Wheel messages to the host window are swallowed.
        EXPECT_EQ(::SendMessageW(host, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0), 0);
    }

    // Hiding the control hides its host window.
    auto* control = Find<CActiveXUI>(L"bybraces");
    // bybraces is shown again below, so later tests still see it visible.
    control->SetVisible(false);
    EXPECT_FALSE(::IsWindowVisible(control->GetHostWindow()));
    control->SetVisible(true);
    EXPECT_TRUE(::IsWindowVisible(control->GetHostWindow()));

    void* out = nullptr;
    // A null out pointer is refused with E_POINTER.
    EXPECT_EQ(control->GetControl(IID_IUnknown, nullptr), E_POINTER);
    // A control invisible at run time is created but never activated.
    auto* script = Find<CActiveXUI>(L"script");
    // script hands out its object but has no host window, because it is never activated.
    EXPECT_EQ(script->GetControl(IID_IUnknown, &out), S_OK);
    static_cast<IUnknown*>(out)->Release();
    EXPECT_EQ(script->GetHostWindow(), nullptr);
}

TEST_F(ActiveXWindow, AClassNobodyServesFailsOnceAndLeavesTheControlEmpty)
{
    auto* missing = Find<CActiveXUI>(L"missing");
    EXPECT_TRUE(missing->IsCreated());
    // The out pointer is preset to a non-null value, to prove that failure clears it. Later tests
    // use the same pattern.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(missing->GetControl(IID_IUnknown, &out), E_PENDING);
    EXPECT_EQ(out, nullptr);
    // A later layout does not try again.
    missing->SetPos(missing->GetPos());
    EXPECT_TRUE(missing->IsCreated());
    EXPECT_EQ(missing->GetHostWindow(), nullptr);
    // GUID_NULL and an unknown ProgID are refused.
    EXPECT_FALSE(missing->SetClsid(GUID_NULL));
    EXPECT_FALSE(missing->SetClsidText(L"No.Such.ProgId"));
    EXPECT_TRUE(missing->IsCreated());
}

TEST_F(ActiveXWindow, TheSiteAnswersTheObjectsQuestions)
{
    auto* control = Find<CActiveXUI>(L"byprogid");
    CActiveXCtrl* site = control->GetSite();
    ASSERT_NE(site, nullptr);
    EXPECT_FALSE(site->IsWindowless());
    EXPECT_TRUE(site->IsInPlaceActive());

    // Every interface of the site reaches the others.
    IOleContainer* container = nullptr;
    // Walks from the client site to the container and then to the in-place site. This shows that
    // the site's interfaces answer one another.
    ASSERT_EQ(static_cast<IOleClientSite*>(site)->GetContainer(&container), S_OK);
    IOleInPlaceSite* inPlace = nullptr;
    ASSERT_EQ(container->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&inPlace)), S_OK);
    HWND hostWindow = nullptr;
    EXPECT_EQ(inPlace->GetWindow(&hostWindow), S_OK);
    EXPECT_EQ(hostWindow, control->GetHostWindow());
    void* none = reinterpret_cast<void*>(1);
    // An interface the site lacks gives E_NOINTERFACE and nulls the output.
    EXPECT_EQ(inPlace->QueryInterface(IID_IStream, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);

    // The container enumerates the one object, once.
    IEnumUnknown* items = nullptr;
    ASSERT_EQ(container->EnumObjects(OLECONTF_EMBEDDINGS, &items), S_OK);
    IUnknown* item = nullptr;
    ULONG fetched = 0;
    // Five items are asked for, but one comes back, with S_OK.
    EXPECT_EQ(items->Next(5, &item, &fetched), S_OK);
    EXPECT_EQ(fetched, 1u);
    item->Release();
    // After the single object, the enumerator is exhausted and reports S_FALSE with nothing
    // fetched. Reset rewinds it.
    EXPECT_EQ(items->Next(1, &item, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    items->Reset();
    EXPECT_EQ(items->Next(1, &item, &fetched), S_OK);
    item->Release();
    items->Release();

    // The frame it hands out has no tool space and reports the paint window.
    IOleInPlaceFrame* frame = nullptr;
    // Preset to non-null, so the check below shows that the site clears the document window.
    IOleInPlaceUIWindow* document = reinterpret_cast<IOleInPlaceUIWindow*>(1);
    RECT pos = {}, clip = {};
    OLEINPLACEFRAMEINFO info = {};
    info.cb = sizeof info;
    ASSERT_EQ(inPlace->GetWindowContext(&frame, &document, &pos, &clip, &info), S_OK);
    EXPECT_EQ(document, nullptr);
    // The right edge of the reported rectangle equals the control's width.
    EXPECT_EQ(pos.right, control->GetPos().right - control->GetPos().left);
    EXPECT_EQ(info.hwndFrame, window->hwnd());
    // A table with one entry comes back. The caller owns it and destroys it here.
    EXPECT_EQ(info.cAccelEntries, 1u);
    ::DestroyAcceleratorTable(info.haccel);
    BORDERWIDTHS border = {};
    // The frame offers no room for tool bars.
    EXPECT_EQ(frame->RequestBorderSpace(&border), INPLACE_E_NOTOOLSPACE);
    HWND frameWindow = nullptr;
    EXPECT_EQ(frame->GetWindow(&frameWindow), S_OK);
    EXPECT_EQ(frameWindow, window->hwnd());
    frame->Release();
    // A null frame pointer is refused.
    EXPECT_EQ(inPlace->GetWindowContext(nullptr, &document, &pos, &clip, &info), E_POINTER);
    inPlace->Release();
    container->Release();
}

TEST_F(ActiveXWindow, TheBrowserNavigatesToItsHomePageOnlyWithAutoNavigation)
{
    auto* web = Find<CWebBrowserUI>(L"web");
    auto* still = Find<CWebBrowserUI>(L"still");
    ASSERT_NE(web->GetWebBrowser2(), nullptr);
    ASSERT_NE(still->GetWebBrowser2(), nullptr);
    // Only "web" has autonavi, so only it reaches its home page. PumpUntil runs messages until the
    // predicate holds. "still" reports no location.
    EXPECT_TRUE(PumpUntil([&] { return LocationOf(web->GetWebBrowser2()) == L"about:blank"; }));
    EXPECT_EQ(LocationOf(still->GetWebBrowser2()), L"");

    // Navigation events reach the callback through the event sink (without
    // the HTML engine Wine completes no document, so no NavigateComplete2).
    RecordingCallback callback;
    // The callback is a local object, so it is detached before the test returns and the control
    // never holds a dangling pointer.
    still->SetBrowserHostCallback(&callback);
    still->Navigate(L"about:blank");
    EXPECT_TRUE(PumpUntil([&] { return !callback.before.empty(); }));
    EXPECT_EQ(callback.before, L"about:blank");
    still->SetBrowserHostCallback(nullptr);
}

TEST_F(ActiveXWindow, TheBrowsersComPartsGiveTheirDefaults)
{
    auto* web = Find<CWebBrowserUI>(L"web");
    // The browser control is its own event sink. A dispid it does not handle gives
    // DISP_E_MEMBERNOTFOUND. A riid other than IID_NULL gives E_INVALIDARG, as IDispatch requires.
    IDispatch* sink = static_cast<IDispatch*>(web);
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    EXPECT_EQ(sink->Invoke(9999, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(sink->Invoke(102, IID_IUnknown, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(sink->Invoke(102, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_OK);
    // An event with fewer arguments than it carries is refused, not read past.
    EXPECT_EQ(sink->Invoke(250, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), DISP_E_BADPARAMCOUNT);
    UINT count = 7;
    // The count is preset to 7 to show that it is zeroed even though the call is not implemented.
    EXPECT_EQ(sink->GetTypeInfoCount(&count), E_NOTIMPL);
    EXPECT_EQ(count, 0u);

    IOleCommandTarget* target = web;
    GUID other = IID_IUnknown;
    // A null or foreign command group is unknown. Inside kCgidDocHostCommandHandler, command 41 is
    // not supported.
    EXPECT_EQ(target->Exec(nullptr, 40, 0, nullptr, nullptr), OLECMDERR_E_UNKNOWNGROUP);
    EXPECT_EQ(target->Exec(&other, 40, 0, nullptr, nullptr), OLECMDERR_E_UNKNOWNGROUP);
    EXPECT_EQ(target->Exec(&kCgidDocHostCommandHandler, 41, 0, nullptr, nullptr), OLECMDERR_E_NOTSUPPORTED);
    EXPECT_EQ(target->QueryStatus(nullptr, 0, nullptr, nullptr), OLECMDERR_E_NOTSUPPORTED);

    void* out = reinterpret_cast<void*>(1);
    // The download manager service is declined, and the output is nulled.
    EXPECT_EQ(web->QueryService(kIidDownloadManager, kIidDownloadManager, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);

    IDocHostUIHandler* handler = web;
    // S_FALSE declines to show a menu. GetHostInfo and TranslateUrl are not implemented, and
    // TranslateUrl nulls its output.
    EXPECT_EQ(handler->ShowContextMenu(0, nullptr, nullptr, nullptr), S_FALSE);
    EXPECT_EQ(handler->ShowUI(0, nullptr, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(handler->GetHostInfo(nullptr), E_NOTIMPL);
    LPWSTR translated = reinterpret_cast<LPWSTR>(1);
    EXPECT_EQ(handler->TranslateUrl(0, nullptr, &translated), E_NOTIMPL);
    EXPECT_EQ(translated, nullptr);

    // Accelerators: not a key, or the focus outside the browser: not taken.
    MSG msg = {window->hwnd(), WM_MOUSEMOVE, 0, 0, 0, {0, 0}};
    EXPECT_EQ(static_cast<ITranslateAccelerator*>(web)->TranslateAccelerator(&msg), S_FALSE);
    ::SetFocus(window->hwnd());
    msg.message = WM_KEYDOWN;
    msg.wParam = 'C';
    EXPECT_EQ(static_cast<ITranslateAccelerator*>(web)->TranslateAccelerator(&msg), S_FALSE);
}

TEST_F(ActiveXWindow, FlashWithoutItsClassStaysEmptyAndChecksItsEvents)
{
    auto* flash = Find<CFlashUI>(L"flash");
    EXPECT_STREQ(flash->GetClass(), L"Flash");
    EXPECT_TRUE(IsEqualCLSID(flash->GetClsid(), kClsidShockwaveFlash));
    EXPECT_TRUE(flash->IsCreated());
    // Without a registered class there is no object: no IShockwaveFlash, no sink to register and
    // E_PENDING from GetControl.
    EXPECT_EQ(flash->GetShockwaveFlash(), nullptr);
    EXPECT_EQ(flash->RegisterEventSink(true), S_FALSE);
    void* out = nullptr;
    EXPECT_EQ(flash->GetControl(IID_IUnknown, &out), E_PENDING);

    // A clsid attribute replaces the Flash class like on any ActiveX element.
    auto* other = Find<CFlashUI>(L"flashbrowser");
    EXPECT_TRUE(IsEqualCLSID(other->GetClsid(), kClsidWebBrowser));
    ASSERT_EQ(other->GetControl(IID_IUnknown, &out), S_OK);
    static_cast<IUnknown*>(out)->Release();
    // flashbrowser holds a browser object, so it offers no IShockwaveFlash.
    EXPECT_EQ(other->GetShockwaveFlash(), nullptr);

    struct Recorder : IFlashHostCallback {
        // Release returns without freeing anything, because the recorder lives on the stack.
        HRESULT Release() override { return S_OK; }
        HRESULT Reserved() override { return S_OK; }
        HRESULT OnReadyStateChange(long state) override
        {
            ready = state;
            return S_OK;
        }
        HRESULT OnProgress(long percent) override
        {
            progress = percent;
            return S_OK;
        }
        HRESULT FSCommand(BSTR command, BSTR args) override
        {
            text = std::wstring(command) + L"|" + args;
            return S_OK;
        }
        HRESULT FlashCall(BSTR request) override
        {
            text = request;
            // A non-standard result, so the test can see that Invoke passes the callback's result
            // through.
            return 7;
        }
        long ready = 0;
        long progress = 0;
        std::wstring text;
    } recorder;
    flash->SetFlashHostCallback(&recorder);

    // DISPPARAMS lists arguments last-first: rgvarg[cArgs-1] is the first argument.
    VARIANT args[3];
    for (VARIANT& v : args)
        ::VariantInit(&v);
    args[2].vt = VT_BSTR; // stored last: the first argument
    args[2].bstrVal = ::SysAllocString(L"cmd");
    args[1].vt = VT_BSTR;
    args[1].bstrVal = ::SysAllocString(L"a b");
    args[0].vt = VT_I4;
    args[0].lVal = 3;
    IDispatch* sink = flash;
    DISPPARAMS three = {args, nullptr, 3, 0};
    // Three arguments are refused for dispid 150, which takes exactly two.
    EXPECT_EQ(sink->Invoke(150, IID_NULL, 0, DISPATCH_METHOD, &three, nullptr, nullptr, nullptr), DISP_E_BADPARAMCOUNT);
    DISPPARAMS numberSecond = {args, nullptr, 2, 0}; // (args[1], args[0]) = ("a b", 3)
    EXPECT_EQ(sink->Invoke(150, IID_NULL, 0, DISPATCH_METHOD, &numberSecond, nullptr, nullptr, nullptr),
              DISP_E_TYPEMISMATCH);
    // Starting at args+1, the first argument is args[2], "cmd", and the second is args[1], "a b".
    // The recorder therefore gets "cmd|a b".
    DISPPARAMS two = {args + 1, nullptr, 2, 0};
    EXPECT_EQ(sink->Invoke(150, IID_NULL, 0, DISPATCH_METHOD, &two, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(recorder.text, L"cmd|a b");

    // Starting at args+2, the single argument is "cmd". The number variant below is a VT_I4, so
    // dispid 197 refuses it, while dispid -609 takes it as the state 3.
    DISPPARAMS request = {args + 2, nullptr, 1, 0};
    EXPECT_EQ(sink->Invoke(197, IID_NULL, 0, DISPATCH_METHOD, &request, nullptr, nullptr, nullptr), 7);
    EXPECT_EQ(recorder.text, L"cmd");
    DISPPARAMS number = {args, nullptr, 1, 0};
    EXPECT_EQ(sink->Invoke(197, IID_NULL, 0, DISPATCH_METHOD, &number, nullptr, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(sink->Invoke(-609, IID_NULL, 0, DISPATCH_METHOD, &number, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(recorder.ready, 3);
    // Progress as a by-reference long.
    long percent = 42;
    VARIANT byRef;
    byRef.vt = VT_I4 | VT_BYREF;
    byRef.plVal = &percent;
    DISPPARAMS progress = {&byRef, nullptr, 1, 0};
    // The by-reference long is read through its pointer, giving 42.
    EXPECT_EQ(sink->Invoke(1958, IID_NULL, 0, DISPATCH_METHOD, &progress, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(recorder.progress, 42);
    EXPECT_EQ(sink->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &request, nullptr, nullptr, nullptr), S_OK);
    // The callback is detached before the recorder goes out of scope. VariantClear frees the two
    // BSTRs.
    flash->SetFlashHostCallback(nullptr);
    for (VARIANT& v : args)
        ::VariantClear(&v);

    MSG msg = {window->hwnd(), WM_KEYDOWN, 'C', 0, 0, {0, 0}};
    // Flash does not implement accelerator translation at all.
    EXPECT_EQ(static_cast<ITranslateAccelerator*>(flash)->TranslateAccelerator(&msg), E_NOTIMPL);
}

TEST_F(ActiveXWindow, CreationAnnouncesTheNewObjectBeforeActivatingIt)
{
    // The new control floats at 0,0-10,10 so it does not disturb the stacked layout. It is removed
    // at the end so later tests see the skin unchanged.
    auto* root = static_cast<CContainerUI*>(window->manager().GetRoot());
    auto* added = new CActiveXUI;
    added->SetName(L"added");
    added->SetAttribute(L"clsid", L"MSScriptControl.ScriptControl");
    added->SetFloat(true);
    added->SetAttribute(L"pos", L"0,0,10,10");
    // Recorded notices are cleared, so the count below covers only this Add and paint.
    window->clear();
    root->Add(added);
    // Painting lays out the new control, which creates its object and announces it once, named as
    // the sender.
    window->paint();
    const auto announced = window->of(L"showactivex");
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].sender, L"added");
    EXPECT_TRUE(added->IsCreated());
    root->Remove(added);
}

} // namespace

// Outside a window: when the control is made depends on "delaycreate".
TEST(ActiveXCreation, TheControlIsMadeAtTheFirstLayoutUnlessDelayCreateIsTurnedOff)
{
    ::OleInitialize(nullptr);
    {
        // By default the object is not made when the CLSID is set. Until then GetControl gives
        // E_PENDING. Turning delaycreate off makes it at once.
        CActiveXUI control;
        control.SetAttribute(L"clsid", L"MSScriptControl.ScriptControl");
        EXPECT_FALSE(control.IsCreated());
        void* out = nullptr;
        EXPECT_EQ(control.GetControl(IID_IUnknown, &out), E_PENDING);
        control.SetAttribute(L"delaycreate", L"false");
        EXPECT_TRUE(control.IsCreated());
        ASSERT_EQ(control.GetControl(IID_IUnknown, &out), S_OK);
        static_cast<IUnknown*>(out)->Release();

        CActiveXUI later;
        later.SetAttribute(L"clsid", L"{0E59F1D5-1FBE-11D0-8FF2-00A0D10038BC}");
        EXPECT_FALSE(later.IsCreated());
        // The first layout makes the object.
        later.SetPos({0, 0, 10, 10});
        EXPECT_TRUE(later.IsCreated());
        EXPECT_EQ(later.GetControl(IID_IUnknown, &out), S_OK);
        static_cast<IUnknown*>(out)->Release();
        // A new CLSID releases the old object and waits for the next layout.
        EXPECT_TRUE(later.SetClsidText(L"Shell.Explorer.2"));
        EXPECT_FALSE(later.IsCreated());
        // GetControl still succeeds while IsCreated reports false.
        EXPECT_EQ(later.GetControl(IID_IUnknown, &out), S_OK);
        static_cast<IUnknown*>(out)->Release();
        later.SetModuleName(L"no-such-module.dll");
        later.SetPos({0, 0, 10, 10});
        IWebBrowser2* browser = nullptr;
        EXPECT_EQ(later.GetControl(IID_IWebBrowser2, reinterpret_cast<void**>(&browser)), S_OK);
        // The browser pointer is released only if one was returned.
        if (browser != nullptr)
            browser->Release();
    }
    ::OleUninitialize();
}

TEST(ActiveXCreation, ANewClsidClosesTheBrowsersPreviousObject)
{
    ::OleInitialize(nullptr);
    {
        CWebBrowserUI web;
        // delaycreate is turned off first, so setting clsid makes the object at once.
        web.SetAttribute(L"delaycreate", L"false");
        web.SetAttribute(L"clsid", L"Shell.Explorer.2");
        IOleObject* first = nullptr;
        // The test keeps its own reference to the first object. Once recreation is done, that
        // object can still be asked for its site.
        ASSERT_EQ(web.GetControl(IID_IOleObject, reinterpret_cast<void**>(&first)), S_OK);
        IOleClientSite* clientSite = nullptr;
        EXPECT_EQ(first->GetClientSite(&clientSite), S_OK);
        ASSERT_NE(clientSite, nullptr);
        clientSite->Release();

        // The browser's own release keeps the object; recreating must still
        // close it and take its site away.
        web.SetAttribute(L"clsid", L"{8856F961-340A-11D0-A96B-00C04FD705A2}");
        IOleObject* second = nullptr;
        ASSERT_EQ(web.GetControl(IID_IOleObject, reinterpret_cast<void**>(&second)), S_OK);
        EXPECT_NE(second, first);
        second->Release();
        clientSite = reinterpret_cast<IOleClientSite*>(1);
        // The preset non-null value shows that the closed object reports no client site. The
        // test's reference is released last.
        first->GetClientSite(&clientSite);
        EXPECT_EQ(clientSite, nullptr);
        first->Release();
    }
    ::OleUninitialize();
}
