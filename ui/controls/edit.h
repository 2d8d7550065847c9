// CEditUI: the single-line text field. It paints its text like a label
// (masked in password mode); while it has the focus a real "Edit" window
// (CEditWnd, a borderless popup) lies over its text, takes the keyboard, copies
// every change back ("textchanged") and reports Enter ("return"). The popup
// closes itself when it loses the keyboard focus.
#pragma once

#include "ui/controls/label.h"

namespace SkinUI
{

class CEditWnd;

class CEditUI : public CLabelUI
{
    friend class CEditWnd;

public:
    CEditUI();
    ~CEditUI() override;

    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;
    UINT GetControlFlags() const override;
    void SetText(const wchar_t* text) override;
    void SetPos(RECT rc) override;
    void SetVisible(bool visible = true) override;
    void SetInheritedVisible(bool visible = true) override;
    void SetEnabled(bool enabled = true) override;
    void OnEvent(CEventMsg& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    SIZE EstimateSize(SIZE available) override;
    void PaintStatusImage(HDC dc) override;
    void PaintText(HDC dc) override;

    void SetMaxChar(UINT count);
    UINT GetMaxChar() const { return maxChar; }
    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const { return readOnly; }
    // ES_NUMBER for the next popup.
    void SetNumberOnly(bool numberOnly);
    bool IsNumberOnly() const;
    int GetWindowStyles() const { return windowStyles; }
    void SetPasswordMode(bool password);
    bool IsPasswordMode() const { return passwordMode; }
    void SetPasswordChar(wchar_t ch);
    wchar_t GetPasswordChar() const { return passwordChar; }
    void SetNativeEditBkColor(DWORD color) { nativeBkColor = color; }
    DWORD GetNativeEditBkColor() const { return nativeBkColor; }
    void SetNormalImage(const wchar_t* image);
    void SetHotImage(const wchar_t* image);
    void SetFocusedImage(const wchar_t* image);
    void SetDisabledImage(const wchar_t* image);
    UINT GetButtonState() const { return buttonState; }
    // The popup while it exists (its HWND), else null.
    HWND GetEditWindow() const;

    // The popup's rectangle in the host window's client coordinates: the text
    // rectangle, narrowed to one line of the font and centred vertically.
    RECT CalPos() const;

private:
    // Creates and initialises the popup.
    void OpenPopup();
    // The text as painted: one password character per character in password mode.
    CUIString ShownText() const;

    CEditWnd* editWindow = nullptr;
    UINT maxChar = 255;
    bool readOnly = false;
    bool passwordMode = false;
    wchar_t passwordChar = L'*';
    UINT buttonState = 0;
    CUIString normalImage;
    CUIString hotImage;
    CUIString focusedImage;
    CUIString disabledImage;
    DWORD nativeBkColor = 0xFFFFFFFF;
    int windowStyles = 0;
};

} // namespace SkinUI
