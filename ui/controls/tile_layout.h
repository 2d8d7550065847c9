// CTileLayoutUI: a grid of equal-width cells, a fixed number of columns (or
// as many items of `itemsize` width as fit), each child centred in its cell.
#pragma once

#include "ui/core/control_tree/container.h"

namespace SkinUI
{

class CTileLayoutUI : public CContainerUI
{
public:
    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;
    void SetPos(RECT rc) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;

    SIZE GetItemSize() const { return itemSize; }
    void SetItemSize(SIZE size);
    int GetColumns() const { return columns; }
    // Counts below 1 are ignored.
    void SetColumns(int count);

private:
    SIZE itemSize = {0, 0};
    int columns = 1;
};

} // namespace SkinUI
