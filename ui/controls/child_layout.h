// CChildLayoutUI: a container whose children come from another skin file (or
// XML text), built when the layout is initialised.
#pragma once

#include "ui/core/control_tree/container.h"

namespace SkinUI
{

class CChildLayoutUI : public CContainerUI
{
public:
    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;
    void Init() override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;

    void SetChildLayoutXML(const wchar_t* xml) { childLayoutXml = xml; }
    const CUIString& GetChildLayoutXML() const { return childLayoutXml; }

private:
    CUIString childLayoutXml;
};

} // namespace SkinUI
