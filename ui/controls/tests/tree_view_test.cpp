#include "skin_window.h"
#include "tree_skin.h"
#include "ui/controls/tree_view.h"
#include "ui/core/skin/dialog_builder.h"
#include "ui/core/tests/window_test_support.h"

#include <gtest/gtest.h>

using namespace SkinUI;

namespace
{

using Kinds = std::vector<std::wstring>;

TEST(TreeView, NodesAreRowsInPreOrderAndFoldersHideAndShowTheirSubtrees)
{
    SkinWindow w(kNestedTreeSkin, 200, 120);
    auto* tree = w.Find<CTreeViewUI>(L"tree");
    ASSERT_NE(tree, nullptr);
    EXPECT_FALSE(tree->GetHeader()->IsVisible());
    EXPECT_EQ(TreeRowNames(tree, true), (Kinds{L"a", L"a1", L"a11", L"a2", L"b"}));
    auto* a = w.Find<CTreeNodeUI>(L"a");
    auto* a1 = w.Find<CTreeNodeUI>(L"a1");
    auto* a11 = w.Find<CTreeNodeUI>(L"a11");
    EXPECT_EQ(a11->GetIndex(), 2);
    EXPECT_EQ(a->GetOwnerView(), tree);
    EXPECT_TRUE(a->GetFolderButton()->IsVisible());
    EXPECT_FALSE(a->GetCheckBox()->IsVisible());
    EXPECT_FALSE(a->GetDottedLine()->IsVisible());
    EXPECT_EQ(a1->GetDottedLine()->GetFixedWidth(), 22);
    EXPECT_EQ(a11->GetDottedLine()->GetFixedWidth(), 42);
    // The tree's "itemtextcolor" is the nodes', not the rows' record.
    EXPECT_EQ(a->GetItemButton()->GetTextColor(), 0xFF0000FFu);
    EXPECT_EQ(tree->GetListInfo()->textColor, 0xFF000000u);

    // a's folder button sits at the row's left edge.
    w.click(9, 9);
    EXPECT_EQ(TreeRowNames(tree, true), (Kinds{L"a", L"b"}));
    w.click(9, 9);
    EXPECT_EQ(TreeRowNames(tree, true), (Kinds{L"a", L"a1", L"a11", L"a2", L"b"}));
    // Collapse a1 (its folder after a 22-pixel indent), then a, then expand a:
    // a11 stays hidden under its collapsed parent.
    w.paint();
    w.click(22 + 9, 18 + 9);
    EXPECT_EQ(TreeRowNames(tree, true), (Kinds{L"a", L"a1", L"a2", L"b"}));
    w.click(9, 9);
    w.click(9, 9);
    EXPECT_EQ(TreeRowNames(tree, true), (Kinds{L"a", L"a1", L"a2", L"b"}));

    // A double click on b's text: activate, then "itemdbclick", and its folder toggles.
    w.paint();
    const RECT b = w.Find<CTreeNodeUI>(L"b")->GetPos();
    w.clear();
    w.doubleClick(100, (b.top + b.bottom) / 2);
    const Kinds kinds = w.kinds();
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), L"itemactivate:b"), kinds.end());
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), L"itemdbclick:b"), kinds.end());
    EXPECT_LT(std::find(kinds.begin(), kinds.end(), L"itemactivate:b"),
              std::find(kinds.begin(), kinds.end(), L"itemdbclick:b"));
    EXPECT_TRUE(w.Find<CTreeNodeUI>(L"b")->GetFolderButton()->IsSelected());
}

TEST(TreeView, CheckingANodeChecksItsSubtreeAndNodesComeAndGoWithTheirChildren)
{
    SkinWindow w(kNestedTreeSkin, 200, 120);
    auto* tree = w.Find<CTreeViewUI>(L"tree");
    auto* a = w.Find<CTreeNodeUI>(L"a");
    tree->SetCheckBoxesVisible(true);
    EXPECT_TRUE(a->GetCheckBox()->IsVisible());
    a->GetCheckBox()->Select(true);
    for (const wchar_t* name : {L"a1", L"a11", L"a2"})
        EXPECT_TRUE(w.Find<CTreeNodeUI>(name)->GetCheckBox()->IsSelected()) << name;
    EXPECT_FALSE(w.Find<CTreeNodeUI>(L"b")->GetCheckBox()->IsSelected());

    // Only nodes join a tree.
    auto* label = new CListLabelElementUI;
    EXPECT_FALSE(tree->AddNode(label));
    delete label;

    // A child added to a bound node lands after its parent's subtree.
    auto* a3 = new CTreeNodeUI;
    a3->SetName(L"a3");
    ASSERT_TRUE(a->AddChild(a3));
    EXPECT_EQ(a3->GetRowIndex(), 4);
    EXPECT_EQ(a3->GetDottedLine()->GetFixedWidth(), 22);
    auto* a0 = new CTreeNodeUI;
    ASSERT_TRUE(a->AddAt(a0, 0));
    EXPECT_EQ(a0->GetRowIndex(), 1);

    // Removing a node removes its subtree; removing a leaf by index works too.
    ASSERT_TRUE(tree->RemoveNode(w.Find<CTreeNodeUI>(L"a1")));
    EXPECT_EQ(tree->GetCount(), 5); // a, a0, a2, a3, b
    EXPECT_EQ(a->GetChildCount(), 3);
    EXPECT_TRUE(tree->RemoveAt(tree->GetCount() - 1));
    EXPECT_EQ(tree->GetCount(), 4);
    PumpFor(50);
}

// A skin's node joins its parent node before its own attributes and children
// are built, so the children are prepared by a parent that already has its
// indent and option group; nodes join only nodes and tree views.
TEST(TreeView, SkinNodesJoinTheirParentsBeforeTheirAttributesAndChildren)
{
    SkinWindow w(LR"(<Window><Default name="TreeNode" value="itemtextcolor=&quot;#FF00FF00&quot;" />
      <VerticalLayout>
        <TreeView name="tree">
          <TreeNode name="a" itemattr="group=&quot;g&quot;" dotlineattr="width=&quot;10&quot;">
            <TreeNode name="a1" text="a1"><Button name="btn" /></TreeNode>
          </TreeNode>
        </TreeView>
        <VerticalLayout name="box"><TreeNode name="stray" /></VerticalLayout>
      </VerticalLayout></Window>)",
                 200, 120);
    auto* tree = w.Find<CTreeViewUI>(L"tree");
    auto* a = w.Find<CTreeNodeUI>(L"a");
    auto* a1 = w.Find<CTreeNodeUI>(L"a1");
    ASSERT_NE(a1, nullptr);
    EXPECT_EQ(a->GetChildCount(), 1);
    EXPECT_STREQ(a1->GetItemButton()->GetGroup().GetData(), L"g");
    EXPECT_EQ(a1->GetDottedLine()->GetFixedWidth(), 30);
    EXPECT_EQ(a1->GetItemButton()->GetTextColor(), 0xFF00FF00u);
    EXPECT_EQ(w.Find<CControlUI>(L"btn")->GetParent(), a1->GetTreeNodeHoriznotal());
    EXPECT_EQ(w.Find<CContainerUI>(L"box")->GetCount(), 0);
    EXPECT_EQ(w.Find<CControlUI>(L"stray"), nullptr);

    // For nodes a level answers the last node made.
    CDialogBuilder builder;
    CControlUI* answer = builder.Create(LR"(<Nodes><TreeNode name="c" /><TreeNode name="d" /></Nodes>)", nullptr,
                                        nullptr, &w.manager(), tree);
    ASSERT_NE(answer, nullptr);
    EXPECT_STREQ(answer->GetName().GetData(), L"d");
    EXPECT_EQ(tree->GetCount(), 4);
}

} // namespace
