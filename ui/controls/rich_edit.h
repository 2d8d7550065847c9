// CRichEditUI: a multi-line, optionally rich-text editor without a window of
// its own. The windowless text services keep the text; the control hosts them
// (CTxtWinHost), feeds them the host window's input through a message filter,
// lets them draw into its rectangle and maps their scroll-bar requests onto its
// container scroll bars. Without "msftedit.dll" it lives on without a host:
// background only, empty text.
#pragma once

#include "ui/core/control_tree/container.h"
#include "ui/core/control_tree/ui_interfaces.h"

namespace SkinUI
{

class CTxtWinHost;

class CRichEditUI : public CContainerUI, public IMessageFilterUI
{
public:
    CRichEditUI();
    ~CRichEditUI() override;

    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;
    UINT GetControlFlags() const override;
    CUIString GetText() const override;
    void SetText(const wchar_t* text) override;
    void SetPos(RECT rc) override;
    void OnInit() override;
    void OnEvent(CEventMsg& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    SIZE EstimateSize(SIZE available) override;
    void Paint(HDC dc, const RECT& paint) override;
    void PaintStatusImage(HDC) override {}
    void PaintText(HDC) override {}

    void SetScrollPos(SIZE pos) override;
    void LineUp() override;
    void LineDown() override;
    void PageUp() override;
    void PageDown() override;
    void HomeUp() override;
    void EndDown() override;
    void LineLeft() override;
    void LineRight() override;
    void PageLeft() override;
    void PageRight() override;
    void HomeLeft() override;
    void EndRight() override;

    // Without a host: S_FALSE. A refused Enter becomes the "return" notification.
    virtual HRESULT SendTextMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) const;
    virtual bool OnTextViewChanged();
    virtual void OnTextNotify(DWORD code, void* data);

    // IMessageFilterUI: the host window's messages meant for the text services.
    LRESULT FilterMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;

    bool IsWantTab() const { return wantTab; }
    void SetWantTab(bool value = true) { wantTab = value; }
    bool IsWantReturn() const { return wantReturn; }
    void SetWantReturn(bool value = true) { wantReturn = value; }
    bool IsWantCtrlReturn() const { return wantCtrlReturn; }
    void SetWantCtrlReturn(bool value = true) { wantCtrlReturn = value; }
    bool IsRich() const { return rich; }
    void SetRich(bool value = true);
    int GetFont() const { return font; }
    void SetFont(int index);
    DWORD GetTextColor() const { return textColor; }
    void SetTextColor(DWORD color);
    int GetLimitText() const { return limitText; }
    // The style word the host is created with (ES_* and WS_*SCROLL bits).
    int GetStyle() const { return twhStyle; }
    long GetTextLength(DWORD flags = 0) const;
    long SetSel(long start, long end);
    void ReplaceSel(const wchar_t* text, bool canUndo);
    CTxtWinHost* GetTextHost() const { return textHost; }
    bool IsVScrollBarFixing() const { return vScrollBarFixing; }

private:
    void ScrollBy(UINT message, WPARAM code);
    // The text's natural height for a width, from the text services.
    LONG NaturalHeight(LONG width) const;
    bool IsInside(POINT pt) const;

    CTxtWinHost* textHost = nullptr;
    bool vScrollBarFixing = false;
    bool wantTab = true;
    bool wantReturn = true;
    bool wantCtrlReturn = true;
    bool rich = true;
    DWORD textColor = 0;
    int font = -1;
    int limitText = 0x7FFF;
    int twhStyle = ES_MULTILINE;
    bool inited = false;

    friend class CTxtWinHost;
};

} // namespace SkinUI
