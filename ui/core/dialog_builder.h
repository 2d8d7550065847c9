// CDialogBuilder: turns a skin XML document into a control tree for one
// window: registers its images, fonts and default attribute lists, applies the
// "Window" element's attributes, and makes one control per element by tag.
#pragma once

#include <windows.h>

#include "ui/core/ui_interfaces.h"
#include "ui/core/ui_markup.h"

namespace SkinUI
{

class CControlUI;
class CPaintManagerUI;

class CDialogBuilder
{
public:
    CDialogBuilder();
    CDialogBuilder(const CDialogBuilder&) = delete;
    CDialogBuilder& operator=(const CDialogBuilder&) = delete;
    ~CDialogBuilder();

    // xml is the document itself (text starting with '<'), a file name under
    // the resource path, or an integer resource id of the given type.
    CControlUI* Create(const wchar_t* xml, const wchar_t* type = nullptr, IDialogBuilderCallback* callback = nullptr,
                       CPaintManagerUI* manager = nullptr, CControlUI* parent = nullptr);
    CControlUI* CreateFromLoaded(IDialogBuilderCallback* callback = nullptr, CPaintManagerUI* manager = nullptr,
                                 CControlUI* parent = nullptr);
    void GetLastErrorMessage(wchar_t* message, size_t size) const;
    void GetLastErrorLocation(wchar_t* source, size_t size) const;
    CControlUI* BuildTree(CMarkupNode element, CControlUI* parent, CPaintManagerUI* manager);

private:
    void RegisterResources(CMarkupNode root, CPaintManagerUI* manager);
    void ApplyWindowAttributes(CMarkupNode root, CPaintManagerUI* manager);
    void BuildInclude(CMarkupNode& node, CControlUI* parent, CPaintManagerUI* manager);
    CControlUI* MakeControl(const wchar_t* tag);
    // A "TreeNode" element: the new node, or null when it was refused or
    // nothing owns it. levelAnswer is what this level answers so far.
    CControlUI* BuildTreeNode(CMarkupNode& element, CControlUI* parent, CPaintManagerUI* manager,
                              CControlUI* levelAnswer);

    CMarkup xml;
    IDialogBuilderCallback* callback = nullptr;
    const wchar_t* resourceType = nullptr;
};

} // namespace SkinUI
