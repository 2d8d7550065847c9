// The process-wide font provider: one paint manager (in the capture library the
// hidden shared window's) whose fonts every window reaches with indexes of 1000
// and above.
#pragma once

#include <windows.h>

namespace SkinUI
{

class CPaintManagerUI;
struct CFontInfo;

class CGlobalInfo
{
public:
    // Made on first use; deleting it lets the next call make a new one.
    static CGlobalInfo* GetInstance();

    // Member-wise: a copy asks the same paint manager. Only the instance
    // itself clears the instance pointer when it goes.
    CGlobalInfo(const CGlobalInfo& other);
    CGlobalInfo& operator=(const CGlobalInfo& other);
    virtual ~CGlobalInfo();
    virtual void SetPaintManager(CPaintManagerUI* manager);
    // The stored manager's font at that index; null without a manager.
    virtual HFONT GetFont(int index);
    virtual CFontInfo* GetFontInfo(int index);

    bool HasPaintManager() const { return paintManager != nullptr; }

protected:
    CGlobalInfo() = default;

private:
    CPaintManagerUI* paintManager = nullptr;
    static CGlobalInfo* s_instance;
};

} // namespace SkinUI
