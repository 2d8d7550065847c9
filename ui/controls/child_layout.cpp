#include "ui/controls/child_layout.h"

#include "ui/core/skin/dialog_builder.h"

#include <cwchar>
#include <vector>

namespace SkinUI
{

const wchar_t* CChildLayoutUI::GetClass() const
{
    return L"ChildLayoutUI";
}

void* CChildLayoutUI::GetInterface(const wchar_t* name)
{
    if (wcscmp(name, L"ChildLayout") == 0)
        return this;
    // Not a container to callers that ask by interface name.
    return CControlUI::GetInterface(name);
}

namespace
{

// The skins being built by child layouts on this thread, outermost first. A
// skin that (directly or through others) holds a child layout of itself would
// otherwise be built without end until the stack overflows.
thread_local std::vector<CUIString> t_building;

// Child layouts' skins nest at most this deep, so however skin files chain,
// a window's tree stays within (1 + 3) x kMaxSkinDepth levels.
constexpr size_t kMaxChildLayoutNesting = 3;

bool IsBeingBuilt(const CUIString& xml)
{
    for (const CUIString& open : t_building)
        if (open == xml)
            return true;
    return false;
}

} // namespace

void CChildLayoutUI::Init()
{
    if (childLayoutXml.IsEmpty())
        return;
    if (IsBeingBuilt(childLayoutXml) || t_building.size() >= kMaxChildLayoutNesting) {
        RemoveAll();
        return;
    }
    // Held until the new children are added: adding initialises them, and a
    // nested child layout builds its skin then.
    struct Building {
        explicit Building(const CUIString& xml) { t_building.push_back(xml); }
        ~Building() { t_building.pop_back(); }
    } building(childLayoutXml);
    CDialogBuilder builder;
    if (CControlUI* root = builder.Create(childLayoutXml, nullptr, nullptr, manager, nullptr))
        Add(root);
    else
        RemoveAll();
}

void CChildLayoutUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    if (wcscmp(name, L"xmlfile") == 0)
        SetChildLayoutXML(value);
    else
        CContainerUI::SetAttribute(name, value);
}

} // namespace SkinUI
