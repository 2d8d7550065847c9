/*
 * Builds a control tree from skin markup held in a resource, an inline string or a file.
 * CreateFromLoaded registers the root's Image, Font and Default entries with the manager. It
 * applies window attributes when the root is Window and then builds the tree. BuildTree walks each
 * level, making controls through built-ins, plugins and the callback. Each control's children are
 * built first, then it is added to its parent and given default and own attributes. Include tags
 * run nested builders that share the callback and resource type. TreeNode tags take a separate
 * path that joins the parent before attributes are applied.
 */
#include "ui/core/dialog_builder.h"

#include "ui/core/attribute_values.h"
#include "ui/core/container.h"
#include "ui/core/control.h"
#include "ui/core/control_factory.h"
#include "ui/core/paint_manager.h"
#include "ui/core/skin_number_text.h"

#include <cwchar>

namespace SkinUI
{

namespace
{

// An attribute value by name, or null.
const wchar_t* FindAttribute(CMarkupNode& node, const wchar_t* name)
{
    // Linear scan; the first attribute with the name wins.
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
    // Releases the parsed markup held by the builder.
    xml.Release();
}

CControlUI* CDialogBuilder::Create(const wchar_t* source, const wchar_t* type, IDialogBuilderCallback* cb,
                                   CPaintManagerUI* manager, CControlUI* parent)
{
    // An integer resource id is read from the resource module. Its type is kept so Include sources
    // are read as ids of the same type.
    if (IS_INTRESOURCE(source)) {
        HMODULE module = CPaintManagerUI::GetResourceModule();
        HRSRC resource = ::FindResourceW(module, source, type);
        if (!resource)
            return nullptr;
        HGLOBAL loaded = ::LoadResource(module, resource);
        if (!loaded)
            return nullptr;
        const DWORD size = ::SizeofResource(module, resource);
        BYTE* bytes = static_cast<BYTE*>(::LockResource(loaded));
        // A null lock or a parse failure makes the whole create fail.
        const bool ok = bytes && xml.LoadFromMem(bytes, size, XMLENC_UTF8);
        ::FreeResource(loaded);
        if (!ok)
            return nullptr;
        resourceType = type;
    } else if (source[0] == L'<') {
        if (!xml.Load(source))
            return nullptr;
    } else if (!xml.LoadFromFile(source, XMLENC_UTF8)) {
        return nullptr;
    }
    return CreateFromLoaded(cb, manager, parent);
}

CControlUI* CDialogBuilder::CreateFromLoaded(IDialogBuilderCallback* cb, CPaintManagerUI* manager, CControlUI* parent)
{
    // Kept for MakeControl and for builders made by Include.
    callback = cb;
    CMarkupNode root = xml.GetRoot();
    if (!root.IsValid())
        return nullptr;
    if (manager)
        RegisterResources(root, manager);
    // Window attributes need both a root named Window and a created paint window.
    if (wcscmp(root.GetName(), L"Window") == 0 && manager && manager->GetPaintWindow())
        ApplyWindowAttributes(root, manager);
    return BuildTree(root, parent, manager);
}

void CDialogBuilder::RegisterResources(CMarkupNode root, CPaintManagerUI* manager)
{
    for (CMarkupNode node = root.GetChild(); node.IsValid(); node = node.GetSibling()) {
        const wchar_t* tag = node.GetName();
        if (wcscmp(tag, L"Image") == 0) {
            const wchar_t* name = FindAttribute(node, L"name");
            const wchar_t* restype = FindAttribute(node, L"restype");
            const wchar_t* mask = FindAttribute(node, L"mask");
            // Images without a name are skipped; with no mask the mask colour is 0.
            if (name)
                manager->AddImage(name, restype, mask ? ReadColor(mask, false) : 0);
        } else if (wcscmp(tag, L"Font") == 0) {
            const wchar_t* face = FindAttribute(node, L"name");
            const wchar_t* size = FindAttribute(node, L"size");
            // A font without a size gets 12.
            const int pixels = size ? ReadSkinDecimal(size) : 12;
            const bool bold = IsTrueText(FindAttribute(node, L"bold"));
            const bool underline = IsTrueText(FindAttribute(node, L"underline"));
            const bool italic = IsTrueText(FindAttribute(node, L"italic"));
            // Fonts without a face are not registered, even when marked default.
            if (face) {
                manager->AddFont(face, pixels, bold, underline, italic);
                if (IsTrueText(FindAttribute(node, L"default")))
                    manager->SetDefaultFont(face, pixels, bold, underline, italic);
            }
        } else if (wcscmp(tag, L"Default") == 0) {
            const wchar_t* name = FindAttribute(node, L"name");
            const wchar_t* value = FindAttribute(node, L"value");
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
        // v is declared inside the loop, so values from one attribute never carry into the next.
        // Attributes not listed are ignored.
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

void CDialogBuilder::BuildInclude(CMarkupNode& node, CControlUI* parent, CPaintManagerUI* manager)
{
    // An Include with no attributes builds nothing.
    if (!node.HasAttributes())
        return;
    wchar_t buffer[500] = {};
    // The count defaults to 1. A zero or negative count builds nothing.
    int count = 1;
    if (node.GetAttributeValue(L"count", buffer, 499))
        count = ReadSkinDecimal(buffer);
    // Cleared so a failed source read cannot reuse the count text.
    buffer[0] = L'\0';
    if (!node.GetAttributeValue(L"source", buffer, 499))
        return;
    // Forces a terminator at the buffer's last slot.
    buffer[499] = L'\0';
    for (int i = 0; i < count; ++i) {
        // Each repetition uses a fresh builder adding to the same parent; the returned control is
        // not kept.
        CDialogBuilder included;
        if (resourceType) {
            // Under a resource type, the source is a decimal id cut to 16 bits; 70000 becomes
            // 4464.
            const WORD id = static_cast<WORD>(ReadSkinDecimal(buffer));
            included.Create(MAKEINTRESOURCEW(id), resourceType, callback, manager, parent);
        } else {
            included.Create(buffer, nullptr, callback, manager, parent);
        }
    }
}

CControlUI* CDialogBuilder::MakeControl(const wchar_t* tag)
{
    // Lookup order: built-in classes first, then each plugin in turn, then the callback.
    if (CControlUI* control = CreateControlForTag(tag))
        return control;
    CStdPtrArray* plugins = CPaintManagerUI::GetPlugins();
    for (int i = 0; plugins && i < plugins->GetSize(); ++i) {
        using PluginFn = CControlUI* (*)(const wchar_t*);
        if (CControlUI* control = reinterpret_cast<PluginFn>((*plugins)[i])(tag))
            return control;
    }
    return callback ? callback->CreateControl(tag) : nullptr;
}

CControlUI* CDialogBuilder::BuildTreeNode(CMarkupNode& element, CControlUI* parent, CPaintManagerUI* manager,
                                          CControlUI* levelAnswer)
{
    CControlUI* treeNode = CreateControlForTag(L"TreeNode");
    if (!treeNode)
        return nullptr;
    // A node joins its parent node before its attributes and children, so the
    // children are prepared by a parent that already has its indent, group
    // and attributes.
    const bool underNode = parent && parent->GetInterface(L"TreeNode");
    if (underNode) {
        auto* container = static_cast<IContainerUI*>(parent->GetInterface(L"IContainer"));
        if (!container || !container->Add(treeNode)) {
            delete treeNode;
            return nullptr;
        }
    }
    // The manager is set before the defaults so they are applied first; the node's own attributes
    // then override them.
    if (manager) {
        treeNode->SetManager(manager, nullptr);
        if (const wchar_t* defaults = manager->GetDefaultAttributeList(L"TreeNode"))
            treeNode->ApplyAttributeList(defaults);
    }
    const int count = element.GetAttributeCount();
    for (int i = 0; i < count; ++i)
        treeNode->SetAttribute(element.GetAttributeName(i), element.GetAttributeValue(i));
    if (element.HasChildren())
        BuildTree(element, treeNode, manager);
    if (underNode)
        return treeNode;
    // A top-level node joins a tree view only after its subtree is built.
    if (parent && parent->GetInterface(L"TreeView")) {
        // A tree view's container Add binds a node with its whole subtree.
        auto* view = static_cast<IContainerUI*>(parent->GetInterface(L"IContainer"));
        if (view && view->Add(treeNode))
            return treeNode;
    } else if (!parent && !levelAnswer) {
        return treeNode; // the document's root: the caller owns it
    }
    // Under any other parent the node joins nothing, so nothing would own it.
    delete treeNode;
    return nullptr;
}

CControlUI* CDialogBuilder::BuildTree(CMarkupNode element, CControlUI* parent, CPaintManagerUI* manager)
{
    CControlUI* first = nullptr;
    IContainerUI* container = nullptr;
    // The parent's container interface is looked up once per level, and only when a plain control
    // needs it.
    bool containerLooked = false;
    for (CMarkupNode node = element.GetChild(); node.IsValid(); node = node.GetSibling()) {
        const wchar_t* tag = node.GetName();
        // Resource tags are skipped here; RegisterResources reads only those directly under the
        // root.
        if (wcscmp(tag, L"Image") == 0 || wcscmp(tag, L"Font") == 0 || wcscmp(tag, L"Default") == 0)
            continue;
        if (wcscmp(tag, L"Include") == 0) {
            BuildInclude(node, parent, manager);
            continue;
        }
        if (wcscmp(tag, L"TreeNode") == 0) {
            // For tree nodes the level answers the last node made.
            if (CControlUI* treeNode = BuildTreeNode(node, parent, manager, first))
                first = treeNode;
            continue;
        }
        CControlUI* control = MakeControl(tag);
        if (!control)
            continue; // nothing makes this tag: skipped with its subtree

        // Children first, so a child's attributes are applied before its parent's.
        if (node.HasChildren())
            BuildTree(node, control, manager);

        if (parent) {
            if (!containerLooked) {
                container = static_cast<IContainerUI*>(parent->GetInterface(L"IContainer"));
                containerLooked = true;
            }
            // A parent without a container interface ends the level. The remaining siblings are
            // not built, and null is returned.
            if (!container) {
                delete control; // nobody can own it
                return nullptr;
            }
            // A control the container refuses is deleted and the walk goes on.
            if (!container->Add(control)) {
                delete control;
                continue;
            }
        } else if (first) {
            // One root per document: a further top-level control would be owned by nobody.
            delete control;
            continue;
        }

        // The manager is attached only while defaults and attributes are applied, then detached
        // below.
        if (manager) {
            control->SetManager(manager, nullptr, false);
            if (const wchar_t* defaults = manager->GetDefaultAttributeList(tag))
                control->ApplyAttributeList(defaults);
        }
        const int count = node.GetAttributeCount();
        for (int i = 0; i < count; ++i)
            control->SetAttribute(node.GetAttributeName(i), node.GetAttributeValue(i));
        if (manager)
            control->SetManager(nullptr, nullptr, false);

        // With a parent, this is the first control added at the level; without one, it is the
        // root.
        if (!first)
            first = control;
    }
    return first;
}

void CDialogBuilder::GetLastErrorMessage(wchar_t* message, size_t size) const
{
    // Both error getters forward the markup parser's last failure.
    xml.GetLastErrorMessage(message, size);
}

void CDialogBuilder::GetLastErrorLocation(wchar_t* source, size_t size) const
{
    xml.GetLastErrorLocation(source, size);
}

} // namespace SkinUI
