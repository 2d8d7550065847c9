// CDateTimeUI: a date shown as text ("2017-07-28"); while focused, the system
// date picker (CDateTimeWnd, a "SysDateTimePick32" child window) lies over it.
// Losing the focus writes the picked date back; Backspace or Delete empties
// the text; Escape keeps it.
#pragma once

#include "ui/controls/label.h"

namespace SkinUI
{

class CDateTimeWnd;

class CDateTimeUI : public CLabelUI
{
    friend class CDateTimeWnd;

public:
    // What the picker's closing does to the text.
    enum UpdateMode { kUpdateNone = 0, kUpdateWriteDate = 1, kUpdateEmpty = 2, kUpdateCancelled = 3 };

    CDateTimeUI();
    ~CDateTimeUI() override;

    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;
    UINT GetControlFlags() const override;
    void OnEvent(CEventMsg& event) override;

    const SYSTEMTIME& GetTime() const { return sysTime; }
    void SetTime(const SYSTEMTIME& time) { sysTime = time; }
    int GetUpdateMode() const { return updateMode; }
    // Writes the date (mode 1) or nothing (mode 2) into the text; other modes leave it.
    void UpdateText();
    // The picker's window while it exists, else null.
    HWND GetPickerWindow() const;

private:
    void OpenPicker();

    SYSTEMTIME sysTime = {};
    int updateMode = kUpdateNone;
    CDateTimeWnd* dateTimeWindow = nullptr;
};

} // namespace SkinUI
