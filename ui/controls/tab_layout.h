// CTabLayoutUI: shows one child (page) at a time; SelectItem switches pages and
// reports "tabselect" (wParam: the new page, lParam: the previous one).
#pragma once

#include "ui/core/control_tree/container.h"

namespace SkinUI
{

class CTabLayoutUI : public CContainerUI
{
public:
    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;
    void SetPos(RECT rc) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;

    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control) override;
    void RemoveAll() override;

    int GetCurSel() const { return currentSel; }
    virtual bool SelectItem(int index);

private:
    int currentSel = -1;
};

} // namespace SkinUI
