/*
 * Gives the class name and answers the "HorizontalLayout" interface query; any other name goes to
 * CContainerUI.
 */
#include "ui/controls/horizontal_layout.h"

#include <cwchar>

namespace SkinUI
{

const wchar_t* CHorizontalLayoutUI::GetClass() const
{
    return L"HorizontalLayoutUI";
}

void* CHorizontalLayoutUI::GetInterface(const wchar_t* name)
{
    if (wcscmp(name, L"HorizontalLayout") == 0)
        return this;
    return CContainerUI::GetInterface(name);
}

} // namespace SkinUI
