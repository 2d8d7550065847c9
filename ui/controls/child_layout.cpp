#include "ui/controls/child_layout.h"

#include "ui/core/dialog_builder.h"

#include <cwchar>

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

void CChildLayoutUI::Init()
{
    if (childLayoutXml.IsEmpty())
        return;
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
