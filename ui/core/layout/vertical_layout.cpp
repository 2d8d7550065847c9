/*
 * Names the vertical layout's class and answers its own interface name, handing any other name to
 * the container.
 */
#include "ui/core/layout/vertical_layout.h"

#include <cwchar>

namespace SkinUI
{

const wchar_t* CVerticalLayoutUI::GetClass() const
{
    return L"VerticalLayoutUI";
}

void* CVerticalLayoutUI::GetInterface(const wchar_t* iface)
{
    if (wcscmp(iface, L"VerticalLayout") == 0)
        return this;
    return CContainerUI::GetInterface(iface);
}

} // namespace SkinUI
