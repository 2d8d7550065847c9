/*
 * Runs the translation pass over a skin's controls, with I18nManager's texts as the placeholder
 * lookup for each control's text and tool tip.
 */
#include "capture/i18n_translate.h"

#include "capture/i18n_manager.h"
#include "ui/core/paint_manager/paint_manager.h"

using SkinUI::CControlUI;

bool replaceI18nKeys(const std::wstring& text, std::wstring& out)
{
    // A key the table lacks answers with itself, so "${btnX}" becomes "btnX"; only a key whose
    // answer is empty stays as a placeholder.
    return ReplacePlaceholders(
        text, [](const std::wstring& key) { return I18nManager::getInstance().getString(key); }, out);
}

void translateControl(CControlUI* control)
{
    std::wstring out;
    const SkinUI::CUIString text = control->GetText();
    // out is written only when something was replaced, so a previous control's result is never
    // applied here.
    if (!text.IsEmpty() && replaceI18nKeys(text.GetData(), out))
        control->SetText(out.c_str());
    const SkinUI::CUIString tip = control->GetToolTip();
    if (!tip.IsEmpty() && replaceI18nKeys(tip.GetData(), out))
        control->SetToolTip(out.c_str());
}

void translateControlTree(CControlUI* root)
{
    if (root == nullptr)
        return;
    translateControl(root);
    SkinUI::CPaintManagerUI* manager = root->GetManager();
    // Without a paint manager only the root itself is translated.
    if (manager == nullptr)
        return;
    SkinUI::CStdPtrArray* controls = manager->FindControlsByClass(root, L"*");
    for (int i = 0; i < controls->GetSize(); ++i)
        translateControl(static_cast<CControlUI*>(controls->GetAt(i)));
}
