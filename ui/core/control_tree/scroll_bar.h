// CScrollBarUI: the scroll bar a container makes per direction (or a free bar
// from the tag "ScrollBar"): two buttons, a thumb sized by the visible share,
// a rail and a background, operated with the mouse and repeated by a timer.
#pragma once

#include "ui/core/control_tree/control.h"

namespace SkinUI
{

class CContainerUI;

class CScrollBarUI : public CControlUI
{
public:
    CScrollBarUI();

    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;

    CContainerUI* GetOwner() const;
    void SetOwner(CContainerUI* owner);
    bool IsHorizontal() const;
    void SetHorizontal(bool horizontal = true);
    int GetScrollRange() const;
    void SetScrollRange(int range);
    int GetScrollPos() const;
    void SetScrollPos(int pos);
    int GetLineSize() const;
    void SetLineSize(int size);
    void SetShowButton1(bool show);
    void SetShowButton2(bool show);

    void SetVisible(bool visible = true) override;
    void SetEnabled(bool enabled = true) override;
    void SetFocus() override;
    void SetPos(RECT rc) override;
    void OnEvent(CEventMsg& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    void Paint(HDC dc, const RECT& paint) override;

    const RECT& GetButton1Rect() const { return button1Rect; }
    const RECT& GetButton2Rect() const { return button2Rect; }
    const RECT& GetThumbRect() const { return thumbRect; }
    UINT GetThumbState() const { return thumbState; }

    // The bar's parts as skins name them, each with four images by state.
    enum Part { Background, Button1, Button2, Thumb, Rail, PartCount };
    enum ImageState { Normal, Hot, Pushed, Disabled, StateCount };
    void SetPartImage(Part part, ImageState state, const wchar_t* image);

private:
    static constexpr UINT kRepeatTimer = 10;

    void ScrollLine(bool forward);
    void ScrollPage(bool forward);
    void NotifyScroll();
    void PaintPart(HDC dc, Part part, UINT state, const RECT* dest, bool outline);

    bool horizontal = false;
    int range = 100;
    int scrollPos = 0;
    int lineSize = 8;
    CContainerUI* owner = nullptr;
    POINT lastMouse = {0, 0};
    int lastScrollPos = 0;
    int lastScrollOffset = 0;
    int repeatCount = 0;
    bool showButton1 = true;
    bool showButton2 = true;
    RECT button1Rect = {0, 0, 0, 0};
    RECT button2Rect = {0, 0, 0, 0};
    RECT thumbRect = {0, 0, 0, 0};
    UINT button1State = 0;
    UINT button2State = 0;
    UINT thumbState = 0;
    CUIString images[PartCount][StateCount];
    CUIString imageModifier;
};

} // namespace SkinUI
