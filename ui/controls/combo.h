// CComboUI: a drop-down selector. Its rows are its own children, styled by
// its CListInfo; activating it opens a CComboWnd popup that lends the rows a
// layout of its own until it closes. CComboBoxUI draws its arrow from one
// fifth of a five-state strip.
#pragma once

#include "ui/controls/list_interfaces.h"
#include "ui/core/control_tree/container.h"
#include "ui/core/layout/vertical_layout.h"
#include "ui/core/paint_manager/paint_manager.h"
#include "ui/core/window/window_base.h"

namespace SkinUI
{

class CComboUI;

class CComboWnd : public CWindowWnd
{
public:
    void Init(CComboUI* owner);
    // The combo goes first: hand its rows back and close without it.
    void Detach();
    void EnsureVisible(int index);
    void Scroll(int dx, int dy);
    CVerticalLayoutUI* GetLayout() const { return layout; }
    // True from the popup's creation until it hands the rows back.
    bool HoldsRows() const { return holdsRows; }

    // The combo's rows change while the popup holds them (a "dropdown" handler
    // that fills the list, say): the popup follows, then fits its height to
    // the rows.
    void RowAdded(CControlUI* row, int index);
    void RowMoved(CControlUI* row, int index);
    // Before the combo disposes of the row: the popup lets go of it.
    void RowRemoving(CControlUI* row);
    void AllRowsRemoving();

protected:
    const wchar_t* GetWindowClassName() const override { return L"ComboWnd"; }
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hwnd) override;

private:
    void ReturnRows();
    // The popup's screen rectangle for the owner's rows as they are now.
    RECT DropRect() const;
    void FitLater();
    // The popup's manager and layout let go of the rows (which stay the combo's).
    void LetGoOfRows();
    void ForgetRow(CControlUI* row);

    CPaintManagerUI paintManager;
    CComboUI* owner = nullptr;
    CVerticalLayoutUI* layout = nullptr;
    int openingSel = -1;
    bool holdsRows = false;
    bool fitPending = false;
};

class CComboUI : public CContainerUI, public IListOwnerUI
{
    friend class CComboWnd;

public:
    ~CComboUI() override;

    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;
    UINT GetControlFlags() const override;
    bool Activate() override;
    CUIString GetText() const override;
    void SetEnabled(bool enabled = true) override;

    // IContainerUI: rows keep their indexes and the selection follows them.
    bool SetItemIndex(CControlUI* control, int index) override;
    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control) override;
    bool RemoveAt(int index) override;
    void RemoveAll() override;

    // The rows lie under the combo while it is closed but are never hit there.
    CControlUI* FindControl(FindControlProc proc, void* data, UINT flags) override;
    void SetPos(RECT rc) override;
    void OnEvent(CEventMsg& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    SIZE EstimateSize(SIZE available) override;
    void Paint(HDC dc, const RECT& paint) override;
    void PaintStatusImage(HDC dc) override;
    void PaintText(HDC dc) override;

    // IListOwnerUI
    CListInfo* GetListInfo() override { return &listInfo; }
    int GetCurSel() const override { return curSel; }
    bool SelectItem(int index, bool takeFocus = false) override;

    CComboWnd* GetPopup() const { return popup; }
    UINT GetState() const { return state; }
    SIZE GetDropBoxSize() const { return dropBoxSize; }
    const CUIString& GetDropBoxAttributeList() const { return dropBoxAttributes; }
    RECT GetTextPadding() const { return textPadding; }

protected:
    // The open popup while it holds the rows, else null.
    CComboWnd* PopupHoldingRows() const;
    // The rectangle the selected row's text is drawn in.
    RECT TextRect() const;
    bool DrawStateImage(HDC dc, CUIString& image);
    // The focused and disabled bits follow the control before a status paint.
    void UpdateStateBits();
    // The selected row drawn in rc: its own text drawing, or moved there and painted.
    void PaintSelectedRow(HDC dc, const RECT& rc);

    CComboWnd* popup = nullptr;
    int curSel = -1;
    RECT textPadding = {0, 0, 0, 0};
    CUIString dropBoxAttributes;
    SIZE dropBoxSize = {0, 150};
    UINT state = 0;
    CUIString normalImage, hotImage, pushedImage, focusedImage, disabledImage;
    CListInfo listInfo;
};

class CComboBoxUI : public CComboUI
{
public:
    const wchar_t* GetClass() const override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    void PaintStatusImage(HDC dc) override;
    void PaintText(HDC dc) override;
    int GetArrowWidth() const { return arrowWidth; }

private:
    CUIString arrowImage;
    int arrowWidth = 0;
};

} // namespace SkinUI
