#pragma once

// The translation pass over a skin's control tree: every "${key}" in a
// control's text and tool tip becomes the key's text in the language file.

#include "ui/core/control_tree/control.h"

#include <string>

void translateControlTree(SkinUI::CControlUI* root);
void translateControl(SkinUI::CControlUI* control);
// True, with out set, when at least one placeholder of text was replaced.
bool replaceI18nKeys(const std::wstring& text, std::wstring& out);
