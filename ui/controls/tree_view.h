// CTreeViewUI: a list whose rows are CTreeNodeUI nodes, every node at any
// depth one row of the body in display order (pre-order). A node's row holds
// a dotted line that indents it, a folder check box (selected = collapsed), a
// check box and an option that shows its text; the view hears those buttons
// through delegates and shows, hides or checks whole subtrees.
#pragma once

#include "ui/controls/horizontal_layout.h"
#include "ui/controls/label.h"
#include "ui/controls/list.h"
#include "ui/controls/list_element.h"
#include "ui/controls/option.h"
#include "ui/core/control_tree/ui_interfaces.h"

namespace SkinUI
{

class CTreeViewUI;

class CTreeNodeUI : public CListContainerElementUI
{
public:
    CTreeNodeUI();
    // A node indented under parentNode (null: a top node).
    explicit CTreeNodeUI(CTreeNodeUI* parentNode);
    ~CTreeNodeUI() override;

    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;
    void OnEvent(CEventMsg& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    SIZE EstimateSize(SIZE available) override;
    bool Select(bool select = true) override;

    // IContainerUI: nodes become child nodes; anything else joins the row.
    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control) override;

    bool AddChild(CTreeNodeUI* child);
    bool InsertChild(CControlUI* control, int index);
    bool RemoveChild(CTreeNodeUI* child);
    // Drops a child from the child array alone (its row is the view's business).
    void ForgetChild(CTreeNodeUI* child) { children.Remove(children.Find(child)); }
    CTreeNodeUI* PrepareChild(CTreeNodeUI* child);
    int GetRowIndex() const;
    CTreeNodeUI* GetLastDescendant();
    bool HasChildren() const { return children.GetSize() > 0; }
    int GetChildCount() const { return children.GetSize(); }
    CTreeNodeUI* GetChildAt(int index) const { return static_cast<CTreeNodeUI*>(children.GetAt(index)); }
    CStdPtrArray GetChildren() const { return children; }
    CTreeNodeUI* GetOwnerNode() const { return parentNode; }
    void SetOwnerNode(CTreeNodeUI* node) { parentNode = node; }
    CTreeViewUI* GetOwnerView() const { return treeView; }
    void SetOwnerView(CTreeViewUI* view) { treeView = view; }
    CUIString GetItemText() const { return itemButton->GetText(); }
    void SetFolderButtonVisible(bool visible) { folderButton->SetVisible(visible); }
    void SetCheckBoxVisible(bool visible) { checkBox->SetVisible(visible); }

    void SetItemTextColor(DWORD color);
    DWORD GetItemTextColor() const { return itemTextColor; }
    void SetItemHotTextColor(DWORD color);
    DWORD GetItemHotTextColor() const { return itemHotTextColor; }
    void SetSelItemTextColor(DWORD color);
    DWORD GetSelItemTextColor() const { return selItemTextColor; }
    void SetSelItemHotTextColor(DWORD color);
    DWORD GetSelItemHotTextColor() const { return selItemHotTextColor; }

    CHorizontalLayoutUI* GetTreeNodeHoriznotal() const { return row; }
    CCheckBoxUI* GetFolderButton() const { return folderButton; }
    CLabelUI* GetDottedLine() const { return dottedLine; }
    CCheckBoxUI* GetCheckBox() const { return checkBox; }
    COptionUI* GetItemButton() const { return itemButton; }

private:
    DWORD itemTextColor = 0;
    DWORD itemHotTextColor = 0;
    DWORD selItemTextColor = 0;
    DWORD selItemHotTextColor = 0;
    CTreeViewUI* treeView = nullptr;
    CHorizontalLayoutUI* row = nullptr;
    CCheckBoxUI* folderButton = nullptr;
    CLabelUI* dottedLine = nullptr;
    CCheckBoxUI* checkBox = nullptr;
    COptionUI* itemButton = nullptr;
    CTreeNodeUI* parentNode = nullptr;
    CStdPtrArray children; // CTreeNodeUI*, not owned: they are rows of the view
};

class CTreeViewUI : public CListUI, public INotifyUI
{
public:
    CTreeViewUI();

    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;
    void Notify(CNotifyMsg&) override {}

    virtual bool AddNode(CControlUI* control);
    virtual bool InsertNodeBefore(CTreeNodeUI* node, CControlUI* existing);
    virtual int InsertNode(CTreeNodeUI* node, int index);
    virtual bool RemoveNode(CTreeNodeUI* node);
    virtual bool OnCheckBoxChanged(CNotifyMsg* msg);
    virtual bool OnFolderChanged(CNotifyMsg* msg);
    virtual bool OnItemDoubleClick(CNotifyMsg* msg);
    virtual bool CheckSubtree(bool check, CTreeNodeUI* node);
    virtual void ShowSubtree(bool show, CTreeNodeUI* node);
    virtual void SetFolderButtonsVisible(bool visible);
    virtual bool GetFolderButtonsVisible() const { return folderButtonsVisible; }
    virtual void SetCheckBoxesVisible(bool visible);
    virtual bool GetCheckBoxesVisible() const { return checkBoxesVisible; }
    virtual void SetItemMinWidth(int width);
    virtual int GetItemMinWidth() const { return itemMinWidth; }
    virtual void SetItemTextColor(DWORD color);
    virtual void SetItemHotTextColor(DWORD color);
    virtual void SetSelItemTextColor(DWORD color);
    virtual void SetSelItemHotTextColor(DWORD color);

    // A skin's "TreeNode" joins the view with its whole subtree.
    bool Add(CControlUI* control) override;
    bool Remove(CControlUI* control) override;
    bool RemoveAt(int index) override;
    void RemoveAll() override;
    void SetPos(RECT rc) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;

private:
    // The delegates' entry points: the handlers always let the others run.
    bool FolderChanged(void* param);
    bool CheckBoxChanged(void* param);
    bool ItemDoubleClick(void* param);
    bool BindNode(CTreeNodeUI* node);
    // The view's rows as nodes (every row of a tree view is one).
    CTreeNodeUI* NodeAt(int index) const;
    // Applies fn to every row that is a node.
    template <class Fn> void ForEachNode(Fn fn);
    // Acts on each child node of node (each row, with null), then descends
    // into the child when it is still there. The act may hide the focused node
    // or send "selectchanged", and their handlers may remove or delete nodes:
    // a child that leaves gives its place to the next, and the walk ends when
    // node (or the view) goes.
    template <class Act, class Descend> void WalkChildNodes(CTreeNodeUI* node, Act act, Descend descend);

    int itemMinWidth = 0;
    bool folderButtonsVisible = true;
    bool checkBoxesVisible = false;
};

} // namespace SkinUI
