// COptionUI: a button with a selected state. Options sharing a group name in
// one window are a radio group; an option without a group toggles like a
// check box. CCheckBoxUI is the same control under another class name.
#pragma once

#include "ui/controls/button.h"

namespace SkinUI
{

class COptionUI : public CButtonUI
{
public:
    COptionUI();
    ~COptionUI() override;

    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;
    bool Activate() override;
    void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;
    void SetEnabled(bool enabled = true) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    void PaintStatusImage(HDC dc) override;
    void PaintText(HDC dc) override;
    virtual void Select(bool select = true);

    bool IsSelected() const { return selected; }
    const CUIString& GetGroup() const { return group; }
    void SetGroup(const wchar_t* name);
    void SetSelectedImage(const wchar_t* image);
    const CUIString& GetSelectedImage() const { return selectedImage; }
    void SetSelectedHotImage(const wchar_t* image);
    const CUIString& GetSelectedHotImage() const { return selectedHotImage; }
    // The option's own fore image (the button's stays empty).
    void SetForeImage(const wchar_t* image);
    const CUIString& GetForeImage() const { return optionForeImage; }
    void SetSelectedBkColor(DWORD color) { selectedBkColor = color; }
    DWORD GetSelectedBkColor() const { return selectedBkColor; }
    void SetSelectedTextColor(DWORD color) { selectedTextColor = color; }
    DWORD GetSelectedTextColor() const { return selectedTextColor; }

protected:
    bool selected = false;
    CUIString group;
    DWORD selectedBkColor = 0;
    DWORD selectedTextColor = 0;
    CUIString selectedImage;
    CUIString selectedHotImage;
    CUIString optionForeImage;
};

class CCheckBoxUI : public COptionUI
{
public:
    CCheckBoxUI();
    ~CCheckBoxUI() override;
    const wchar_t* GetClass() const override;
    bool GetCheck() const { return selected; }
};

} // namespace SkinUI
