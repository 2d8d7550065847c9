/*
 * Implements tree nodes and the tree view that shows them. A node is a list row holding a
 * horizontal row of indent label, folder check box, check box and option button, plus its own list
 * of child nodes and a parent pointer. The view keeps every node as a flat list row in pre-order:
 * adding a node adds its whole subtree after it, and a child added to a bound node is inserted
 * after the last descendant of the sibling before it. The view subscribes to each node's folder,
 * check box and double-click notifications to hide, show or check whole subtrees. Removal goes
 * depth-first, so a node's children list and the view's rows agree throughout.
 */
#include "ui/controls/tree_view.h"

#include "ui/core/drawing/render_engine.h"
#include "ui/core/paint_manager/paint_manager.h"
#include "ui/core/skin/attribute_values.h"

#include <cstdint>
#include <cwchar>

namespace SkinUI
{

namespace
{

bool IsTreeNodeClass(CControlUI* control)
{
    // Compared by class name without case, so a subclass that reports another class name is not
    // taken as a node.
    return control && _wcsicmp(control->GetClass(), L"TreeNodeUI") == 0;
}

CTreeNodeUI* NodeOf(CControlUI* control)
{
    // Goes by the "TreeNode" interface, so a null control or one without it gives null.
    return control ? static_cast<CTreeNodeUI*>(control->GetInterface(L"TreeNode")) : nullptr;
}

// Gives a node's subtree the indent of its place: each level 20 pixels deeper.
void IndentSubtree(CTreeNodeUI* node)
{
    for (int i = 0; i < node->GetChildCount(); ++i) {
        CTreeNodeUI* child = node->GetChildAt(i);
        // Sets each child from its parent's indent plus 20: a parent at 2 gives 22, its child 42.
        child->GetDottedLine()->SetFixedWidth(node->GetDottedLine()->GetFixedWidth() + 20);
        IndentSubtree(child);
    }
}

} // namespace

// ---- CTreeNodeUI

CTreeNodeUI::CTreeNodeUI() : CTreeNodeUI(nullptr) {}

CTreeNodeUI::CTreeNodeUI(CTreeNodeUI* parent)
{
    // The node builds its five parts itself; they live in its row, which sits in the node's own
    // container.
    row = new CHorizontalLayoutUI;
    folderButton = new CCheckBoxUI;
    dottedLine = new CLabelUI;
    checkBox = new CCheckBoxUI;
    itemButton = new COptionUI;

    SetFixedHeight(18);
    SetFixedWidth(250);
    // The folder and check boxes are square, as wide as the 18-pixel row is high.
    folderButton->SetFixedWidth(GetFixedHeight());
    checkBox->SetFixedWidth(GetFixedHeight());
    // A root's indent is 2 pixels and hidden; PrepareChild shows it once the node has a parent.
    dottedLine->SetFixedWidth(2);
    itemButton->SetAttribute(L"align", L"left");
    dottedLine->SetVisible(false);
    checkBox->SetVisible(false);
    // With the option button and the row mouse-disabled, clicks on the text land on the node
    // itself, which is what makes the row selectable and double-clickable.
    itemButton->SetMouseEnabled(false);
    // Clicks on the row's free area and on the indent belong to the node.
    row->SetMouseEnabled(false);
    dottedLine->SetMouseEnabled(false);
    // A node made under a parent takes its indent visibility and sits 20 pixels deeper.
    if (parent) {
        dottedLine->SetVisible(parent->dottedLine->IsVisible());
        dottedLine->SetFixedWidth(parent->dottedLine->GetFixedWidth() + 20);
        parentNode = parent;
    }
    row->Add(dottedLine);
    row->Add(folderButton);
    row->Add(checkBox);
    row->Add(itemButton);
    // The row goes in at index 0 of the node's container, ahead of anything else.
    CContainerUI::AddAt(row, 0);
}

CTreeNodeUI::~CTreeNodeUI()
{
    // However the node goes, no node keeps a pointer to it.
    if (parentNode)
        parentNode->ForgetChild(this);
    // Children outlive this node's pointer only as orphans, so they do not call back into it when
    // they go.
    for (int i = 0; i < GetChildCount(); ++i)
        GetChildAt(i)->parentNode = nullptr;
}

const wchar_t* CTreeNodeUI::GetClass() const
{
    return L"TreeNodeUI";
}

void* CTreeNodeUI::GetInterface(const wchar_t* name)
{
    if (wcscmp(name, L"TreeNode") == 0)
        return this;
    return CListContainerElementUI::GetInterface(name);
}

void CTreeNodeUI::OnEvent(CEventMsg& event)
{
    // When PassMouseToOwner reports the event taken, none of the node's own handling runs.
    if (PassMouseToOwner(*this, owner, event, [&] { CContainerUI::OnEvent(event); }))
        return;
    // An "itemclick", "itemselect", "itemactivate" or "itemdbclick" handler may delete the node.
    DeletionWatch watch(this);
    CListContainerElementUI::OnEvent(event);
    if (watch.Deleted())
        return;
    // The base class's handling of the same double click comes first, so "itemactivate" goes out
    // before "itemdbclick".
    if (event.Type == EVENT_DBLCLICK && IsEnabled()) {
        if (manager)
            manager->SendNotify(this, L"itemdbclick");
        if (!watch.Deleted())
            Invalidate();
    } else if (event.Type == EVENT_MOUSEENTER) {
        // Hover colour: disabled text colour when disabled, else the selected-hot colour if
        // selected and one is set, else the hot colour.
        if (!IsEnabled())
            itemButton->SetTextColor(itemButton->GetDisabledTextColor());
        else if (selected && selItemHotTextColor != 0)
            itemButton->SetTextColor(selItemHotTextColor);
        else
            itemButton->SetTextColor(itemHotTextColor);
    } else if (event.Type == EVENT_MOUSELEAVE) {
        // On leave a selected node without a selected colour keeps whatever colour it has.
        if (!IsEnabled())
            itemButton->SetTextColor(itemButton->GetDisabledTextColor());
        else if (!selected)
            itemButton->SetTextColor(itemTextColor);
        else if (selItemTextColor != 0)
            itemButton->SetTextColor(selItemTextColor);
    }
}

void CTreeNodeUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    struct Part {
        const wchar_t* key;
        CControlUI* target;
    };
    // Each of these attributes is an attribute list passed whole to one part, so a skin can style
    // the row, indent, folder, check box and item separately.
    const Part parts[] = {
        {L"horizattr", row},         {L"dotlineattr", dottedLine}, {L"folderattr", folderButton},
        {L"checkboxattr", checkBox}, {L"itemattr", itemButton},
    };
    // Text belongs to the option button, not the node.
    if (wcscmp(name, L"text") == 0) {
        itemButton->SetText(value);
        return;
    }
    for (const Part& part : parts) {
        if (wcscmp(name, part.key) == 0) {
            part.target->ApplyAttributeList(value);
            return;
        }
    }
    if (wcscmp(name, L"itemtextcolor") == 0)
        SetItemTextColor(ReadColor(value, false));
    else if (wcscmp(name, L"itemhottextcolor") == 0)
        SetItemHotTextColor(ReadColor(value, false));
    else if (wcscmp(name, L"selitemtextcolor") == 0)
        SetSelItemTextColor(ReadColor(value, false));
    else if (wcscmp(name, L"selitemhottextcolor") == 0)
        SetSelItemHotTextColor(ReadColor(value, false));
    else
        CListContainerElementUI::SetAttribute(name, value);
}

// Ignores the available size: the height is the fixed height and the width is measured from the
// item text.
SIZE CTreeNodeUI::EstimateSize(SIZE)
{
    SIZE sz = {fixedSize.cx, fixedSize.cy};
    if (!manager)
        return sz;
    // Measured on one line in a rect large enough not to clip it.
    RECT rc = {0, 0, 9999, 9999};
    CRenderEngine::DrawText(manager->GetPaintDC(), manager, rc, itemButton->GetText(), 0, itemButton->GetFont(),
                            DT_CALCRECT | DT_SINGLELINE);
    // In 64 bits: the paddings and fixed widths are the skin's numbers.
    int64_t cx = int64_t{rc.right} - rc.left + itemButton->GetPadding().left + itemButton->GetTextPadding().left;
    // The folder, indent and check box widths count whether or not those parts are shown.
    for (CControlUI* part : {static_cast<CControlUI*>(folderButton), static_cast<CControlUI*>(dottedLine),
                             static_cast<CControlUI*>(checkBox)})
        cx += int64_t{part->GetPadding().left} + part->GetFixedWidth();
    sz.cx = SatInt(cx + 28);
    return sz;
}

bool CTreeNodeUI::Select(bool select)
{
    DeletionWatch watch(this); // an "itemselect" handler may delete the node
    const bool result = CListContainerElementUI::Select(select);
    if (watch.Deleted())
        return result;
    // Resets the item's colour to match the new selection state, after the base class has run and
    // only if the node still exists.
    itemButton->SetTextColor(selected ? selItemTextColor : itemTextColor);
    return result;
}

bool CTreeNodeUI::Add(CControlUI* control)
{
    // Anything that is not a node goes into the row beside the item text, not into the tree.
    if (IsTreeNodeClass(control))
        return AddChild(static_cast<CTreeNodeUI*>(control));
    return row->Add(control);
}

bool CTreeNodeUI::AddAt(CControlUI* control, int index)
{
    // Only nodes can be inserted; InsertChild rejects anything else.
    return InsertChild(control, index);
}

bool CTreeNodeUI::Remove(CControlUI* control)
{
    return RemoveChild(NodeOf(control));
}

bool CTreeNodeUI::AddChild(CTreeNodeUI* child)
{
    if (!IsTreeNodeClass(child))
        return false;
    PrepareChild(child);
    if (treeView) {
        // The new row follows the last descendant of the last child, or this node itself: with a,
        // a1, a11, a2 at rows 0 to 3, a new child of a goes to row 4.
        CTreeNodeUI* last = HasChildren() ? GetChildAt(GetChildCount() - 1)->GetLastDescendant() : this;
        // If the view refuses the row, the child is not recorded among the children.
        if (treeView->InsertNode(child, last->GetRowIndex() + 1) < 0)
            return false;
    }
    return children.Add(child);
}

bool CTreeNodeUI::InsertChild(CControlUI* control, int index)
{
    CTreeNodeUI* child = NodeOf(control);
    if (!child)
        return false;
    // An index below 0 or past the end appends.
    index = index < 0 || index > GetChildCount() ? GetChildCount() : index;
    PrepareChild(child);
    if (treeView) {
        // Its row goes after the subtree of the child before it, or right after this node.
        CTreeNodeUI* before = index > 0 ? GetChildAt(index - 1)->GetLastDescendant() : this;
        // If the view refuses the row, the child is not recorded among the children.
        if (treeView->InsertNode(child, before->GetRowIndex() + 1) < 0)
            return false;
    }
    return children.InsertAt(index, child);
}

bool CTreeNodeUI::RemoveChild(CTreeNodeUI* child)
{
    const int index = children.Find(child);
    if (!child || index < 0)
        return false;
    // Empties the child's subtree first, deepest first, so each removed node has no children left
    // when it goes.
    while (child->HasChildren())
        child->RemoveChild(child->GetChildAt(0));
    children.Remove(index);
    if (treeView)
        treeView->RemoveNode(child);
    else
        delete child; // a node outside a view is owned by its parent node alone
    return true;
}

CTreeNodeUI* CTreeNodeUI::PrepareChild(CTreeNodeUI* child)
{
    child->dottedLine->SetVisible(true);
    // The indent is shown from the moment the node has a parent, 20 pixels deeper than this
    // node's.
    child->dottedLine->SetFixedWidth(dottedLine->GetFixedWidth() + 20);
    // A subtree made before it joined (a node added whole) moves along.
    IndentSubtree(child);
    child->parentNode = this;
    // The child's option button joins this node's group, so the skin's itemattr group reaches
    // nested nodes.
    child->itemButton->SetGroup(itemButton->GetGroup());
    // A child joins this node's view, or none if this node is not bound.
    child->treeView = treeView;
    return child;
}

int CTreeNodeUI::GetRowIndex() const
{
    // -1 when the node belongs to no view.
    return treeView ? treeView->GetItemIndex(const_cast<CTreeNodeUI*>(this)) : -1;
}

CTreeNodeUI* CTreeNodeUI::GetLastDescendant()
{
    return HasChildren() ? GetChildAt(GetChildCount() - 1)->GetLastDescendant() : this;
}

void CTreeNodeUI::SetItemTextColor(DWORD color)
{
    itemTextColor = color;
    itemButton->SetTextColor(color);
}

void CTreeNodeUI::SetItemHotTextColor(DWORD color)
{
    itemHotTextColor = color;
    Invalidate();
}

void CTreeNodeUI::SetSelItemTextColor(DWORD color)
{
    selItemTextColor = color;
    Invalidate();
}

void CTreeNodeUI::SetSelItemHotTextColor(DWORD color)
{
    selItemHotTextColor = color;
    Invalidate();
}

// ---- CTreeViewUI

CTreeViewUI::CTreeViewUI()
{
    // A tree has no columns, so the list header is hidden from the start.
    GetHeader()->SetVisible(false);
}

const wchar_t* CTreeViewUI::GetClass() const
{
    return L"TreeViewUI";
}

void* CTreeViewUI::GetInterface(const wchar_t* name)
{
    if (wcscmp(name, L"TreeView") == 0)
        return this;
    return CListUI::GetInterface(name);
}

CTreeNodeUI* CTreeViewUI::NodeAt(int index) const
{
    return NodeOf(GetItemAt(index));
}

template <class Fn> void CTreeViewUI::ForEachNode(Fn fn)
{
    for (int i = 0; i < GetCount(); ++i) {
        if (CTreeNodeUI* node = NodeAt(i))
            fn(*node);
    }
}

bool CTreeViewUI::BindNode(CTreeNodeUI* node)
{
    if (!IsTreeNodeClass(node))
        return false;
    // The view listens to the node itself for double clicks and to its folder and check box for
    // selection changes.
    node->OnNotifyHandlers += MakeDelegate(this, &CTreeViewUI::ItemDoubleClick);
    node->GetFolderButton()->OnNotifyHandlers += MakeDelegate(this, &CTreeViewUI::FolderChanged);
    node->GetCheckBox()->OnNotifyHandlers += MakeDelegate(this, &CTreeViewUI::CheckBoxChanged);
    // A newly bound node takes the view's current folder and check box visibility, so nodes added
    // later match nodes already shown.
    node->SetFolderButtonVisible(folderButtonsVisible);
    node->SetCheckBoxVisible(checkBoxesVisible);
    // A minimum width of 0 or less is not pushed onto nodes.
    if (itemMinWidth > 0)
        node->SetMinWidth(itemMinWidth);
    return true;
}

bool CTreeViewUI::AddNode(CControlUI* control)
{
    if (!IsTreeNodeClass(control))
        return false;
    auto* node = static_cast<CTreeNodeUI*>(control);
    BindNode(node);
    // The node's row is appended before its children's, so a subtree built beforehand lands in
    // pre-order after it.
    CListUI::Add(node);
    for (int i = 0; i < node->GetChildCount(); ++i)
        AddNode(node->GetChildAt(i));
    // Recorded after the subtree so every descendant is already bound when this node learns its
    // view.
    node->SetOwnerView(this);
    return true;
}

bool CTreeViewUI::InsertNodeBefore(CTreeNodeUI* node, CControlUI* existing)
{
    if (!node || !existing)
        return false;
    // Fails if the existing control is not a row of this view.
    const int index = GetItemIndex(existing);
    return index >= 0 && InsertNode(node, index) >= 0;
}

int CTreeViewUI::InsertNode(CTreeNodeUI* node, int index)
{
    if (!BindNode(node))
        return -1;
    if (!CListUI::AddAt(node, index))
        return -1;
    // Recorded here too, so a node inserted this way can take children later.
    node->SetOwnerView(this);
    // Returns the row after the inserted subtree. A node with two leaf children inserted at 4
    // takes row 4, its children 5 and 6, and returns 7, so the next sibling follows the whole
    // subtree.
    int next = index + 1;
    for (int i = 0; i < node->GetChildCount(); ++i) {
        const int after = InsertNode(node->GetChildAt(i), next);
        // A child that fails returns -1 and the next child still goes at the same place.
        if (after > 0)
            next = after;
    }
    return next;
}

bool CTreeViewUI::RemoveNode(CTreeNodeUI* node)
{
    if (!node)
        return false;
    // From the last child backwards, so the remaining children keep their indices while each one
    // goes.
    for (int i = node->GetChildCount() - 1; i >= 0; --i)
        node->Remove(node->GetChildAt(i));
    // The parent must not keep a pointer to a node that is about to be deleted.
    if (CTreeNodeUI* parentNode = node->GetOwnerNode())
        parentNode->ForgetChild(node);
    // Only the node's own row is left at this point; its descendants' rows are already gone.
    return CListUI::Remove(node);
}

bool CTreeViewUI::OnCheckBoxChanged(CNotifyMsg* msg)
{
    // Only selection changes of the check box matter; every other message is ignored.
    if (msg->Type == L"selectchanged") {
        auto* box = static_cast<CCheckBoxUI*>(msg->Sender);
        CControlUI* rowLayout = box->GetParent();
        // The box sits in the row, the row in the node, so the node is the box's grandparent.
        if (CTreeNodeUI* node = NodeOf(rowLayout ? rowLayout->GetParent() : nullptr))
            CheckSubtree(box->IsSelected(), node);
    }
    return true;
}

bool CTreeViewUI::OnFolderChanged(CNotifyMsg* msg)
{
    if (msg->Type == L"selectchanged") {
        auto* folder = static_cast<CCheckBoxUI*>(msg->Sender);
        CControlUI* rowLayout = folder->GetParent();
        // A selected folder means collapsed, so selecting it hides the subtree and clearing it
        // shows it again.
        if (CTreeNodeUI* node = NodeOf(rowLayout ? rowLayout->GetParent() : nullptr))
            ShowSubtree(!folder->IsSelected(), node);
    }
    return true;
}

bool CTreeViewUI::OnItemDoubleClick(CNotifyMsg* msg)
{
    if (msg->Type != L"itemdbclick")
        return false;
    if (CTreeNodeUI* node = NodeOf(msg->Sender)) {
        CCheckBoxUI* folder = node->GetFolderButton();
        DeletionWatch watch(folder); // a "selectchanged" handler may delete the node
        // Toggles the folder as a click on it would, then shows or hides the subtree to match.
        folder->Select(!folder->IsSelected());
        if (watch.Deleted())
            return true;
        ShowSubtree(!folder->IsSelected(), node);
    }
    return true;
}

bool CTreeViewUI::FolderChanged(void* param)
{
    // These adapters turn the delegate's untyped parameter into a message and always report it
    // handled.
    OnFolderChanged(static_cast<CNotifyMsg*>(param));
    return true;
}

bool CTreeViewUI::CheckBoxChanged(void* param)
{
    OnCheckBoxChanged(static_cast<CNotifyMsg*>(param));
    return true;
}

bool CTreeViewUI::ItemDoubleClick(void* param)
{
    OnItemDoubleClick(static_cast<CNotifyMsg*>(param));
    return true;
}

template <class Act, class Descend> void CTreeViewUI::WalkChildNodes(CTreeNodeUI* node, Act act, Descend descend)
{
    // Watches the node being walked, or the view itself when walking top-level rows, since act or
    // descend may delete it.
    DeletionWatch self(node ? static_cast<CControlUI*>(node) : this);
    // With no node the top-level walk goes over every view row.
    auto childAt = [this, node](int i) { return node ? node->GetChildAt(i) : NodeAt(i); };
    // The count is read again on every pass because act or descend may add or remove rows.
    for (int i = 0; i < (node ? node->GetChildCount() : GetCount()); ++i) {
        CTreeNodeUI* child = childAt(i);
        if (!child)
            continue; // a row that is not a node
        act(*child);
        // Descends only while the child is still at its place.
        if (!self.Deleted() && childAt(i) == child)
            descend(*child);
        if (self.Deleted())
            return;
        if (childAt(i) != child)
            --i; // it left: the next one took its place
    }
}

bool CTreeViewUI::CheckSubtree(bool check, CTreeNodeUI* node)
{
    WalkChildNodes(
        node, [check](CTreeNodeUI& child) { child.GetCheckBox()->Select(check); },
        [this, check](CTreeNodeUI& child) {
            // Only nodes that have children are recursed into.
            if (child.HasChildren())
                CheckSubtree(check, &child);
        });
    return true;
}

void CTreeViewUI::ShowSubtree(bool show, CTreeNodeUI* node)
{
    WalkChildNodes(
        node, [show](CTreeNodeUI& child) { child.SetVisible(show); },
        [this, show](CTreeNodeUI& child) {
            // A collapsed child's subtree is left alone, so expanding a parent keeps the rows
            // under a collapsed child hidden.
            if (child.HasChildren() && !child.GetFolderButton()->IsSelected())
                ShowSubtree(show, &child);
        });
}

void CTreeViewUI::SetFolderButtonsVisible(bool visible)
{
    folderButtonsVisible = visible;
    // The flag is stored first so nodes bound later pick it up in BindNode.
    ForEachNode([visible](CTreeNodeUI& node) { node.SetFolderButtonVisible(visible); });
}

void CTreeViewUI::SetCheckBoxesVisible(bool visible)
{
    checkBoxesVisible = visible;
    ForEachNode([visible](CTreeNodeUI& node) { node.SetCheckBoxVisible(visible); });
}

void CTreeViewUI::SetItemMinWidth(int width)
{
    itemMinWidth = width;
    // Applied to every node as given, even 0; only BindNode skips values of 0 or less.
    ForEachNode([width](CTreeNodeUI& node) { node.SetMinWidth(width); });
    Invalidate();
}

void CTreeViewUI::SetItemTextColor(DWORD color)
{
    // The colour goes to the nodes only, not to the list's own text colour.
    ForEachNode([color](CTreeNodeUI& node) { node.SetItemTextColor(color); });
}

void CTreeViewUI::SetItemHotTextColor(DWORD color)
{
    ForEachNode([color](CTreeNodeUI& node) { node.SetItemHotTextColor(color); });
}

void CTreeViewUI::SetSelItemTextColor(DWORD color)
{
    ForEachNode([color](CTreeNodeUI& node) { node.SetSelItemTextColor(color); });
}

void CTreeViewUI::SetSelItemHotTextColor(DWORD color)
{
    ForEachNode([color](CTreeNodeUI& node) { node.SetSelItemHotTextColor(color); });
}

bool CTreeViewUI::Add(CControlUI* control)
{
    // Nodes join with their subtree; other controls go in as plain list rows.
    if (IsTreeNodeClass(control))
        return AddNode(control);
    return CListUI::Add(control);
}

bool CTreeViewUI::Remove(CControlUI* control)
{
    // A node goes as RemoveNode takes it: with its subtree, and out of its parent's children.
    CTreeNodeUI* node = NodeOf(control);
    // A node that is not a row of this view goes to the list as any other control would.
    return node && GetItemIndex(node) >= 0 ? RemoveNode(node) : CListUI::Remove(control);
}

bool CTreeViewUI::RemoveAt(int index)
{
    // A leaf goes too: RemoveNode handles nodes with and without children.
    CTreeNodeUI* node = NodeAt(index);
    // A row that is not a node is removed the way the list removes any row.
    return node ? RemoveNode(node) : CListUI::RemoveAt(index);
}

void CTreeViewUI::RemoveAll()
{
    // Passes straight to the list.
    CListUI::RemoveAll();
}

void CTreeViewUI::SetPos(RECT rc)
{
    // No columns: the body's rows are as wide as the widest node needs.
    CVerticalLayoutUI::SetPos(rc);
}

void CTreeViewUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    if (wcscmp(name, L"visiblefolderbtn") == 0)
        SetFolderButtonsVisible(IsTrueText(value));
    else if (wcscmp(name, L"visiblecheckbtn") == 0)
        SetCheckBoxesVisible(IsTrueText(value));
    else if (wcscmp(name, L"itemminwidth") == 0)
        SetItemMinWidth(static_cast<int>(wcstol(value, nullptr, 10)));
    else if (wcscmp(name, L"itemtextcolor") == 0)
        SetItemTextColor(ReadColor(value, false));
    else if (wcscmp(name, L"itemhottextcolor") == 0)
        SetItemHotTextColor(ReadColor(value, false));
    else if (wcscmp(name, L"selitemtextcolor") == 0)
        SetSelItemTextColor(ReadColor(value, false));
    else if (wcscmp(name, L"selitemhottextcolor") == 0)
        SetSelItemHotTextColor(ReadColor(value, false));
    else
        CListUI::SetAttribute(name, value);
}

} // namespace SkinUI
