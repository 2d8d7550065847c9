// The window base classes: CWindowWnd wraps one native window; CNotifyPump
// routes a notification to a handler found by its type text (and sender name)
// in static notification maps; WindowImplBase joins both with a paint manager
// and builds its skin on WM_CREATE.
#pragma once

#include <windows.h>

#include "ui/core/control_tree/ui_interfaces.h"
#include "ui/core/paint_manager/paint_manager.h"
#include "ui/core/types/ui_containers.h"
#include "ui/core/types/ui_string.h"

namespace SkinUI
{

class CWindowWnd
{
public:
    CWindowWnd() = default;
    // Copying is deleted so that no two objects share one window handle and its per-window message
    // state.
    CWindowWnd(const CWindowWnd&) = delete;
    CWindowWnd& operator=(const CWindowWnd&) = delete;
    virtual ~CWindowWnd() = default;

    HWND GetHWND() const { return hwnd; }
    // The implicit conversion lets the object be passed straight to Win32 calls that take a window
    // handle.
    operator HWND() const { return hwnd; }

    bool RegisterWindowClass();
    bool RegisterSuperclass();

    HWND Create(HWND parent, const wchar_t* name, DWORD style, DWORD exStyle, const RECT& rc, HMENU menu = nullptr);
    // Same as the RECT overload, but with position and size given as numbers; all four default to
    // zero.
    HWND Create(HWND parent, const wchar_t* name, DWORD style, DWORD exStyle, int x = 0, int y = 0, int cx = 0,
                int cy = 0, HMENU menu = nullptr);
    void Unsubclass();
    void ShowWindow(bool show = true, bool takeFocus = true);
    void Close(UINT code = IDOK);
    void CenterWindow();
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Destroys the window now, or, under one of its own messages (a native
    // window procedure may still be running below), hides it and closes it
    // once that message is done.
    void DestroySoon();

protected:
    // Pure, so every concrete window class must supply the class name it registers and creates
    // under.
    virtual const wchar_t* GetWindowClassName() const = 0;
    virtual const wchar_t* GetSuperClassName() const;
    virtual UINT GetClassStyle() const;
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    virtual void OnFinalMessage(HWND hwnd);

    // Static because the system calls a plain function with no object. Both procedures share
    // Dispatch's body and differ only in the flag it receives.
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK SuperclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    // Starts null; GetHWND and the HWND conversion return this value as it stands.
    HWND hwnd = nullptr;
    // The procedure that messages are passed on to. It starts as the system default procedure, so
    // it is always callable even if never replaced.
    WNDPROC previousProc = ::DefWindowProcW;
    // Starts false; it is one of the pieces of state Unsubclass works with.
    bool subclassed = false;

private:
    // A window destroyed under one of its own messages (a handler that deletes
    // the control owning it, say) gets its final message, which may delete
    // this object, once the outermost of them is done.
    int messagesUnderWay = 0;
    // Marks that the final message was held back because messagesUnderWay was above zero when the
    // window went away.
    bool finalMessagePending = false;

    // One body for both procedures; `stored` reads and writes where the object is kept.
    static LRESULT Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool superclass);
};

// Notification maps.
class CNotifyPump;
using NotifyParamsHandler = void (CNotifyPump::*)(WPARAM, LPARAM);
using NotifyMsgHandler = void (CNotifyPump::*)(CNotifyMsg&);

// Tells which handler field of a map entry is in use; NOTIFYSIG_END (zero) marks the entry that
// closes an entries array.
enum {
    NOTIFYSIG_END = 0,
    NOTIFYSIG_PARAMS = 1, // void Handler(WPARAM, LPARAM)
    NOTIFYSIG_MSG = 2,    // void Handler(CNotifyMsg&)
};

// Built by the SKINUI_NOTIFY_* macros; each one fills exactly one of the two handler pointers and
// leaves the other null.
struct CNotifyMapEntry {
    CUIString type;
    CUIString controlName; // empty: any sender
    // Chooses between paramsHandler and msgHandler; an entry with NOTIFYSIG_END ends the array
    // instead of handling anything.
    UINT signature;
    // The handler, of the kind the signature names.
    NotifyParamsHandler paramsHandler;
    NotifyMsgHandler msgHandler;
};

// Links one class's entries to its base class's map, forming a chain from the most-derived class
// upward.
struct CNotifyMap {
    // A function rather than a pointer, so the base map, a function-local static, is built on
    // first call and not during static initialisation.
    const CNotifyMap* (*baseMap)();
    const CNotifyMapEntry* entries;
};

class CNotifyPump
{
public:
    CNotifyPump();
    // Member-wise: a copy routes to the same virtual windows.
    CNotifyPump(const CNotifyPump& other);
    CNotifyPump& operator=(const CNotifyPump& other);
    virtual ~CNotifyPump() = default;
    // Virtual, so a pump seen through a base pointer still yields the most-derived class's map;
    // GetThisNotifyMap is the static per-class counterpart used to link the chain.
    virtual const CNotifyMap* GetNotifyMap() const;

    bool AddVirtualWindow(const wchar_t* name, CNotifyPump* pump);
    bool RemoveVirtualWindow(const wchar_t* name);
    bool RouteNotify(CNotifyMsg& msg);

    static const CNotifyMapEntry* FindMapEntry(const CNotifyMapEntry* entries, const CNotifyMsg& msg);
    static const CNotifyMap* GetThisNotifyMap();

protected:
    bool DispatchByMap(CNotifyMsg& msg);

private:
    // Other pumps, keyed by the name given to AddVirtualWindow.
    CStdStringPtrMap virtualWindows{83};
};

// In a class deriving (through WindowImplBase) from CNotifyPump:
//   SKINUI_DECLARE_NOTIFY_MAP()
// and in its source file:
//   SKINUI_BEGIN_NOTIFY_MAP(CMyWindow, WindowImplBase)
//       SKINUI_NOTIFY_TYPE_NAME(L"click", L"btnOK", OnOk)     // void OnOk(CNotifyMsg&)
//       SKINUI_NOTIFY_TYPE(L"selectchanged", OnSelectChanged) // any sender
//   SKINUI_END_NOTIFY_MAP()
#define SKINUI_DECLARE_NOTIFY_MAP()                                                                                    \
public:                                                                                                                \
    static const ::SkinUI::CNotifyMap* GetThisNotifyMap();                                                             \
    const ::SkinUI::CNotifyMap* GetNotifyMap() const override;

// Opens the braces of the entries array that SKINUI_END_NOTIFY_MAP closes, so the two macros must
// always be used as a pair. ThisClass and BaseClass exist for the entry and end macros.
#define SKINUI_BEGIN_NOTIFY_MAP(theClass, baseClass)                                                                   \
    const ::SkinUI::CNotifyMap* theClass::GetNotifyMap() const                                                         \
    {                                                                                                                  \
        return GetThisNotifyMap();                                                                                     \
    }                                                                                                                  \
    const ::SkinUI::CNotifyMap* theClass::GetThisNotifyMap()                                                           \
    {                                                                                                                  \
        using ThisClass = theClass;                                                                                    \
        using BaseClass = baseClass;                                                                                   \
        static const ::SkinUI::CNotifyMapEntry entries[] = {

// The inner cast only compiles if the handler has exactly the CNotifyMsg& signature. The outer
// cast turns the derived member pointer into a CNotifyPump one, which requires ThisClass to derive
// from CNotifyPump.
#define SKINUI_NOTIFY_TYPE_NAME(type, name, handler)                                                                   \
    {type, name, ::SkinUI::NOTIFYSIG_MSG, nullptr,                                                                     \
     static_cast<::SkinUI::NotifyMsgHandler>(                                                                          \
         static_cast<void (ThisClass::*)(::SkinUI::CNotifyMsg&)>(&ThisClass::handler))},
// Passes an empty name, so the entry matches a notification from any sender.
#define SKINUI_NOTIFY_TYPE(type, handler) SKINUI_NOTIFY_TYPE_NAME(type, L"", handler)
// The WPARAM/LPARAM counterpart of SKINUI_NOTIFY_TYPE_NAME; here msgHandler is the null field.
#define SKINUI_NOTIFY_TYPE_PARAMS(type, name, handler)                                                                 \
    {type, name, ::SkinUI::NOTIFYSIG_PARAMS,                                                                           \
     static_cast<::SkinUI::NotifyParamsHandler>(                                                                       \
         static_cast<void (ThisClass::*)(WPARAM, LPARAM)>(&ThisClass::handler)),                                       \
     nullptr},

// Adds the NOTIFYSIG_END terminator and links the map to BaseClass::GetThisNotifyMap. BaseClass
// must therefore be CNotifyPump or itself use these macros.
#define SKINUI_END_NOTIFY_MAP()                                                                                        \
    {                                                                                                                  \
        L"", L"", ::SkinUI::NOTIFYSIG_END, nullptr, nullptr                                                            \
    }                                                                                                                  \
    }                                                                                                                  \
    ;                                                                                                                  \
    static const ::SkinUI::CNotifyMap map = {&BaseClass::GetThisNotifyMap, entries};                                   \
    return &map;                                                                                                       \
    }

// Kinds of source a skin can be loaded from, numbered from 1, so zero is not one of them.
enum UILIB_RESOURCETYPE {
    UIRES_FILE = 1,
    UIRES_ZIP = 2,
    UIRES_RESOURCE = 3,
    UIRES_ZIPRESOURCE = 4,
};

// Still abstract: GetWindowClassName, GetSkinFolder and GetSkinFile must all come from a subclass.
class WindowImplBase : public CWindowWnd,
                       public CNotifyPump,
                       public INotifyUI,
                       public IMessageFilterUI,
                       public IDialogBuilderCallback
{
    // Gives WindowImplBase its own map, which subclasses name as the base in
    // SKINUI_BEGIN_NOTIFY_MAP so their chains pass through it.
    SKINUI_DECLARE_NOTIFY_MAP()

public:
    using FatalHandler = DWORD (*)(const wchar_t* text);

    WindowImplBase();
    ~WindowImplBase() override;

    virtual void InitWindow();
    virtual void I18nXMLProc(CControlUI* root);
    virtual void OnClick(CNotifyMsg& msg);

    void Notify(CNotifyMsg& msg) override;
    LRESULT FilterMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;
    CControlUI* CreateControl(const wchar_t* className) override;

    // Returns a reference to the member, valid only while this window object lives.
    CPaintManagerUI& GetPaintManager() { return paintManager; }
    // Stores the handler in s_fatalHandler, one value shared by every window of this type.
    static void SetFatalHandler(FatalHandler handler);

protected:
    const wchar_t* GetSuperClassName() const override;
    UINT GetClassStyle() const override;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hwnd) override;

    virtual CUIString GetSkinFolder() = 0;
    virtual CUIString GetSkinFile() = 0;
    virtual LRESULT OnDefaultKey(WPARAM key);
    // Ends the process with "Load ui resource failed: %s"; never returns.
    [[noreturn]] virtual void OnLoadResourceFailed(const wchar_t* text);
    virtual UINT GetResourceType() const;
    virtual CUIString GetZipFileName() const;
    virtual const wchar_t* GetZipResourceId() const;

    // Each On* handler takes a handled flag that reports whether it consumed the message; handlers
    // that leave the message to the paint manager go through NotHandled.
    virtual LRESULT OnClose(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnDestroy(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnNcActivate(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnNcCalcSize(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnNcPaint(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnNcHitTest(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnGetMinMaxInfo(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnMouseWheel(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnMouseHover(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnSize(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnChar(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnSysCommand(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnCreate(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnKeyDown(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnKillFocus(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnSetFocus(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnLButtonDown(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnLButtonUp(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnMouseMove(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT HandleOtherMessage(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LONG GetStyle();

    // The shared body of the handlers that leave a message to the paint manager.
    LRESULT NotHandled(BOOL& handled);
    void ClickHandler(CNotifyMsg& msg);

    // Held by value, so it is created and destroyed with the window object.
    CPaintManagerUI paintManager;

    // Static, so one buffer is shared by all instances rather than each window keeping its own.
    static BYTE* s_zipResourceBuffer;
    static FatalHandler s_fatalHandler;
};

} // namespace SkinUI
