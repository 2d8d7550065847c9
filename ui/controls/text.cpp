/*
 * Draws word-wrapped label text, optionally as markup holding links, and makes those links
 * clickable. PaintText asks the render engine for each link's rectangle and text and stores up to
 * kMaxLinks of them; OnEvent hit-tests the stored rectangles to set the hand cursor, track the
 * hovered link and send "link" on a release over one. EstimateSize measures with the same engine
 * using DT_CALCRECT. Links exist only after a paint, so input before the first paint finds none.
 */
#include "ui/controls/text.h"

#include "ui/controls/mouse_passing.h"
#include "ui/core/drawing/render_engine.h"
#include "ui/core/paint_manager/paint_manager.h"
#include "ui/core/types/saturating_int.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>

namespace SkinUI
{

CTextUI::CTextUI()
{
    textStyle = DT_WORDBREAK | DT_VCENTER;
    // Two pixels of left and right text padding; top and bottom stay 0.
    textPadding = {2, 0, 2, 0};
}

const wchar_t* CTextUI::GetClass() const
{
    return L"TextUI";
}

void* CTextUI::GetInterface(const wchar_t* name)
{
    if (wcscmp(name, L"Text") == 0)
        return this;
    return CLabelUI::GetInterface(name);
}

UINT CTextUI::GetControlFlags() const
{
    // Without an enabled control and at least one link, the manager is never asked to route
    // WM_SETCURSOR here.
    return IsEnabled() && linkCount > 0 ? CONTROLFLAG_SETCURSOR : 0;
}

int CTextUI::LinkAt(POINT point) const
{
    // Scans in index order, so where rects overlap the lower index wins.
    for (int i = 0; i < linkCount; ++i)
        if (::PtInRect(&linkRects[i], point))
            return i;
    return -1;
}

void CTextUI::OnEvent(CEventMsg& event)
{
    // When PassMouseToParent reports the event taken, none of the link handling below runs.
    if (PassMouseToParent(*this, event, [&] { CLabelUI::OnEvent(event); }))
        return;
    switch (event.Type) {
    case EVENT_SETCURSOR:
        // Off a link the event falls through to the label, which keeps the default cursor.
        if (LinkAt(event.MousePos) >= 0) {
            ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
            return;
        }
        break;
    case EVENT_BUTTONDOWN:
    case EVENT_DBLCLICK:
        // A press on a link is taken even while disabled; a double click only while enabled. Both
        // repaint and stop here, so the label never sees them.
        if ((event.Type == EVENT_BUTTONDOWN || IsEnabled()) && LinkAt(event.MousePos) >= 0) {
            Invalidate();
            return;
        }
        break;
    case EVENT_BUTTONUP:
        // The notification goes out on release, not on press; a release off a link, or while
        // disabled, goes on to the label.
        if (IsEnabled()) {
            const int link = LinkAt(event.MousePos);
            if (link >= 0) {
                if (manager != nullptr)
                    manager->SendNotify(this, L"link", static_cast<WPARAM>(link));
                return;
            }
        }
        break;
    // Context-menu events are swallowed and never reach the label.
    case EVENT_CONTEXTMENU: return;
    case EVENT_MOUSEMOVE:
        if (IsEnabled() && linkCount > 0) {
            const int link = LinkAt(event.MousePos);
            // Repaints only when the hovered index changes, so moving within one link costs
            // nothing; leaving every link sets -1 and repaints once.
            if (link != hoverLink) {
                hoverLink = link;
                Invalidate();
                return;
            }
        }
        break;
    case EVENT_MOUSELEAVE:
        if (IsEnabled() && linkCount > 0 && hoverLink != -1) {
            hoverLink = -1;
            Invalidate();
            return;
        }
        break;
    default: break;
    }
    CLabelUI::OnEvent(event);
}

SIZE CTextUI::EstimateSize(SIZE available)
{
    // The measuring rect runs from the left padding to the wider of the fixed and available widths
    // less the right padding, and is 9999 high so DT_CALCRECT can grow it. Available 200, fixed 0,
    // padding 2 each side gives (2, 0, 198, 9999).
    RECT rc = {textPadding.left, 0, SatSub(std::max<LONG>(fixedSize.cx, available.cx), textPadding.right), 9999};
    if (manager != nullptr) {
        HDC dc = manager->GetPaintDC();
        if (showHtml) {
            int links = 0;
            // No link arrays are passed while measuring, so the stored links are left untouched
            // and this local count is thrown away.
            CRenderEngine::DrawHtmlText(dc, manager, rc, text, textColor, nullptr, nullptr, links,
                                        textStyle | DT_CALCRECT);
        } else {
            CRenderEngine::DrawText(dc, manager, rc, text, textColor, font, textStyle | DT_CALCRECT);
        }
    }
    // The measured text and the padding around it, in 64 bits: the padding is the skin's.
    SIZE size = {SatInt(int64_t{rc.right} - rc.left + textPadding.left + textPadding.right),
                 SatInt(int64_t{rc.bottom} - rc.top + textPadding.top + textPadding.bottom)};
    // A fixed height replaces the measured height, padding included; the width stays measured.
    if (fixedSize.cy != 0)
        size.cy = fixedSize.cy;
    return size;
}

void CTextUI::PaintText(HDC dc)
{
    // Empty text draws nothing and forgets every link, which also turns off the cursor flag.
    if (text.IsEmpty()) {
        linkCount = 0;
        return;
    }
    ResolveDefaultColors();
    RECT rc = TextRect();
    const DWORD color = IsEnabled() ? textColor : disabledTextColor;
    if (showHtml) {
        // The count goes in as the arrays' capacity and comes back as the number of links the
        // engine found.
        linkCount = kMaxLinks;
        CRenderEngine::DrawHtmlText(dc, manager, rc, text, color, linkRects, linkTexts, linkCount, textStyle);
        // Clamped to 0..kMaxLinks so LinkAt and the getters stay inside the two arrays.
        linkCount = std::min(std::max(linkCount, 0), kMaxLinks);
    } else {
        // Plain text has no links, so any from an earlier markup paint are dropped.
        linkCount = 0;
        CRenderEngine::DrawText(dc, manager, rc, text, color, font, textStyle);
    }
}

} // namespace SkinUI
