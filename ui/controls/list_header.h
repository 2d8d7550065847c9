// The column header of a list: CListHeaderUI is the row of CListHeaderItemUI
// column headers. Each column header is a push-button-like control that sends
// "headerclick" and carries a separator the user drags to resize the column.
#pragma once

#include "ui/controls/horizontal_layout.h"

namespace SkinUI
{

class CListHeaderUI : public CHorizontalLayoutUI
{
public:
    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;
    SIZE EstimateSize(SIZE available) override;
};

class CListHeaderItemUI : public CControlUI
{
public:
    CListHeaderItemUI();

    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;
    UINT GetControlFlags() const override;
    void SetEnabled(bool enabled = true) override;
    void OnEvent(CEventMsg& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    SIZE EstimateSize(SIZE available) override;
    void PaintStatusImage(HDC dc) override;
    void PaintText(HDC dc) override;

    // The separator strip: the last sepWidth pixels on the right, or for a
    // negative width its magnitude on the left.
    RECT GetThumbRect() const;

    bool IsDragable() const { return dragable; }
    void SetDragable(bool value);
    int GetSepWidth() const { return sepWidth; }
    void SetSepWidth(int width) { sepWidth = width; }
    UINT GetTextStyle() const { return textStyle; }
    UINT GetState() const { return state; }
    DWORD GetTextColor() const { return textColor; }

private:
    // The separator widened by 4 pixels towards the inside: where a press drags.
    RECT GrabRect() const;

    POINT lastMouse = {0, 0};
    bool dragable = true;
    UINT state = 0;
    int sepWidth = 4;
    DWORD textColor = 0;
    int font = -1;
    UINT textStyle = DT_SINGLELINE | DT_CENTER | DT_VCENTER;
    bool showHtml = false;
    RECT textPadding = {2, 0, 2, 0};
    CUIString normalImage, hotImage, pushedImage, focusedImage, sepImage;
    CUIString sepModify;
};

} // namespace SkinUI
