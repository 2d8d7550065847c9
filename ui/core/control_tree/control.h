// CControlUI: the base of every element of a skinned window, and the input
// event record the paint manager hands to it.
#pragma once

#include <windows.h>

#include "ui/core/control_tree/event_source.h"
#include "ui/core/layout/layout_math.h"
#include "ui/core/types/ui_geometry.h"
#include "ui/core/types/ui_string.h"

namespace SkinUI
{

class CPaintManagerUI;
class CControlUI;

// Input event codes; the mouse events are 9..18 and containers rely on that range.
enum {
    // Codes 7, 8 and 19 are not assigned here, so a new mouse event has to take a value inside
    // 9..18, or EVENT_MOUSE_LAST has to move with it.
    EVENT_KEYDOWN = 3,
    EVENT_KEYUP = 4,
    EVENT_CHAR = 5,
    EVENT_SYSKEY = 6,
    EVENT_MOUSEMOVE = 9,
    EVENT_MOUSELEAVE = 10,
    EVENT_MOUSEENTER = 11,
    EVENT_MOUSEHOVER = 12,
    EVENT_BUTTONDOWN = 13,
    EVENT_BUTTONUP = 14,
    EVENT_RBUTTONDOWN = 15,
    EVENT_DBLCLICK = 16,
    EVENT_CONTEXTMENU = 17,
    EVENT_SCROLLWHEEL = 18,
    EVENT_KILLFOCUS = 20,
    EVENT_SETFOCUS = 21,
    EVENT_WINDOWSIZE = 22,
    EVENT_SETCURSOR = 23,
    EVENT_TIMER = 24,
};
// These two bounds follow the enum, so adding a mouse event after EVENT_SCROLLWHEEL also means
// changing EVENT_MOUSE_LAST.
constexpr int EVENT_MOUSE_FIRST = EVENT_MOUSEMOVE;
constexpr int EVENT_MOUSE_LAST = EVENT_SCROLLWHEEL;
// Both bounds count: 9 (EVENT_MOUSEMOVE) and 18 (EVENT_SCROLLWHEEL) give true, while 20
// (EVENT_KILLFOCUS) and 5 (EVENT_CHAR) give false.
inline bool IsMouseEvent(int type)
{
    return type >= EVENT_MOUSE_FIRST && type <= EVENT_MOUSE_LAST;
}

// Control flags.
constexpr UINT CONTROLFLAG_TABSTOP = 0x1;
// Each flag is its own bit, so a control can report both as 0x3 from GetControlFlags.
constexpr UINT CONTROLFLAG_SETCURSOR = 0x2;

// Flags of a tree search (FindControl).
constexpr UINT FIND_ALL = 0x0;
// The search flags combine with OR. FIND_ALL is the absence of every bit, so it can only be tested
// as flags == FIND_ALL; flags & FIND_ALL is always zero.
constexpr UINT FIND_VISIBLE = 0x1;
constexpr UINT FIND_ENABLED = 0x2;
constexpr UINT FIND_HITTEST = 0x4;
constexpr UINT FIND_TOP_FIRST = 0x8;
// FIND_ME_FIRST uses the top bit, well clear of the low bits, so it can be added to any mix of
// them.
constexpr UINT FIND_ME_FIRST = 0x80000000;

// The button-state word of buttons, options, scroll-bar parts and separators.
constexpr UINT BUTTONSTATE_FOCUSED = 0x01;
// The states are separate bits and stack in one word; for example, hot and pushed together are
// 0x18. The bit 0x20 is not assigned here.
constexpr UINT BUTTONSTATE_SELECTED = 0x02;
constexpr UINT BUTTONSTATE_DISABLED = 0x04;
constexpr UINT BUTTONSTATE_HOT = 0x08;
constexpr UINT BUTTONSTATE_PUSHED = 0x10;
constexpr UINT BUTTONSTATE_CAPTURED = 0x40;

// Every field starts at zero or null, so code that sets only Type and Sender still hands on a
// fully defined record.
struct CEventMsg {
    // Holds one of the EVENT_ codes; IsMouseEvent tests it against 9..18.
    int Type = 0;
    CControlUI* Sender = nullptr;
    DWORD Timestamp = 0;
    POINT MousePos = {0, 0};
    wchar_t KeyChar = 0;
    WORD KeyState = 0;
    // The raw message parameters, kept for handlers that need more than the decoded fields.
    WPARAM WParam = 0;
    LPARAM LParam = 0;
};

// A tree-search callback: answers the control to stop at, or null to go on.
using FindControlProc = CControlUI* (*)(CControlUI* control, void* data);

// Tells whether a control outlived a call. A handler of a control's own
// notification may `delete` it; the control watches itself around the
// notification and touches nothing of its own when it is gone.
class DeletionWatch
{
public:
    explicit DeletionWatch(CControlUI* control);
    ~DeletionWatch();
    // Copying is deleted because the control's list holds each watch by its address; a copy would
    // not be linked in and would never see the deletion.
    DeletionWatch(const DeletionWatch&) = delete;
    DeletionWatch& operator=(const DeletionWatch&) = delete;

    // This only tests the stored pointer. Once it is true, nothing may be reached through the
    // control.
    bool Deleted() const { return control == nullptr; }

private:
    // The friend lets the control null each watch's pointer and walk the next chain, which the
    // public interface does not expose.
    friend class CControlUI;
    CControlUI* control;
    // A singly linked chain that starts at the control's deletionWatches, so any number of watches
    // can be nested around calls.
    DeletionWatch* next; // the control's other watches
};

// Copying is deleted because the parent pointer, the watch list and any event handlers refer to a
// control by its address. The destructor is virtual so that deleting through a base pointer runs
// the derived destructors.
class CControlUI
{
public:
    CControlUI();
    CControlUI(const CControlUI&) = delete;
    CControlUI& operator=(const CControlUI&) = delete;
    virtual ~CControlUI();

    virtual CUIString GetName() const;
    virtual void SetName(const wchar_t* name);
    virtual const wchar_t* GetClass() const;
    virtual void* GetInterface(const wchar_t* name);
    virtual UINT GetControlFlags() const;
    virtual bool Activate();
    virtual CPaintManagerUI* GetManager() const;
    // init defaults to true; passing false attaches manager and parent without asking for the init
    // step.
    virtual void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true);
    virtual CControlUI* GetParent() const;
    virtual CUIString GetText() const;
    virtual void SetText(const wchar_t* text);

    virtual const RECT& GetPos() const;
    virtual void SetPos(RECT rc);
    virtual int GetWidth() const;
    virtual int GetHeight() const;
    virtual int GetX() const;
    virtual int GetY() const;
    virtual RECT GetPadding() const;
    virtual void SetPadding(RECT padding);
    virtual SIZE GetFixedXY() const;
    virtual void SetFixedXY(SIZE xy);
    virtual int GetFixedWidth() const;
    virtual void SetFixedWidth(int cx);
    virtual int GetFixedHeight() const;
    virtual void SetFixedHeight(int cy);
    virtual int GetMinWidth() const;
    virtual void SetMinWidth(int cx);
    virtual int GetMaxWidth() const;
    virtual void SetMaxWidth(int cx);
    virtual int GetMinHeight() const;
    virtual void SetMinHeight(int cy);
    virtual int GetMaxHeight() const;
    virtual void SetMaxHeight(int cy);
    virtual void SetRelativePos(SIZE move, SIZE zoom);
    virtual void SetRelativeParentSize(SIZE size);
    virtual CRelativePosUI GetRelativePos() const;
    virtual bool IsRelativePos() const;

    virtual CUIString GetToolTip() const;
    virtual void SetToolTip(const wchar_t* text);
    virtual void SetToolTipWidth(int width);
    virtual int GetToolTipWidth() const;
    virtual wchar_t GetShortcut() const;
    virtual void SetShortcut(wchar_t ch);
    virtual bool IsContextMenuEnabled() const;
    virtual void SetContextMenuEnabled(bool enabled);
    virtual const CUIString& GetUserData() const;
    virtual void SetUserData(const wchar_t* text);
    virtual UINT_PTR GetTag() const;
    virtual void SetTag(UINT_PTR tag);
    virtual void SetIcon(HICON icon);
    virtual HICON GetIcon() const;
    virtual void SetIconAlpha(int alpha);
    virtual int GetIconAlpha() const;

    virtual bool IsVisible() const;
    virtual void SetVisible(bool visible = true);
    virtual void SetInheritedVisible(bool visible = true);
    virtual bool IsEnabled() const;
    virtual void SetEnabled(bool enabled = true);
    virtual bool IsMouseEnabled() const;
    virtual void SetMouseEnabled(bool enabled = true);
    virtual bool IsKeyboardEnabled() const;
    virtual void SetKeyboardEnabled(bool enabled = true);
    virtual bool IsFocused() const;
    virtual void SetFocus();
    virtual bool IsFloat() const;
    virtual void SetFloat(bool floating = true);

    // proc decides where the search stops: it answers the matching control, or null to go on. data
    // is passed to it untouched, and flags takes the FIND_ bits.
    virtual CControlUI* FindControl(FindControlProc proc, void* data, UINT flags);

    virtual void Init();
    virtual void OnInit();
    virtual void Event(CEventMsg& event);
    virtual void OnEvent(CEventMsg& event);
    virtual void SetAttribute(const wchar_t* name, const wchar_t* value);
    virtual SIZE EstimateSize(SIZE available);

    virtual void Paint(HDC dc, const RECT& paint);
    virtual void PaintBkColor(HDC dc);
    virtual void PaintBkImage(HDC dc);
    virtual void PaintStatusImage(HDC dc);
    virtual void PaintText(HDC dc);
    virtual void PaintBorder(HDC dc);
    virtual void PostPaint(HDC dc);

    // Repaint and layout requests.
    void Invalidate();
    // This reads the flag only. The flag starts true, so a new control counts as needing an update
    // until something clears it.
    bool IsUpdateNeeded() const { return updateNeeded; }
    void RequestUpdate();
    void RequestParentUpdate();

    void ApplyAttributeList(const wchar_t* list);
    void SetVirtualWindow(const wchar_t* name);
    CUIString GetVirtualWindow() const;
    bool DrawImage(HDC dc, const wchar_t* image, const wchar_t* modify = nullptr);
    DWORD ApplyGlobalHsl(DWORD color) const;

    DWORD GetBkColor() const { return bkColor; }
    void SetBkColor(DWORD color);
    DWORD GetBkColor2() const { return bkColor2; }
    void SetBkColor2(DWORD color);
    DWORD GetBkColor3() const { return bkColor3; }
    void SetBkColor3(DWORD color);
    const CUIString& GetBkImage() const { return bkImage; }
    void SetBkImage(const wchar_t* image);
    const CUIString& GetForeImage() const { return foreImage; }
    void SetForeImage(const wchar_t* image);
    DWORD GetBorderColor() const { return borderColor; }
    void SetBorderColor(DWORD color);
    DWORD GetFocusBorderColor() const { return focusBorderColor; }
    void SetFocusBorderColor(DWORD color);
    bool IsColorHsl() const { return colorHsl; }
    void SetColorHsl(bool hsl);
    int GetBorderSize() const { return borderSize; }
    void SetBorderSize(int size);
    RECT GetBorderSizes() const { return borderSizes; }
    void SetBorderSizes(RECT sizes);
    void SetLeftBorderSize(int size);
    void SetTopBorderSize(int size);
    void SetRightBorderSize(int size);
    void SetBottomBorderSize(int size);
    int GetBorderStyle() const { return borderStyle; }
    void SetBorderStyle(int style);
    SIZE GetBorderRound() const { return borderRound; }
    void SetBorderRound(SIZE round);

    // Public lists of handlers, one for each kind of notification, so outside code can subscribe
    // without deriving from the class.
    CEventSource OnInitHandlers;
    CEventSource OnDestroyHandlers;
    CEventSource OnSizeHandlers;
    CEventSource OnEventHandlers;
    CEventSource OnNotifyHandlers;

private:
    friend class DeletionWatch;
    // Head of the chain of live DeletionWatch objects watching this control; null when none is
    // active.
    DeletionWatch* deletionWatches = nullptr;

protected:
    // Invalidates rc clipped by every ancestor's rectangle (nothing when that is empty).
    void InvalidateClipped(RECT rc);
    // Draws the icon field centred in itemRect. When icon is null or GetIconInfo fails, nothing is
    // painted.
    void PaintIcon(HDC dc);

    CPaintManagerUI* manager = nullptr;
    CControlUI* parent = nullptr;
    CUIString virtualWindow;
    CUIString name;
    // Starts true, so a freshly built control is treated as needing an update.
    bool updateNeeded = true;
    bool contextMenuEnabled = false;
    // The control's rectangle; PaintIcon centres the icon inside it.
    RECT itemRect = {0, 0, 0, 0};
    RECT padding = {0, 0, 0, 0};
    SIZE fixedXY = {0, 0};
    SIZE fixedSize = {0, 0};
    SIZE minSize = {0, 0};
    // 9999 acts as the effective upper limit when no maximum is set.
    SIZE maxSize = {9999, 9999};
    bool visible = true;
    // Kept apart from visible so a control's own setting and the one given by its ancestors can
    // change independently; both start true.
    bool inheritedVisible = true;
    bool enabled = true;
    bool mouseEnabled = true;
    bool keyboardEnabled = true;
    bool focused = false;
    bool floating = false;
    bool inSetPos = false;
    CRelativePosUI relativePos;
    CUIString text;
    CUIString toolTip;
    wchar_t shortcut = 0;
    CUIString userData;
    UINT_PTR tag = 0;
    HICON icon = nullptr;
    // 255 is fully opaque. PaintIcon scales the icon's alpha by iconAlpha/255 and skips the
    // scaling entirely at 255.
    int iconAlpha = 255;
    DWORD bkColor = 0;
    DWORD bkColor2 = 0;
    DWORD bkColor3 = 0;
    CUIString bkImage;
    CUIString foreImage;
    DWORD borderColor = 0;
    DWORD focusBorderColor = 0;
    bool colorHsl = false;
    int borderSize = 0;
    int borderStyle = 0;
    // Defaults to 300.
    int toolTipWidth = 300;
    SIZE borderRound = {0, 0};
    RECT paintRect = {0, 0, 0, 0};
    // One width per edge, held in the matching RECT field (left, top, right, bottom), separately
    // from the single borderSize.
    RECT borderSizes = {0, 0, 0, 0};
};

} // namespace SkinUI
