// CListUI: a vertical layout of a column header over a scrolling body of
// rows; it keeps the selection and the expanded row, handles the keys and the
// wheel, and lends its CListInfo to the rows. CListBodyUI lays the rows out,
// each at least as wide as the header, and scrolls them both ways.
#pragma once

#include "ui/controls/list_header.h"
#include "ui/controls/list_interfaces.h"
#include "ui/core/layout/vertical_layout.h"

namespace SkinUI
{

class CListUI;

class CListBodyUI : public CVerticalLayoutUI
{
public:
    explicit CListBodyUI(CListUI* owner);

    // Rows taken out here leave through the owner list's Remove and RemoveAll,
    // so its selection and row indexes stay right (and a tree view's node
    // takes its subtree along).
    bool Remove(CControlUI* control) override;
    void RemoveAll() override;
    void SetPos(RECT rc) override;
    void OnEvent(CEventMsg& event) override;
    void SetScrollPos(SIZE pos) override;

private:
    CListUI* owner;
};

class CListUI : public CVerticalLayoutUI, public IListUI
{
public:
    CListUI();

    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;
    UINT GetControlFlags() const override;

    // IContainerUI: rows go to the body, headers and column headers to the header.
    CControlUI* GetItemAt(int index) const override;
    int GetItemIndex(CControlUI* control) const override;
    bool SetItemIndex(CControlUI* control, int index) override;
    int GetCount() const override;
    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control) override;
    bool RemoveAt(int index) override;
    void RemoveAll() override;

    void SetPos(RECT rc) override;
    void OnEvent(CEventMsg& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;

    // The body's spacing and scrolling stand for the list's.
    int GetChildPadding() const override;
    void SetChildPadding(int padding) override;
    SIZE GetScrollPos() const override;
    SIZE GetScrollRange() const override;
    void SetScrollPos(SIZE pos) override;
    void LineUp() override;
    void LineDown() override;
    void PageUp() override;
    void PageDown() override;
    void HomeUp() override;
    void EndDown() override;
    void LineLeft() override;
    void LineRight() override;
    void PageLeft() override;
    void PageRight() override;
    void HomeLeft() override;
    void EndRight() override;
    void EnableScrollBar(bool vertical = true, bool horizontal = false) override;
    CScrollBarUI* GetVerticalScrollBar() const override;
    CScrollBarUI* GetHorizontalScrollBar() const override;

    // IListUI
    CListInfo* GetListInfo() override { return &listInfo; }
    int GetCurSel() const override { return curSel; }
    bool SelectItem(int index, bool takeFocus = false) override;
    CListHeaderUI* GetHeader() const override { return header; }
    CListBodyUI* GetList() const override { return body; }
    IListTextCallback* GetTextCallback() const override { return textCallback; }
    void SetTextCallback(IListTextCallback* callback) override { textCallback = callback; }
    bool ExpandItem(int index, bool expand = true) override;
    int GetExpandedItem() const override { return expandedItem; }

    void EnsureVisible(int index);
    void Scroll(int dx, int dy);
    bool IsScrollSelect() const { return scrollSelect; }
    void SetScrollSelect(bool value) { scrollSelect = value; }

    // Copies the header items' rectangles into the column rectangles, each
    // moved left by shift (a hidden header lends its geometry all the same).
    void UpdateColumns(int shift, bool layOut);

private:
    bool IsHeader(CControlUI* control) const;
    bool IsHeaderItem(CControlUI* control) const;
    void ReselectAfterRemoval(int removedIndex, bool wasSelected);

    bool scrollSelect = false;
    int curSel = -1;
    int expandedItem = -1;
    IListTextCallback* textCallback = nullptr;
    CListBodyUI* body = nullptr;
    CListHeaderUI* header = nullptr;
    CListInfo listInfo;
};

} // namespace SkinUI
