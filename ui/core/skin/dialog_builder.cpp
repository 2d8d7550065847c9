/*
 * Builds a control tree from skin markup. Create loads the markup from a resource, inline text or
 * a file. CreateFromLoaded registers the root's images, fonts and default attribute lists with the
 * paint manager, applies a Window root's attributes, and then lets BuildTree hand the builder to a
 * SkinWalk. BeginElement, EndElement, BeginDocument, EndDocument and LoadInclude keep a stack of
 * levels, each holding the parent that new controls join and the first control kept there, its
 * answer. If the walk fails, Abandon frees what nothing owns yet and takes back what joined the
 * caller's parent.
 */
#include "ui/core/skin/dialog_builder.h"

#include "ui/core/control_tree/container.h"
#include "ui/core/control_tree/control.h"
#include "ui/core/paint_manager/paint_manager.h"
#include "ui/core/skin/attribute_values.h"
#include "ui/core/skin/control_factory.h"
#include "ui/core/skin/skin_number_text.h"

#include <cwchar>

namespace SkinUI
{

namespace
{

// An attribute value by name, or null.
const wchar_t* FindAttribute(CMarkupNode& node, const wchar_t* name)
{
    // Returns the first attribute whose name matches exactly, with case.
    const int count = node.GetAttributeCount();
    for (int i = 0; i < count; ++i) {
        if (wcscmp(node.GetAttributeName(i), name) == 0)
            return node.GetAttributeValue(i);
    }
    return nullptr;
}

} // namespace

CDialogBuilder::CDialogBuilder() {}

CDialogBuilder::~CDialogBuilder()
{
    xml.Release();
}

bool CDialogBuilder::LoadDocument(CMarkup& document, const wchar_t* source, const wchar_t* type)
{
    // An integer resource id is loaded from the resource module's resource of the given type and
    // parsed as UTF-8.
    if (IS_INTRESOURCE(source)) {
        HMODULE module = CPaintManagerUI::GetResourceModule();
        HRSRC resource = ::FindResourceW(module, source, type);
        if (!resource)
            return false;
        HGLOBAL loaded = ::LoadResource(module, resource);
        if (!loaded)
            return false;
        const DWORD size = ::SizeofResource(module, resource);
        BYTE* bytes = static_cast<BYTE*>(::LockResource(loaded));
        // The document is parsed before the resource is released.
        const bool ok = bytes && document.LoadFromMem(bytes, size, XMLENC_UTF8);
        ::FreeResource(loaded);
        return ok;
    }
    // Otherwise, text starting with '<' is the markup itself, and anything else is the path of a
    // UTF-8 file.
    if (source[0] == L'<')
        return document.Load(source);
    return document.LoadFromFile(source, XMLENC_UTF8);
}

CControlUI* CDialogBuilder::Create(const wchar_t* source, const wchar_t* type, IDialogBuilderCallback* cb,
                                   CPaintManagerUI* manager, CControlUI* parent)
{
    // Both error buffers are cleared, so after a load failure GetLastErrorMessage falls back to
    // the parser's error.
    errorMessage[0] = errorLocation[0] = L'\0';
    if (!LoadDocument(xml, source, type))
        return nullptr;
    // Only an integer resource sets resourceType, which makes LoadInclude read include sources as
    // resource numbers.
    if (IS_INTRESOURCE(source))
        resourceType = type; // its includes are resources of the same type
    return CreateFromLoaded(cb, manager, parent);
}

CControlUI* CDialogBuilder::CreateFromLoaded(IDialogBuilderCallback* cb, CPaintManagerUI* manager, CControlUI* parent)
{
    // The callback is kept for MakeControl, which asks it last.
    callback = cb;
    CMarkupNode root = xml.GetRoot();
    if (!root.IsValid())
        return nullptr;
    // Without a manager, nothing is registered and no window attribute is applied, but controls
    // are still made.
    if (manager)
        RegisterResources(root, manager);
    // Window attributes need a root named exactly Window and a manager that already has its paint
    // window.
    if (wcscmp(root.GetName(), L"Window") == 0 && manager && manager->GetPaintWindow())
        ApplyWindowAttributes(root, manager);
    return BuildTree(root, parent, manager);
}

void CDialogBuilder::RegisterResources(CMarkupNode root, CPaintManagerUI* manager)
{
    // Only direct children of the root are registered here.
    for (CMarkupNode node = root.GetChild(); node.IsValid(); node = node.GetSibling()) {
        const wchar_t* tag = node.GetName();
        if (wcscmp(tag, L"Image") == 0) {
            const wchar_t* name = FindAttribute(node, L"name");
            const wchar_t* restype = FindAttribute(node, L"restype");
            const wchar_t* mask = FindAttribute(node, L"mask");
            // An image without a name is ignored; a missing mask gives colour 0.
            if (name)
                manager->AddImage(name, restype, mask ? ReadColor(mask, false) : 0);
        } else if (wcscmp(tag, L"Font") == 0) {
            const wchar_t* face = FindAttribute(node, L"name");
            const wchar_t* size = FindAttribute(node, L"size");
            // A font without a size gets 12, and one without a name is not added. Bold, underline
            // and italic are true only for the exact text "true".
            const int pixels = size ? ReadSkinDecimal(size) : 12;
            const bool bold = IsTrueText(FindAttribute(node, L"bold"));
            const bool underline = IsTrueText(FindAttribute(node, L"underline"));
            const bool italic = IsTrueText(FindAttribute(node, L"italic"));
            if (face) {
                manager->AddFont(face, pixels, bold, underline, italic);
                if (IsTrueText(FindAttribute(node, L"default")))
                    manager->SetDefaultFont(face, pixels, bold, underline, italic);
            }
        } else if (wcscmp(tag, L"Default") == 0) {
            const wchar_t* name = FindAttribute(node, L"name");
            const wchar_t* value = FindAttribute(node, L"value");
            // A Default with a name but no value registers an empty list.
            if (name)
                manager->AddDefaultAttributeList(name, value ? value : L"");
        }
    }
}

void CDialogBuilder::ApplyWindowAttributes(CMarkupNode root, CPaintManagerUI* manager)
{
    const int count = root.GetAttributeCount();
    for (int i = 0; i < count; ++i) {
        const wchar_t* name = root.GetAttributeName(i);
        const wchar_t* value = root.GetAttributeValue(i);
        // Numbers missing from a value arrive as 0, so "size" set to "800" gives an initial size
        // of 800 by 0. Names not listed below are ignored.
        int v[4] = {0, 0, 0, 0};
        if (wcscmp(name, L"size") == 0) {
            ReadIntList(value, v, 2);
            manager->SetInitialSize(v[0], v[1]);
        } else if (wcscmp(name, L"sizebox") == 0) {
            ReadIntList(value, v, 4);
            manager->SetSizeBox({v[0], v[1], v[2], v[3]});
        } else if (wcscmp(name, L"caption") == 0) {
            ReadIntList(value, v, 4);
            manager->SetCaptionRect({v[0], v[1], v[2], v[3]});
        } else if (wcscmp(name, L"roundcorner") == 0) {
            ReadIntList(value, v, 2);
            manager->SetRoundCorner(v[0], v[1]);
        } else if (wcscmp(name, L"mininfo") == 0) {
            ReadIntList(value, v, 2);
            manager->SetMinInfo(v[0], v[1]);
        } else if (wcscmp(name, L"maxinfo") == 0) {
            ReadIntList(value, v, 2);
            manager->SetMaxInfo(v[0], v[1]);
        } else if (wcscmp(name, L"showdirty") == 0) {
            manager->SetShowDirty(IsTrueText(value));
        } else if (wcscmp(name, L"alpha") == 0) {
            manager->SetAlpha(ReadSkinDecimal(value));
        } else if (wcscmp(name, L"bktrans") == 0) {
            manager->SetBkTrans(IsTrueText(value));
        } else if (wcscmp(name, L"disabledfontcolor") == 0) {
            manager->SetDisabledFontColor(ReadColor(value, false));
        } else if (wcscmp(name, L"defaultfontcolor") == 0) {
            manager->SetDefaultFontColor(ReadColor(value, false));
        } else if (wcscmp(name, L"linkfontcolor") == 0) {
            manager->SetLinkFontColor(ReadColor(value, false));
        } else if (wcscmp(name, L"linkhoverfontcolor") == 0) {
            manager->SetLinkHoverFontColor(ReadColor(value, false));
        } else if (wcscmp(name, L"selectedcolor") == 0) {
            manager->SetSelectedColor(ReadColor(value, false));
        }
    }
}

CControlUI* CDialogBuilder::BuildTree(CMarkupNode element, CControlUI* parent, CPaintManagerUI* manager)
{
    // Each build starts with no error, no joins to undo, and one level whose parent is the
    // caller's parent, or null for a free-standing tree.
    errorMessage[0] = errorLocation[0] = L'\0';
    buildManager = manager;
    callerParent = parent;
    joinedCallerParent.clear();
    levels.assign(1, Level());
    levels.back().parent = parent;
    SkinWalk walk(*this);
    // On failure, the walk's reason and location are copied, up to 99 and 49 characters, before
    // the partial tree is freed.
    if (!walk.WalkChildren(element)) {
        wcsncpy(errorMessage, walk.GetErrorMessage().c_str(), 99);
        wcsncpy(errorLocation, walk.GetErrorLocation().c_str(), 49);
        Abandon();
        return nullptr;
    }
    // The bottom level's answer is the first control kept at the top of the document.
    CControlUI* answer = levels.front().answer;
    levels.clear();
    return answer;
}

void CDialogBuilder::Abandon()
{
    // Innermost levels come first. An element level whose control never joined anything still owns
    // it, so it is deleted with its children. A tree node under a node has already joined its
    // parent node and is left to it.
    for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
        if (level->element && !level->underNode)
            delete level->parent; // made, with its children, but not yet joined to anything
        else if (!level->element && !level->parent)
            delete level->answer; // a document's top control that nothing owns
    }
    levels.clear();
    // Controls that joined the caller's parent are removed from it, so that parent no longer holds
    // any part of the failed build.
    if (IContainerUI* container =
            callerParent ? static_cast<IContainerUI*>(callerParent->GetInterface(L"IContainer")) : nullptr) {
        for (CControlUI* control : joinedCallerParent)
            container->Remove(control);
    }
    joinedCallerParent.clear();
}

void CDialogBuilder::Joined(CControlUI* parent, CControlUI* control)
{
    // Only joins into the caller's own parent are recorded. Every other parent was made by this
    // build and is handled through the levels.
    if (parent && parent == callerParent)
        joinedCallerParent.push_back(control);
}

bool CDialogBuilder::LoadInclude(const wchar_t* source, CMarkup& document)
{
    // With a resource type, the include source is a decimal number: "105" loads resource 105 of
    // that type. Otherwise the source is loaded as Create loads it, with no type.
    if (resourceType) {
        const WORD id = static_cast<WORD>(ReadSkinDecimal(source));
        return LoadDocument(document, MAKEINTRESOURCEW(id), resourceType);
    }
    return LoadDocument(document, source, nullptr);
}

// An included document registers its resources and window attributes, and
// its top level joins the parent of the "Include"; what it answers is not the
// including level's answer.
void CDialogBuilder::BeginDocument(CMarkupNode root)
{
    // An included document registers its resources and window attributes with the same manager as
    // the main document.
    if (buildManager) {
        RegisterResources(root, buildManager);
        if (wcscmp(root.GetName(), L"Window") == 0 && buildManager->GetPaintWindow())
            ApplyWindowAttributes(root, buildManager);
    }
    Level level;
    // A document level, with element false, keeps the including level's parent, so the included
    // top level joins the parent of the Include.
    level.parent = levels.back().parent;
    levels.push_back(level);
}

void CDialogBuilder::EndDocument()
{
    // With no parent, the included root is the answer of nothing, so it is deleted.
    if (!levels.back().parent)
        delete levels.back().answer; // included at the very top: nothing would own it
    levels.pop_back();
}

CControlUI* CDialogBuilder::MakeControl(const wchar_t* tag)
{
    // Tag tables are tried first, then each plugin in order, then the callback; the first non-null
    // control is used.
    if (CControlUI* control = CreateControlForTag(tag))
        return control;
    CStdPtrArray* plugins = CPaintManagerUI::GetPlugins();
    for (int i = 0; plugins && i < plugins->GetSize(); ++i) {
        using PluginFn = CControlUI* (*)(const wchar_t*);
        // Each plugin entry is called as a function that takes the tag.
        if (CControlUI* control = reinterpret_cast<PluginFn>((*plugins)[i])(tag))
            return control;
    }
    return callback ? callback->CreateControl(tag) : nullptr;
}

void CDialogBuilder::ApplyAttributes(CControlUI* control, CMarkupNode element, const wchar_t* tag)
{
    if (buildManager) {
        // The manager is attached so the default list and the attributes can use it. The tag's
        // default list is applied first, so the element's own attributes override it.
        control->SetManager(buildManager, nullptr, false);
        if (const wchar_t* defaults = buildManager->GetDefaultAttributeList(tag))
            control->ApplyAttributeList(defaults);
    }
    const int count = element.GetAttributeCount();
    for (int i = 0; i < count; ++i)
        control->SetAttribute(element.GetAttributeName(i), element.GetAttributeValue(i));
}

SkinWalkStep CDialogBuilder::BeginElement(CMarkupNode element)
{
    const wchar_t* tag = element.GetName();
    if (wcscmp(tag, L"TreeNode") == 0)
        return BeginTreeNode(element);
    CControlUI* control = MakeControl(tag);
    if (!control)
        return SkinWalkStep::Skip; // nothing makes this tag: skipped with its subtree
    // Children first: they join the control, and their attributes are applied
    // before its own.
    Level level;
    // The new level's parent is the control, so its children join it before it joins anything.
    level.parent = control;
    level.element = true;
    levels.push_back(level);
    return SkinWalkStep::Enter;
}

SkinWalkStep CDialogBuilder::EndElement(CMarkupNode element)
{
    // The level is copied before popping, so the finished control in its parent stays reachable.
    const Level done = levels.back();
    levels.pop_back();
    if (done.treeNode)
        return EndTreeNode(done);
    CControlUI* control = done.parent;
    Level& level = levels.back();
    if (level.parent) {
        // The container interface is looked up once per level and kept.
        if (!level.containerLooked) {
            level.container = static_cast<IContainerUI*>(level.parent->GetInterface(L"IContainer"));
            level.containerLooked = true;
        }
        // A parent that is not a container ends the level: the control is deleted and the level's
        // answer is cleared.
        if (!level.container) {
            delete control; // nobody can own it, and the level answers nothing
            level.answer = nullptr;
            return SkinWalkStep::EndLevel;
        }
        // A refused Add deletes the control, and the walk goes on with its siblings.
        if (!level.container->Add(control)) {
            delete control;
            return SkinWalkStep::Enter;
        }
        // From here the parent owns the control; Joined records it if that parent is the caller's.
        Joined(level.parent, control);
    } else if (level.answer) {
        // One root per document: a further top-level control would be owned by nobody.
        delete control;
        return SkinWalkStep::Enter;
    }
    const wchar_t* tag = element.GetName();
    // Attributes are applied after the children were built and after joining. The manager stays
    // attached only while they are applied.
    ApplyAttributes(control, element, tag);
    if (buildManager)
        control->SetManager(nullptr, nullptr, false);
    // The first control a level keeps is its answer; later ones do not replace it.
    if (!level.answer)
        level.answer = control;
    return SkinWalkStep::Enter;
}

// A node joins its parent node before its attributes and children, so the
// children are prepared by a parent that already has its indent, group and
// attributes.
SkinWalkStep CDialogBuilder::BeginTreeNode(CMarkupNode element)
{
    // Tree nodes come only from the tag tables, never from plugins or the callback.
    CControlUI* treeNode = CreateControlForTag(L"TreeNode");
    if (!treeNode)
        return SkinWalkStep::Skip;
    CControlUI* parent = levels.back().parent;
    // A node under another node joins at once. Any other node joins, or is deleted, when it ends.
    const bool underNode = parent && parent->GetInterface(L"TreeNode");
    if (underNode) {
        auto* container = static_cast<IContainerUI*>(parent->GetInterface(L"IContainer"));
        if (!container || !container->Add(treeNode)) {
            delete treeNode;
            return SkinWalkStep::Skip;
        }
        Joined(parent, treeNode);
    }
    if (buildManager) {
        // Unlike other controls, the node keeps the manager; no later call detaches it.
        treeNode->SetManager(buildManager, nullptr);
        if (const wchar_t* defaults = buildManager->GetDefaultAttributeList(L"TreeNode"))
            treeNode->ApplyAttributeList(defaults);
    }
    const int count = element.GetAttributeCount();
    for (int i = 0; i < count; ++i)
        treeNode->SetAttribute(element.GetAttributeName(i), element.GetAttributeValue(i));
    Level level;
    level.parent = treeNode;
    level.element = true;
    level.treeNode = true;
    // underNode tells EndTreeNode and Abandon that the parent node already owns this node.
    level.underNode = underNode;
    levels.push_back(level);
    return SkinWalkStep::Enter;
}

// For tree nodes a level answers the last node made.
SkinWalkStep CDialogBuilder::EndTreeNode(const Level& node)
{
    Level& level = levels.back();
    CControlUI* treeNode = node.parent;
    // The node joined at its start, so only the answer changes.
    if (node.underNode) {
        level.answer = treeNode;
        return SkinWalkStep::Enter;
    }
    // Under a tree view, the node joins when it ends. A refused Add falls through to the delete
    // below.
    if (level.parent && level.parent->GetInterface(L"TreeView")) {
        // A tree view's container Add binds a node with its whole subtree.
        auto* view = static_cast<IContainerUI*>(level.parent->GetInterface(L"IContainer"));
        if (view && view->Add(treeNode)) {
            Joined(level.parent, treeNode);
            level.answer = treeNode;
            return SkinWalkStep::Enter;
        }
    } else if (!level.parent && !level.answer) {
        level.answer = treeNode; // the document's root: the caller owns it
        return SkinWalkStep::Enter;
    }
    // Under any other parent the node joins nothing, so nothing would own it.
    delete treeNode;
    return SkinWalkStep::Enter;
}

// The walk's reason when it stopped the build, else the parser's.
void CDialogBuilder::GetLastErrorMessage(wchar_t* message, size_t size) const
{
    // A non-empty errorMessage means the walk stopped the build; otherwise the parser's last error
    // is passed through.
    if (errorMessage[0] == L'\0') {
        xml.GetLastErrorMessage(message, size);
    } else if (size > 0) {
        wcsncpy(message, errorMessage, size - 1);
        message[size - 1] = L'\0';
    }
}

void CDialogBuilder::GetLastErrorLocation(wchar_t* source, size_t size) const
{
    // The location comes from the walk only when the walk also set a message, the same choice as
    // for the message.
    if (errorMessage[0] == L'\0') {
        xml.GetLastErrorLocation(source, size);
    } else if (size > 0) {
        wcsncpy(source, errorLocation, size - 1);
        source[size - 1] = L'\0';
    }
}

} // namespace SkinUI
