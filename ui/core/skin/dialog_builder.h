// CDialogBuilder: turns a skin XML document into a control tree for one
// window: registers its images, fonts and default attribute lists, applies the
// "Window" element's attributes, and makes one control per element by tag.
#pragma once

#include <windows.h>

#include <vector>

#include "ui/core/control_tree/ui_interfaces.h"
#include "ui/core/skin/skin_walk.h"
#include "ui/core/skin/ui_markup.h"

namespace SkinUI
{

class CControlUI;
class CPaintManagerUI;
class IContainerUI;

// The elements come from a SkinWalk, which includes documents in place and
// keeps the limits of one build (skin_walk.h): a skin that passes one fails
// like a broken file, with the walk's message and the element or source as
// location, and leaves no control behind.
class CDialogBuilder : private ISkinWalkVisitor
{
public:
    CDialogBuilder();
    CDialogBuilder(const CDialogBuilder&) = delete;
    CDialogBuilder& operator=(const CDialogBuilder&) = delete;
    ~CDialogBuilder() override;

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
    // The elements of one level: the children of one control, or the top of
    // one document, joining the same parent.
    struct Level {
        CControlUI* parent = nullptr; // the control they join (null at a document's top without parent)
        CControlUI* answer = nullptr; // what the level answers: its first control (its last tree node)
        IContainerUI* container = nullptr;
        bool containerLooked = false;
        // A level opened for an element: parent is that element's control,
        // which joins the level below at EndElement.
        bool element = false;
        bool treeNode = false;  // the control is a tree node...
        bool underNode = false; // ...already joined to its parent node
    };

    bool LoadDocument(CMarkup& document, const wchar_t* source, const wchar_t* type);
    void RegisterResources(CMarkupNode root, CPaintManagerUI* manager);
    void ApplyWindowAttributes(CMarkupNode root, CPaintManagerUI* manager);
    CControlUI* MakeControl(const wchar_t* tag);
    void ApplyAttributes(CControlUI* control, CMarkupNode element, const wchar_t* tag);
    // A control joins a parent the caller gave: remembered, to take it back on failure.
    void Joined(CControlUI* parent, CControlUI* control);
    // After a failed walk: every control of this build is deleted or taken back.
    void Abandon();

    bool LoadInclude(const wchar_t* source, CMarkup& document) override;
    void BeginDocument(CMarkupNode root) override;
    void EndDocument() override;
    SkinWalkStep BeginElement(CMarkupNode element) override;
    SkinWalkStep EndElement(CMarkupNode element) override;
    SkinWalkStep BeginTreeNode(CMarkupNode element);
    SkinWalkStep EndTreeNode(const Level& node);

    CMarkup xml;
    IDialogBuilderCallback* callback = nullptr;
    const wchar_t* resourceType = nullptr;
    // During a build:
    CPaintManagerUI* buildManager = nullptr;
    CControlUI* callerParent = nullptr;
    std::vector<Level> levels;
    std::vector<CControlUI*> joinedCallerParent;
    wchar_t errorMessage[100] = {};
    wchar_t errorLocation[50] = {};
};

} // namespace SkinUI
