// The rows of lists, combos and trees. CListElementUI is the abstract row;
// CListLabelElementUI shows one text, CListTextElementUI one text per header
// column (with links), CListContainerElementUI holds any controls. Every row
// paints its background from its owner's CListInfo and hands the events it
// does not use to its owner, so keys and the wheel over a row act on the list.
#pragma once

#include "ui/controls/list_interfaces.h"
#include "ui/core/control_tree/container.h"

namespace SkinUI
{

// A row that takes no mouse input hands mouse events to its owner, or to
// `otherwise` without one; true when the event was handled that way.
template <class Otherwise>
bool PassMouseToOwner(const CControlUI& row, IListOwnerUI* owner, CEventMsg& event, Otherwise otherwise)
{
    if (row.IsMouseEnabled() || !IsMouseEvent(event.Type))
        return false;
    if (owner)
        owner->OnEvent(event);
    else
        otherwise();
    return true;
}

// Gives the rows from..to of a list or combo their index (to is clamped to the last row).
void RenumberListRows(IContainerUI& rows, int from, int to);
// A row leaving its list or combo forgets its owner: a row that lives on (in
// the deletion queue, or kept by the application) must not call it again.
void ReleaseListRow(CControlUI* control);

class CListElementUI : public CControlUI, public IListItemUI
{
public:
    ~CListElementUI() override;
    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;
    bool Activate() override;
    void SetVisible(bool visible = true) override;
    void SetEnabled(bool enabled = true) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    void OnEvent(CEventMsg& event) override;

    // IListItemUI
    int GetIndex() const override { return index; }
    void SetIndex(int value) override { index = value; }
    IListOwnerUI* GetOwner() override { return owner; }
    void SetOwner(CControlUI* owner) override;
    bool IsSelected() const override { return selected; }
    bool Select(bool select = true) override;
    bool IsExpanded() const override { return false; }
    bool Expand(bool) override { return false; }

    // The row's rectangle cut to what its list shows of it.
    void Invalidate();
    void DrawItemBk(HDC dc, const RECT& item);
    UINT GetRowState() const { return state; }

protected:
    int index = -1;
    bool selected = false;
    UINT state = 0;
    IListOwnerUI* owner = nullptr;
};

class CListLabelElementUI : public CListElementUI
{
public:
    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;
    void OnEvent(CEventMsg& event) override;
    SIZE EstimateSize(SIZE available) override;
    void Paint(HDC dc, const RECT& paint) override;
    void DrawItemText(HDC dc, const RECT& item) override;
};

class CListTextElementUI : public CListLabelElementUI
{
public:
    static constexpr int kMaxLinks = 8;

    ~CListTextElementUI() override;

    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;
    UINT GetControlFlags() const override;
    void SetOwner(CControlUI* owner) override;
    void OnEvent(CEventMsg& event) override;
    SIZE EstimateSize(SIZE available) override;
    void DrawItemText(HDC dc, const RECT& item) override;

    // The stored text of a column, null when it has none.
    const wchar_t* GetText(int column) const;
    // Stores the text of a column (the only way to give a row without a text
    // callback something to show).
    void SetText(int column, const wchar_t* text);
    using CListLabelElementUI::GetText;
    using CListLabelElementUI::SetText;
    int GetLinkCount() const { return linkCount; }
    const RECT& GetLinkRect(int i) const { return linkRects[i]; }

private:
    int linkCount = 0;
    RECT linkRects[kMaxLinks] = {};
    CUIString linkTexts[kMaxLinks];
    int hotLink = -1;
    IListUI* list = nullptr;
    CStdPtrArray columnTexts; // CUIString*, owned
};

class CListContainerElementUI : public CContainerUI, public IListItemUI
{
public:
    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;
    bool Activate() override;
    void SetVisible(bool visible = true) override;
    void SetEnabled(bool enabled = true) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    void OnEvent(CEventMsg& event) override;
    void Paint(HDC dc, const RECT& paint) override;

    // IListItemUI
    int GetIndex() const override { return index; }
    void SetIndex(int value) override { index = value; }
    IListOwnerUI* GetOwner() override { return owner; }
    void SetOwner(CControlUI* owner) override;
    bool IsSelected() const override { return selected; }
    bool Select(bool select = true) override;
    bool IsExpanded() const override { return false; }
    bool Expand(bool) override { return false; }
    void DrawItemText(HDC, const RECT&) override {}

    void Invalidate();
    void DrawItemBk(HDC dc, const RECT& item);

protected:
    int index = -1;
    bool selected = false;
    UINT state = 0;
    IListOwnerUI* owner = nullptr;
};

} // namespace SkinUI
