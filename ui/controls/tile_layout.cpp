/*
 * Exposes the tile grid as a container: skin attributes set the item size and column count, and
 * SetPos gathers the children's figures, calls LayoutTile, places the children and sizes the
 * scroll bars to the height the grid needs. The column count LayoutTile used is written back, so
 * an item width overrides any set count from the next layout on.
 */
#include "ui/controls/tile_layout.h"

#include "ui/controls/tile_layout_math.h"
#include "ui/core/skin/attribute_values.h"
#include "ui/core/skin/skin_number_text.h"

#include <cwchar>

namespace SkinUI
{

const wchar_t* CTileLayoutUI::GetClass() const
{
    return L"TileLayoutUI";
}

void* CTileLayoutUI::GetInterface(const wchar_t* name)
{
    if (wcscmp(name, L"TileLayout") == 0)
        return this;
    return CContainerUI::GetInterface(name);
}

void CTileLayoutUI::SetItemSize(SIZE size)
{
    // An unchanged size asks for no relayout.
    if (itemSize.cx == size.cx && itemSize.cy == size.cy)
        return;
    itemSize = size;
    RequestUpdate();
}

void CTileLayoutUI::SetColumns(int count)
{
    // A count below 1 is ignored, so the stored count stays at least 1.
    if (count <= 0)
        return;
    columns = count;
    RequestUpdate();
}

void CTileLayoutUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    if (wcscmp(name, L"itemsize") == 0) {
        int size[2] = {0, 0};
        // Reads up to two numbers; entries the value lacks stay 0. LayoutTile only uses the width.
        ReadIntList(value, size, 2);
        SetItemSize({size[0], size[1]});
    } else if (wcscmp(name, L"columns") == 0) {
        SetColumns(ReadSkinDecimal(value));
    } else {
        CContainerUI::SetAttribute(name, value);
    }
}

void CTileLayoutUI::SetPos(RECT rc)
{
    CControlUI::SetPos(rc);
    if (items.IsEmpty()) {
        // Without children only the inset comes off; the bars place themselves.
        ProcessScrollBar(DeflatedBy(itemRect, inset), 0, 0);
        return;
    }
    const RECT r = InnerRect();
    const TileLayoutResult result = LayoutTile(FlowInput(r), ChildLayoutItems(), itemSize.cx, columns, ChildEstimate());
    // With an item width set this is the count that fit, not the skin's "columns".
    columns = result.columns;
    PlaceChildren(result.children);
    ProcessScrollBar(r, 0, result.cyNeeded);
}

} // namespace SkinUI
