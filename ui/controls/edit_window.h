// CEditWnd: the "Edit" popup that CEditUI puts over its text while focused.
// It deletes itself when its window is destroyed.
#pragma once

#include "ui/core/window/window_base.h"

namespace SkinUI
{

class CEditUI;

class CEditWnd : public CWindowWnd
{
public:
    void Init(CEditUI* owner);
    // The owner is going away: forget it and close the window now.
    void Detach();

protected:
    const wchar_t* GetWindowClassName() const override { return L"EditWnd"; }
    const wchar_t* GetSuperClassName() const override { return L"Edit"; }
    UINT GetClassStyle() const override { return 0; }
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hwnd) override;

private:
    LRESULT OnEditChanged();
    LRESULT OnControlColor(HDC dc);

    CEditUI* owner = nullptr;
    HBRUSH bkBrush = nullptr;
    bool initialized = false;
};

} // namespace SkinUI
