#pragma once

// The tree the tree-view tests share, and the names of its rows.

#include "ui/controls/tree_view.h"

#include <string>
#include <vector>

// Five 18-pixel nodes: a (a1 (a11), a2), b.
inline const wchar_t* const kNestedTreeSkin = LR"(<Window><VerticalLayout bkcolor="#FFFFFFFF">
  <TreeView name="tree" itemtextcolor="#FF0000FF">
    <TreeNode name="a" text="a">
      <TreeNode name="a1" text="a1"><TreeNode name="a11" text="a11" /></TreeNode>
      <TreeNode name="a2" text="a2" />
    </TreeNode>
    <TreeNode name="b" text="b" />
  </TreeView>
</VerticalLayout></Window>)";

// The names of the view's rows in order, or of its visible rows only.
inline std::vector<std::wstring> TreeRowNames(SkinUI::CTreeViewUI* tree, bool visibleOnly)
{
    std::vector<std::wstring> names;
    for (int i = 0; i < tree->GetCount(); ++i) {
        SkinUI::CControlUI* row = tree->GetItemAt(i);
        if (!visibleOnly || row->IsVisible())
            names.push_back(row->GetName().GetData());
    }
    return names;
}
