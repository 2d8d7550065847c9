// CContainerUI: a control that owns an ordered list of children, an inset, and
// optional scroll bars; IContainerUI is how other code reaches the child list.
#pragma once

#include "ui/core/control_tree/control.h"
#include "ui/core/types/ui_containers.h"

namespace SkinUI
{

class CScrollBarUI;

class IContainerUI
{
public:
    virtual CControlUI* GetItemAt(int index) const = 0;
    virtual int GetItemIndex(CControlUI* control) const = 0;
    virtual bool SetItemIndex(CControlUI* control, int index) = 0;
    virtual int GetCount() const = 0;
    virtual bool Add(CControlUI* control) = 0;
    virtual bool AddAt(CControlUI* control, int index) = 0;
    virtual bool Remove(CControlUI* control) = 0;
    virtual bool RemoveAt(int index) = 0;
    virtual void RemoveAll() = 0;

protected:
    ~IContainerUI() = default;
};

class CContainerUI : public CControlUI, public IContainerUI
{
public:
    CContainerUI();
    ~CContainerUI() override;

    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;

    // IContainerUI
    CControlUI* GetItemAt(int index) const override;
    int GetItemIndex(CControlUI* control) const override;
    bool SetItemIndex(CControlUI* control, int index) override;
    int GetCount() const override;
    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control) override;
    bool RemoveAt(int index) override;
    void RemoveAll() override;

    void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;
    void SetPos(RECT rc) override;
    void SetVisible(bool visible = true) override;
    void SetInheritedVisible(bool visible = true) override;
    void SetMouseEnabled(bool enabled = true) override;
    CControlUI* FindControl(FindControlProc proc, void* data, UINT flags) override;
    void OnEvent(CEventMsg& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    void Paint(HDC dc, const RECT& paint) override;

    virtual RECT GetInset() const;
    virtual void SetInset(RECT inset);
    virtual int GetChildPadding() const;
    virtual void SetChildPadding(int padding);
    virtual bool IsAutoDestroy() const;
    virtual void SetAutoDestroy(bool value);
    virtual bool IsDelayedDestroy() const;
    virtual void SetDelayedDestroy(bool value);
    virtual bool IsMouseChildEnabled() const;
    virtual void SetMouseChildEnabled(bool value = true);
    virtual void SetVerticalLineStep(int step);
    virtual void SetHorizontalLineStep(int step);
    virtual int FindSelectable(int start, bool forward = true) const;
    virtual SIZE GetScrollPos() const;
    virtual SIZE GetScrollRange() const;
    virtual void SetScrollPos(SIZE pos);
    virtual void LineUp();
    virtual void LineDown();
    virtual void PageUp();
    virtual void PageDown();
    virtual void HomeUp();
    virtual void EndDown();
    virtual void LineLeft();
    virtual void LineRight();
    virtual void PageLeft();
    virtual void PageRight();
    virtual void HomeLeft();
    virtual void EndRight();
    virtual void EnableScrollBar(bool vertical = true, bool horizontal = false);
    virtual CScrollBarUI* GetVerticalScrollBar() const;
    virtual CScrollBarUI* GetHorizontalScrollBar() const;
    virtual void SetFloatPos(int index);
    virtual void ProcessScrollBar(RECT rc, int cxRequired, int cyRequired);

protected:
    // The container's own child at i. Internal walks use this, not the
    // virtual GetItemAt, which a list answers with its body's rows.
    CControlUI* ChildAt(int i) const { return static_cast<CControlUI*>(items[i]); }
    // The item rectangle less the inset and the visible bars.
    RECT InnerRect() const;
    // Deletes or queues a removed child as autoDestroy and delayedDestroy say.
    void DisposeChild(CControlUI* control);
    // Gives every child this container's visibility; stops when self (this
    // container's watch) sees it deleted.
    void PassVisibilityOn(const DeletionWatch& self);
    bool IsBarVisible(const CScrollBarUI* bar) const;
    // The children (clipped to the inner rectangle, floating ones not) and
    // the visible bars, over what the control itself painted.
    void PaintChildrenAndBars(HDC dc, const RECT& paint);
    // Moves the visible bars to pos and answers how far each one moved.
    SIZE MoveScrollBarsTo(SIZE pos);

    // What a layout asks of the container's own children and bars, and where
    // its placements go (layout_children.cpp). The flow input is the area
    // with the visible bars' range and positions and the child padding.
    std::vector<LayoutItem> ChildLayoutItems() const;
    LayoutInput FlowInput(const RECT& area) const;
    EstimateFn ChildEstimate() const;
    // Floating children go to SetFloatPos, placed ones to their SetPos.
    void PlaceChildren(const std::vector<LayoutPlacement>& placements);

    CStdPtrArray items;
    RECT inset = {0, 0, 0, 0};
    int childPadding = 0;
    bool autoDestroy = true;
    bool delayedDestroy = true;
    bool mouseChildEnabled = true;
    bool scrollProcess = false;
    int verticalLineStep = 8;
    int horizontalLineStep = 8;
    CScrollBarUI* verticalScrollBar = nullptr;
    CScrollBarUI* horizontalScrollBar = nullptr;
};

} // namespace SkinUI
