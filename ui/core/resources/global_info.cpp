/*
 * Holds one process-wide CGlobalInfo, made lazily by GetInstance, that forwards font lookups to
 * the paint manager stored in it; the destructor clears the static pointer only when the object
 * being destroyed is that instance.
 */
#include "ui/core/resources/global_info.h"

#include "ui/core/paint_manager/paint_manager.h"

namespace SkinUI
{

CGlobalInfo* CGlobalInfo::s_instance = nullptr;

CGlobalInfo* CGlobalInfo::GetInstance()
{
    if (s_instance == nullptr)
        s_instance = new CGlobalInfo();
    return s_instance;
}

CGlobalInfo::CGlobalInfo(const CGlobalInfo& other) = default;
CGlobalInfo& CGlobalInfo::operator=(const CGlobalInfo& other) = default;

CGlobalInfo::~CGlobalInfo()
{
    if (s_instance == this)
        s_instance = nullptr;
}

void CGlobalInfo::SetPaintManager(CPaintManagerUI* manager)
{
    paintManager = manager;
}

HFONT CGlobalInfo::GetFont(int index)
{
    // Answers null until SetPaintManager has stored a manager.
    return paintManager != nullptr ? paintManager->GetFont(index) : nullptr;
}

CFontInfo* CGlobalInfo::GetFontInfo(int index)
{
    return paintManager != nullptr ? paintManager->GetFontInfo(index) : nullptr;
}

} // namespace SkinUI
