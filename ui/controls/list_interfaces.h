// The contract between list owners (lists, trees, combos) and their rows: an
// owner lends its styling record and takes the events its rows do not use; a
// row knows its index and its owner and paints itself from the owner's record.
#pragma once

#include "ui/controls/list_info.h"
#include "ui/core/control_tree/control.h"

namespace SkinUI
{

class CListHeaderUI;
class CListBodyUI;

class IListOwnerUI
{
public:
    virtual CListInfo* GetListInfo() = 0;
    virtual int GetCurSel() const = 0;
    virtual bool SelectItem(int index, bool takeFocus = false) = 0;
    virtual void OnEvent(CEventMsg& event) = 0;

protected:
    ~IListOwnerUI() = default;
};

// Asked for every cell text of a list's text rows when a list holds one.
class IListTextCallback
{
public:
    virtual const wchar_t* GetItemText(CControlUI* row, int index, int column) = 0;

protected:
    ~IListTextCallback() = default;
};

class IListUI : public IListOwnerUI
{
public:
    virtual CListHeaderUI* GetHeader() const = 0;
    virtual CListBodyUI* GetList() const = 0;
    virtual IListTextCallback* GetTextCallback() const = 0;
    virtual void SetTextCallback(IListTextCallback* callback) = 0;
    virtual bool ExpandItem(int index, bool expand = true) = 0;
    virtual int GetExpandedItem() const = 0;

protected:
    ~IListUI() = default;
};

class IListItemUI
{
public:
    virtual int GetIndex() const = 0;
    virtual void SetIndex(int index) = 0;
    virtual IListOwnerUI* GetOwner() = 0;
    virtual void SetOwner(CControlUI* owner) = 0;
    virtual bool IsSelected() const = 0;
    virtual bool Select(bool select = true) = 0;
    virtual bool IsExpanded() const = 0;
    virtual bool Expand(bool expand = true) = 0;
    virtual void DrawItemText(HDC dc, const RECT& item) = 0;

protected:
    ~IListItemUI() = default;
};

// The control's row interface, or null when it is no row.
inline IListItemUI* ListItemOf(CControlUI* control)
{
    return control ? static_cast<IListItemUI*>(control->GetInterface(L"ListItem")) : nullptr;
}

} // namespace SkinUI
