/*
 * Provides the base control: its geometry, fixed and min/max sizes, visibility, enabled and focus
 * state, a table-driven attribute parser, layered painting, and invalidation that reaches the
 * manager clipped to all ancestors. Setters that affect layout call RequestUpdate or
 * RequestParentUpdate, while setters that affect only appearance call Invalidate. Events go to the
 * application's handlers first, then to OnEvent, and unhandled events bubble to the parent. A
 * DeletionWatch puts itself on a list held by the control, and the destructor clears every watch
 * on it, so code that calls out to handlers can tell whether the control was deleted in the
 * meantime.
 */
#include "ui/core/control_tree/control.h"

#include "ui/core/drawing/render_engine.h"
#include "ui/core/paint_manager/paint_manager.h"
#include "ui/core/skin/attribute_values.h"
#include "ui/core/skin/skin_number_text.h"
#include "ui/core/types/saturating_int.h"

#include <algorithm>
#include <cwchar>

namespace SkinUI
{

namespace
{

bool IsRectEmptyOrInverted(const RECT& r)
{
    // A zero width or height also counts as empty.
    return r.right <= r.left || r.bottom <= r.top;
}

// Intersects rc with the rectangle of every ancestor in turn; false when it vanishes.
bool ClipToAncestors(const CControlUI* control, RECT& rc)
{
    // Example: a control at 0,0–200,100 inside a parent at 50,50–150,150 is cut to 50,50–150,100
    // before the next ancestor is applied.
    for (CControlUI* p = control->GetParent(); p; p = p->GetParent()) {
        RECT clipped;
        const RECT& pos = p->GetPos();
        if (!::IntersectRect(&clipped, &rc, &pos))
            return false;
        rc = clipped;
    }
    return !IsRectEmptyOrInverted(rc);
}

RECT ReadRect(const wchar_t* value)
{
    // The four numbers are read from the value in order: left, top, right, bottom.
    int v[4];
    ReadIntList(value, v, 4);
    return {v[0], v[1], v[2], v[3]};
}

SIZE ReadSize(const wchar_t* value)
{
    int v[2];
    ReadIntList(value, v, 2);
    return {v[0], v[1]};
}

int ReadInt(const wchar_t* value)
{
    return ReadSkinDecimal(value);
}

// The base keys, in the order they are tested; a subclass's SetAttribute
// handles its own keys first and passes the rest here.
struct AttributeEntry {
    // Matched against the attribute name with an exact, case-sensitive wcscmp.
    const wchar_t* key;
    void (*apply)(CControlUI& c, const wchar_t* value);
};

// Lookup is linear and the first matching key wins; keys not in the table are ignored.
const AttributeEntry kControlAttributes[] = {
    {L"pos",
     [](CControlUI& c, const wchar_t* v) {
         RECT r = ReadRect(v);
         // A negative left or top means that edge is anchored to the far side. Example:
         // "-50,0,-10,30" gives x -10, y 0, width 40 and height 30.
         c.SetFixedXY({r.left >= 0 ? r.left : r.right, r.top >= 0 ? r.top : r.bottom});
         c.SetFixedWidth(SatSub(r.right, r.left));
         c.SetFixedHeight(SatSub(r.bottom, r.top));
     }},
    {L"relativepos",
     [](CControlUI& c, const wchar_t* v) {
         RECT r = ReadRect(v);
         // The first pair gives the move percentages and the second pair the zoom percentages.
         c.SetRelativePos({r.left, r.top}, {r.right, r.bottom});
     }},
    {L"padding", [](CControlUI& c, const wchar_t* v) { c.SetPadding(ReadRect(v)); }},
    {L"bkcolor", [](CControlUI& c, const wchar_t* v) { c.SetBkColor(ReadColor(v, true)); }},
    {L"bkcolor1", [](CControlUI& c, const wchar_t* v) { c.SetBkColor(ReadColor(v, true)); }},
    {L"bkcolor2", [](CControlUI& c, const wchar_t* v) { c.SetBkColor2(ReadColor(v, true)); }},
    {L"bkcolor3", [](CControlUI& c, const wchar_t* v) { c.SetBkColor3(ReadColor(v, true)); }},
    {L"bordercolor", [](CControlUI& c, const wchar_t* v) { c.SetBorderColor(ReadColor(v, false)); }},
    {L"focusbordercolor", [](CControlUI& c, const wchar_t* v) { c.SetFocusBorderColor(ReadColor(v, false)); }},
    {L"colorhsl", [](CControlUI& c, const wchar_t* v) { c.SetColorHsl(IsTrueText(v)); }},
    {L"bordersize",
     [](CControlUI& c, const wchar_t* v) {
         // A comma means four per-side sizes; a single number sets the uniform size and clears the
         // per-side sizes so PaintBorder draws the uniform frame.
         if (wcschr(v, L',')) {
             c.SetBorderSizes(ReadRect(v));
         } else {
             c.SetBorderSize(ReadInt(v));
             c.SetBorderSizes({0, 0, 0, 0});
         }
     }},
    {L"leftbordersize", [](CControlUI& c, const wchar_t* v) { c.SetLeftBorderSize(ReadInt(v)); }},
    {L"topbordersize", [](CControlUI& c, const wchar_t* v) { c.SetTopBorderSize(ReadInt(v)); }},
    {L"rightbordersize", [](CControlUI& c, const wchar_t* v) { c.SetRightBorderSize(ReadInt(v)); }},
    {L"bottombordersize", [](CControlUI& c, const wchar_t* v) { c.SetBottomBorderSize(ReadInt(v)); }},
    {L"borderstyle", [](CControlUI& c, const wchar_t* v) { c.SetBorderStyle(ReadInt(v)); }},
    {L"borderround", [](CControlUI& c, const wchar_t* v) { c.SetBorderRound(ReadSize(v)); }},
    {L"bkimage", [](CControlUI& c, const wchar_t* v) { c.SetBkImage(v); }},
    {L"width", [](CControlUI& c, const wchar_t* v) { c.SetFixedWidth(ReadInt(v)); }},
    {L"height", [](CControlUI& c, const wchar_t* v) { c.SetFixedHeight(ReadInt(v)); }},
    {L"minwidth", [](CControlUI& c, const wchar_t* v) { c.SetMinWidth(ReadInt(v)); }},
    {L"minheight", [](CControlUI& c, const wchar_t* v) { c.SetMinHeight(ReadInt(v)); }},
    {L"maxwidth", [](CControlUI& c, const wchar_t* v) { c.SetMaxWidth(ReadInt(v)); }},
    {L"maxheight", [](CControlUI& c, const wchar_t* v) { c.SetMaxHeight(ReadInt(v)); }},
    {L"name", [](CControlUI& c, const wchar_t* v) { c.SetName(v); }},
    {L"text", [](CControlUI& c, const wchar_t* v) { c.SetText(v); }},
    {L"tooltip", [](CControlUI& c, const wchar_t* v) { c.SetToolTip(v); }},
    {L"userdata", [](CControlUI& c, const wchar_t* v) { c.SetUserData(v); }},
    {L"enabled", [](CControlUI& c, const wchar_t* v) { c.SetEnabled(IsTrueText(v)); }},
    {L"mouse", [](CControlUI& c, const wchar_t* v) { c.SetMouseEnabled(IsTrueText(v)); }},
    {L"keyboard", [](CControlUI& c, const wchar_t* v) { c.SetKeyboardEnabled(IsTrueText(v)); }},
    {L"visible", [](CControlUI& c, const wchar_t* v) { c.SetVisible(IsTrueText(v)); }},
    {L"float", [](CControlUI& c, const wchar_t* v) { c.SetFloat(IsTrueText(v)); }},
    {L"shortcut", [](CControlUI& c, const wchar_t* v) { c.SetShortcut(v[0]); }},
    {L"menu", [](CControlUI& c, const wchar_t* v) { c.SetContextMenuEnabled(IsTrueText(v)); }},
    {L"virtualwnd", [](CControlUI& c, const wchar_t* v) { c.SetVirtualWindow(v); }},
};

} // namespace

// The watch becomes the head of the control's watch list; a null control leaves it detached and
// inert.
DeletionWatch::DeletionWatch(CControlUI* watched) : control(watched), next(nullptr)
{
    if (control) {
        next = control->deletionWatches;
        control->deletionWatches = this;
    }
}

DeletionWatch::~DeletionWatch()
{
    if (!control)
        return;
    // The watch is found by walking the list and then unlinked, so watches can end in any order;
    // after the control is deleted, control is null and nothing is walked.
    DeletionWatch** link = &control->deletionWatches;
    while (*link != this)
        link = &(*link)->next;
    *link = next;
}

CControlUI::CControlUI() {}

CControlUI::~CControlUI()
{
    // Watches are cleared first, so every live watch sees its control as gone before any handler
    // runs below.
    for (DeletionWatch* watch = deletionWatches; watch; watch = watch->next)
        watch->control = nullptr;
    if (icon)
        ::DestroyIcon(icon);
    // Destroy handlers run while the manager still knows this control; the manager forgets it
    // afterwards.
    if (OnDestroyHandlers)
        OnDestroyHandlers(this);
    if (manager)
        manager->ForgetControl(this);
}

CUIString CControlUI::GetName() const
{
    return name;
}
void CControlUI::SetName(const wchar_t* value)
{
    name = value;
}
const wchar_t* CControlUI::GetClass() const
{
    return L"ControlUI";
}
void* CControlUI::GetInterface(const wchar_t* iface)
{
    return wcscmp(iface, L"Control") == 0 ? this : nullptr;
}
UINT CControlUI::GetControlFlags() const
{
    return 0;
}
bool CControlUI::Activate()
{
    return IsVisible() && IsEnabled();
}
CPaintManagerUI* CControlUI::GetManager() const
{
    return manager;
}
void CControlUI::SetManager(CPaintManagerUI* newManager, CControlUI* newParent, bool init)
{
    manager = newManager;
    parent = newParent;
    // Init runs only when asked and when there is a parent, so a control attached with no parent
    // is not initialized here.
    if (init && parent)
        Init();
}
CControlUI* CControlUI::GetParent() const
{
    return parent;
}
CUIString CControlUI::GetText() const
{
    return text;
}
void CControlUI::SetText(const wchar_t* value)
{
    // A null value is compared as the empty string, so setting null on empty text does not
    // invalidate.
    if (text == (value ? value : L""))
        return;
    text = value;
    Invalidate();
}

const RECT& CControlUI::GetPos() const
{
    return itemRect;
}

void CControlUI::SetPos(RECT rc)
{
    // An inverted rectangle is collapsed, so {10,10,5,20} becomes {10,10,10,20}, zero wide.
    rc.right = std::max(rc.right, rc.left);
    rc.bottom = std::max(rc.bottom, rc.top);
    RECT invalid = itemRect;
    // On first placement the old rectangle is empty, so only the new area is repainted.
    if (::IsRectEmpty(&invalid))
        invalid = rc;
    itemRect = rc;
    // Without a manager the rectangle is stored, but no handler runs and nothing is invalidated.
    if (!manager)
        return;
    // inSetPos stops a size handler that calls SetPos again from firing the handlers a second
    // time.
    if (!inSetPos) {
        inSetPos = true;
        if (OnSizeHandlers)
            OnSizeHandlers(this);
        inSetPos = false;
    }
    if (floating && parent) {
        const RECT& p = parent->GetPos();
        // The offset keeps its anchor side. Example: with the parent's left at 100 and the item's
        // left at 130, a non-negative cx becomes 30; a negative cx is measured from the right
        // edges instead.
        fixedXY.cx = fixedXY.cx >= 0 ? SatSub(itemRect.left, p.left) : SatSub(itemRect.right, p.right);
        fixedXY.cy = fixedXY.cy >= 0 ? SatSub(itemRect.top, p.top) : SatSub(itemRect.bottom, p.bottom);
        fixedSize = {SatSub(itemRect.right, itemRect.left), SatSub(itemRect.bottom, itemRect.top)};
    }
    updateNeeded = false;
    ::UnionRect(&invalid, &invalid, &itemRect);
    // The union of the old and new rectangles is repainted, so the area a control leaves is
    // cleared too.
    InvalidateClipped(invalid);
}

int CControlUI::GetWidth() const
{
    return CUIRect(itemRect).GetWidth();
}
int CControlUI::GetHeight() const
{
    return CUIRect(itemRect).GetHeight();
}
int CControlUI::GetX() const
{
    return itemRect.left;
}
int CControlUI::GetY() const
{
    return itemRect.top;
}
RECT CControlUI::GetPadding() const
{
    return padding;
}
void CControlUI::SetPadding(RECT value)
{
    padding = value;
    RequestParentUpdate();
}
SIZE CControlUI::GetFixedXY() const
{
    return fixedXY;
}

// A floating control lays itself out again; any other asks its parent.
#define SKINUI_LAYOUT_CHANGED()                                                                                        \
    do {                                                                                                               \
        if (floating)                                                                                                  \
            RequestUpdate();                                                                                           \
        else                                                                                                           \
            RequestParentUpdate();                                                                                     \
    } while (0)

void CControlUI::SetFixedXY(SIZE xy)
{
    // A negative coordinate is no error here: it anchors to the parent's far edge.
    fixedXY = xy;
    // A floating control lays itself out again; any other control asks its parent to.
    SKINUI_LAYOUT_CHANGED();
}
int CControlUI::GetFixedWidth() const
{
    return fixedSize.cx;
}
void CControlUI::SetFixedWidth(int cx)
{
    // A negative width is ignored, and unlike the min and max setters, an equal value still
    // requests a layout.
    if (cx < 0)
        return;
    fixedSize.cx = cx;
    SKINUI_LAYOUT_CHANGED();
}
int CControlUI::GetFixedHeight() const
{
    return fixedSize.cy;
}
void CControlUI::SetFixedHeight(int cy)
{
    if (cy < 0)
        return;
    fixedSize.cy = cy;
    SKINUI_LAYOUT_CHANGED();
}
int CControlUI::GetMinWidth() const
{
    return minSize.cx;
}
void CControlUI::SetMinWidth(int cx)
{
    if (cx < 0 || minSize.cx == cx)
        return;
    minSize.cx = cx;
    SKINUI_LAYOUT_CHANGED();
}
int CControlUI::GetMaxWidth() const
{
    return maxSize.cx;
}
void CControlUI::SetMaxWidth(int cx)
{
    if (cx < 0 || maxSize.cx == cx)
        return;
    maxSize.cx = cx;
    SKINUI_LAYOUT_CHANGED();
}
int CControlUI::GetMinHeight() const
{
    return minSize.cy;
}
void CControlUI::SetMinHeight(int cy)
{
    if (cy < 0 || minSize.cy == cy)
        return;
    minSize.cy = cy;
    SKINUI_LAYOUT_CHANGED();
}
int CControlUI::GetMaxHeight() const
{
    return maxSize.cy;
}
void CControlUI::SetMaxHeight(int cy)
{
    if (cy < 0 || maxSize.cy == cy)
        return;
    maxSize.cy = cy;
    SKINUI_LAYOUT_CHANGED();
}
#undef SKINUI_LAYOUT_CHANGED

void CControlUI::SetRelativePos(SIZE move, SIZE zoom)
{
    // Only the flag and the percentages are stored; the parent size is filled in later by the
    // container through SetRelativeParentSize.
    relativePos.relative = true;
    relativePos.movePercent = CSize(move.cx, move.cy);
    relativePos.zoomPercent = CSize(zoom.cx, zoom.cy);
}
void CControlUI::SetRelativeParentSize(SIZE size)
{
    relativePos.parentSize = CSize(size.cx, size.cy);
}
CRelativePosUI CControlUI::GetRelativePos() const
{
    return relativePos;
}
bool CControlUI::IsRelativePos() const
{
    return relativePos.relative;
}

CUIString CControlUI::GetToolTip() const
{
    return toolTip;
}
void CControlUI::SetToolTip(const wchar_t* value)
{
    CUIString copy(value ? value : L"", -1);
    // Each "<n>" in the text becomes a line break.
    copy.Replace(L"<n>", L"\r\n");
    toolTip = copy;
}
void CControlUI::SetToolTipWidth(int width)
{
    toolTipWidth = width;
}
int CControlUI::GetToolTipWidth() const
{
    return toolTipWidth;
}
wchar_t CControlUI::GetShortcut() const
{
    return shortcut;
}
void CControlUI::SetShortcut(wchar_t ch)
{
    shortcut = ch;
}
bool CControlUI::IsContextMenuEnabled() const
{
    return contextMenuEnabled;
}
void CControlUI::SetContextMenuEnabled(bool value)
{
    contextMenuEnabled = value;
}
const CUIString& CControlUI::GetUserData() const
{
    return userData;
}
void CControlUI::SetUserData(const wchar_t* value)
{
    userData = value;
}
UINT_PTR CControlUI::GetTag() const
{
    return tag;
}
void CControlUI::SetTag(UINT_PTR value)
{
    tag = value;
}
void CControlUI::SetIcon(HICON value)
{
    // The control owns the icon: setting a new one destroys the old one, and the destructor
    // destroys the last one.
    if (value == icon)
        return;
    if (icon)
        ::DestroyIcon(icon);
    icon = value;
}
HICON CControlUI::GetIcon() const
{
    return icon;
}
void CControlUI::SetIconAlpha(int alpha)
{
    iconAlpha = alpha;
}
int CControlUI::GetIconAlpha() const
{
    return iconAlpha;
}

bool CControlUI::IsVisible() const
{
    // A control counts as visible only when its own flag and the flag inherited from its parent
    // are both set.
    return visible && inheritedVisible;
}

void CControlUI::SetVisible(bool value)
{
    if (visible == value)
        return;
    const bool wasVisible = IsVisible();
    visible = value;
    // Any change of the flag clears the focus mark, and hiding a control that holds the manager's
    // focus also drops that focus.
    focused = false;
    if (!value && manager && manager->GetFocus() == this) {
        DeletionWatch watch(this); // a "killfocus" handler may delete the control
        manager->SetFocus(nullptr);
        if (watch.Deleted())
            return;
    }
    // A parent update happens only when the effective visibility changes: showing a control whose
    // parent is hidden requests nothing.
    if (IsVisible() != wasVisible)
        RequestParentUpdate();
}

void CControlUI::SetInheritedVisible(bool value)
{
    // There is no equality check, so each call can drop the focus again.
    inheritedVisible = value;
    if (!value && manager && manager->GetFocus() == this)
        manager->SetFocus(nullptr);
}

bool CControlUI::IsEnabled() const
{
    return enabled;
}
void CControlUI::SetEnabled(bool value)
{
    if (enabled == value)
        return;
    enabled = value;
    Invalidate();
}
bool CControlUI::IsMouseEnabled() const
{
    return mouseEnabled;
}
void CControlUI::SetMouseEnabled(bool value)
{
    mouseEnabled = value;
}
bool CControlUI::IsKeyboardEnabled() const
{
    return keyboardEnabled;
}
void CControlUI::SetKeyboardEnabled(bool value)
{
    keyboardEnabled = value;
}
bool CControlUI::IsFocused() const
{
    return focused;
}
void CControlUI::SetFocus()
{
    if (manager)
        manager->SetFocus(this);
}
bool CControlUI::IsFloat() const
{
    return floating;
}
void CControlUI::SetFloat(bool value)
{
    if (floating == value)
        return;
    floating = value;
    RequestParentUpdate();
}

CControlUI* CControlUI::FindControl(FindControlProc proc, void* data, UINT flags)
{
    if ((flags & FIND_VISIBLE) && !IsVisible())
        return nullptr;
    if ((flags & FIND_ENABLED) && !IsEnabled())
        return nullptr;
    // A hit test needs mouse input enabled and the point inside the item rectangle; proc makes the
    // final choice.
    if ((flags & FIND_HITTEST) && (!mouseEnabled || !::PtInRect(&itemRect, *static_cast<POINT*>(data))))
        return nullptr;
    return proc(this, data);
}

void CControlUI::Init()
{
    OnInit();
    if (OnInitHandlers)
        OnInitHandlers(this);
}
void CControlUI::OnInit() {}

void CControlUI::Event(CEventMsg& event)
{
    // An application handler may delete the control.
    DeletionWatch watch(this);
    // OnEvent runs only if the handlers return true and the control still exists afterwards.
    if (OnEventHandlers(&event) && !watch.Deleted())
        OnEvent(event);
}

void CControlUI::OnEvent(CEventMsg& event)
{
    switch (event.Type) {
    case EVENT_SETCURSOR: ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW)); return;
    case EVENT_SETFOCUS:
        focused = true;
        Invalidate();
        return;
    case EVENT_KILLFOCUS:
        focused = false;
        Invalidate();
        return;
    case EVENT_TIMER:
        if (manager)
            manager->SendNotify(this, L"timer", event.WParam, event.LParam);
        return;
    // With the context menu disabled, the event falls through and bubbles to the parent.
    case EVENT_CONTEXTMENU:
        if (IsContextMenuEnabled()) {
            if (manager)
                manager->SendNotify(this, L"menu", event.WParam, event.LParam);
            return;
        }
        break;
    case EVENT_DBLCLICK:
        if (manager) {
            DeletionWatch watch(this);
            // After the double-click notification the event still bubbles to the parent, unless a
            // handler deleted the control.
            manager->SendNotify(this, L"dbclick", event.WParam, event.LParam);
            if (watch.Deleted())
                return;
        }
        break;
    default: break;
    }
    // Events not consumed above go up the parent chain; at the root they end here.
    if (parent)
        parent->OnEvent(event);
}

void CControlUI::SetAttribute(const wchar_t* key, const wchar_t* value)
{
    for (const AttributeEntry& e : kControlAttributes) {
        if (wcscmp(e.key, key) == 0) {
            e.apply(*this, value);
            return;
        }
    }
}

SIZE CControlUI::EstimateSize(SIZE)
{
    // The available size is ignored and the fixed size is returned, so 0 on an axis means no fixed
    // size was set.
    return fixedSize;
}

void CControlUI::Paint(HDC dc, const RECT& paint)
{
    // paintRect keeps the visible part of the control for this pass and is used by the layers
    // below and by DrawImage.
    if (!::IntersectRect(&paintRect, &paint, &itemRect))
        return;
    CRenderClip roundClip;
    if (borderRound.cx > 0 || borderRound.cy > 0)
        CRenderClip::ClipToRoundRect(dc, paintRect, itemRect, borderRound.cx, borderRound.cy, roundClip);
    // The layers are drawn back to front: color, image, status image, text, border.
    PaintBkColor(dc);
    PaintBkImage(dc);
    PaintStatusImage(dc);
    PaintText(dc);
    PaintBorder(dc);
}

void CControlUI::PaintBkColor(HDC dc)
{
    // A color of 0 means no background, and a second or third color of 0 means that gradient stage
    // is not used.
    if (bkColor == 0)
        return;
    if (bkColor2 == 0) {
        // An opaque color fills only the dirty part; a color with any transparency fills the whole
        // item rectangle.
        const bool opaque = (bkColor & 0xFF000000u) == 0xFF000000u;
        CRenderEngine::DrawColor(dc, opaque ? paintRect : itemRect, ApplyGlobalHsl(bkColor));
        return;
    }
    if (bkColor3 == 0) {
        CRenderEngine::DrawGradient(dc, itemRect, ApplyGlobalHsl(bkColor), ApplyGlobalHsl(bkColor2), true, 16);
        return;
    }
    RECT upper = itemRect;
    // The sum is done in 64 bits to avoid overflow; with top 0 and bottom 101, the halves are 0–50
    // and 50–101.
    upper.bottom = static_cast<LONG>((int64_t{itemRect.top} + itemRect.bottom) / 2);
    CRenderEngine::DrawGradient(dc, upper, ApplyGlobalHsl(bkColor), ApplyGlobalHsl(bkColor2), true, 8);
    RECT lower = itemRect;
    lower.top = upper.bottom;
    CRenderEngine::DrawGradient(dc, lower, ApplyGlobalHsl(bkColor2), ApplyGlobalHsl(bkColor3), true, 8);
}

void CControlUI::PaintBkImage(HDC dc)
{
    // An icon replaces the background image whenever one is set.
    if (icon) {
        PaintIcon(dc);
        return;
    }
    if (bkImage.IsEmpty())
        return;
    if (!DrawImage(dc, bkImage))
        bkImage.Empty(); // a broken image is tried once
}

void CControlUI::PaintStatusImage(HDC) {}
void CControlUI::PaintText(HDC) {}
void CControlUI::PostPaint(HDC) {}

void CControlUI::PaintBorder(HDC dc)
{
    if (borderColor == 0 && focusBorderColor == 0)
        return;
    const DWORD normal = ApplyGlobalHsl(borderColor);
    const DWORD focus = ApplyGlobalHsl(focusBorderColor);
    // The cases are tried in order: a rounded frame, a focus frame, a uniform frame, and finally
    // separate side lines.
    if (borderSize > 0 && (borderRound.cx > 0 || borderRound.cy > 0)) {
        CRenderEngine::DrawRoundRect(dc, itemRect, borderSize, borderRound.cx, borderRound.cy,
                                     IsFocused() && focusBorderColor != 0 ? focus : normal);
        return;
    }
    if (IsFocused() && focusBorderColor != 0 && borderSize >= 1) {
        CRenderEngine::DrawRect(dc, itemRect, borderSize, focus);
        return;
    }
    if (borderSizes.left < 1 && borderSizes.top < 1 && borderSizes.right < 1 && borderSizes.bottom < 1) {
        if (borderSize >= 1)
            CRenderEngine::DrawRect(dc, itemRect, borderSize, normal);
        return;
    }
    const RECT& r = itemRect;
    if (borderSizes.left >= 1)
        CRenderEngine::DrawLine(dc, {r.left, r.top, r.left, r.bottom}, borderSizes.left, normal, borderStyle);
    if (borderSizes.top >= 1)
        CRenderEngine::DrawLine(dc, {r.left, r.top, r.right, r.top}, borderSizes.top, normal, borderStyle);
    if (borderSizes.right >= 1)
        CRenderEngine::DrawLine(dc, {r.right, r.top, r.right, r.bottom}, borderSizes.right, normal, borderStyle);
    if (borderSizes.bottom >= 1)
        CRenderEngine::DrawLine(dc, {r.left, r.bottom, r.right, r.bottom}, borderSizes.bottom, normal, borderStyle);
}

void CControlUI::InvalidateClipped(RECT rc)
{
    // Nothing is repainted when the rectangle is clipped away by any ancestor.
    if (manager && ClipToAncestors(this, rc))
        manager->Invalidate(rc);
}

void CControlUI::Invalidate()
{
    // A hidden or unmanaged control marks nothing dirty.
    if (!IsVisible() || !manager)
        return;
    InvalidateClipped(itemRect);
}

void CControlUI::RequestUpdate()
{
    if (!IsVisible() || !manager)
        return;
    // The control is marked for layout and repainted, and the manager is told a layout pass is
    // needed.
    updateNeeded = true;
    Invalidate();
    manager->SetLayoutNeeded();
}

void CControlUI::RequestParentUpdate()
{
    // A root control has no parent, so it updates itself instead.
    if (parent) {
        parent->RequestUpdate();
        parent->Invalidate();
    } else {
        RequestUpdate();
    }
    if (manager)
        manager->SetLayoutNeeded();
}

void CControlUI::ApplyAttributeList(const wchar_t* list)
{
    ForEachAttribute(list, [this](const wchar_t* key, const wchar_t* value) { SetAttribute(key, value); });
}

void CControlUI::SetVirtualWindow(const wchar_t* value)
{
    // Without a manager the value is dropped, so this attribute should be set after the control is
    // attached.
    if (!manager)
        return;
    virtualWindow = value;
    manager->SetUsesVirtualWindows(true);
}

CUIString CControlUI::GetVirtualWindow() const
{
    // An empty name is inherited from the nearest ancestor that has one, or is empty at the root.
    if (!virtualWindow.IsEmpty())
        return virtualWindow;
    if (parent)
        return parent->GetVirtualWindow();
    return CUIString();
}

bool CControlUI::DrawImage(HDC dc, const wchar_t* image, const wchar_t* modify)
{
    return CRenderEngine::DrawImageString(dc, manager, itemRect, paintRect, image, modify);
}

DWORD CControlUI::ApplyGlobalHsl(DWORD color) const
{
    // Colors are shifted by the manager's global HSL only when this control opts in through the
    // colorhsl attribute.
    if (!colorHsl)
        return color;
    short h, s, l;
    CPaintManagerUI::GetGlobalHsl(h, s, l);
    return CRenderEngine::AdjustColor(color, h, s, l);
}

// The return inside the macro leaves the calling setter, so an unchanged value causes no repaint.
#define SKINUI_SET_AND_INVALIDATE(field, value)                                                                        \
    do {                                                                                                               \
        if (field == (value))                                                                                          \
            return;                                                                                                    \
        field = (value);                                                                                               \
        Invalidate();                                                                                                  \
    } while (0)

void CControlUI::SetBkColor(DWORD color)
{
    SKINUI_SET_AND_INVALIDATE(bkColor, color);
}
void CControlUI::SetBkColor2(DWORD color)
{
    SKINUI_SET_AND_INVALIDATE(bkColor2, color);
}
void CControlUI::SetBkColor3(DWORD color)
{
    SKINUI_SET_AND_INVALIDATE(bkColor3, color);
}
void CControlUI::SetBorderColor(DWORD color)
{
    SKINUI_SET_AND_INVALIDATE(borderColor, color);
}
void CControlUI::SetFocusBorderColor(DWORD color)
{
    SKINUI_SET_AND_INVALIDATE(focusBorderColor, color);
}
void CControlUI::SetColorHsl(bool hsl)
{
    SKINUI_SET_AND_INVALIDATE(colorHsl, hsl);
}
void CControlUI::SetBorderSize(int size)
{
    SKINUI_SET_AND_INVALIDATE(borderSize, size);
}
#undef SKINUI_SET_AND_INVALIDATE

void CControlUI::SetBkImage(const wchar_t* image)
{
    // A null image is compared as empty, which clears nothing and causes no repaint when there was
    // already no image.
    if (bkImage == (image ? image : L""))
        return;
    bkImage = image;
    Invalidate();
}
void CControlUI::SetForeImage(const wchar_t* image)
{
    if (foreImage == (image ? image : L""))
        return;
    foreImage = image;
    Invalidate();
}
void CControlUI::SetBorderSizes(RECT sizes)
{
    // Per-side sizes take effect in PaintBorder only when at least one side is 1 or more and no
    // rounded or focus frame applies.
    borderSizes = sizes;
    Invalidate();
}
void CControlUI::SetLeftBorderSize(int size)
{
    borderSizes.left = size;
    Invalidate();
}
void CControlUI::SetTopBorderSize(int size)
{
    borderSizes.top = size;
    Invalidate();
}
void CControlUI::SetRightBorderSize(int size)
{
    borderSizes.right = size;
    Invalidate();
}
void CControlUI::SetBottomBorderSize(int size)
{
    borderSizes.bottom = size;
    Invalidate();
}
void CControlUI::SetBorderStyle(int style)
{
    borderStyle = style;
    Invalidate();
}
void CControlUI::SetBorderRound(SIZE round)
{
    borderRound = round;
    Invalidate();
}

} // namespace SkinUI
