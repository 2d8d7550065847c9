// The translation pass over a skin's controls, with the language file of the
// system language beside the test program (as beside the library).

#include "capture/i18n_manager.h"
#include "capture/i18n_translate.h"
#include "capture_test_util.h"
#include "foundation/module_path.h"
#include "ui/controls/label.h"
#include "ui/core/layout/vertical_layout.h"
#include "ui/core/paint_manager/paint_manager.h"

#include <gtest/gtest.h>

using namespace SkinUI;

namespace
{

class Translation : public testing::Test
{
protected:
    Translation()
    {
        InitGlobalCommon();
        wchar_t dir[MAX_PATH] = {};
        GetAppDirW(dir);
        // GetAppDirW's text is joined straight to "i18n", so this relies on it ending with a path
        // separator.
        folder = std::wstring(dir) + L"i18n";
        // If the folder already exists the call fails, and the result is ignored.
        CreateDirectoryW(folder.c_str(), nullptr);
        file = folder + L"\\ScreenShot_" + GetSystemLanguage() + L".xml";
    }
    ~Translation() override
    {
        // The file goes first because RemoveDirectoryW removes only an empty folder.
        DeleteFileW(file.c_str());
        RemoveDirectoryW(folder.c_str());
    }
    void writeLanguageFile(const std::string& entries)
    {
        FILE* f = _wfopen(file.c_str(), L"wb");
        ASSERT_NE(f, nullptr);
        // The file starts with the UTF-8 byte order mark, and the entries are wrapped in one
        // properties element.
        const std::string text = "\xEF\xBB\xBF<properties>" + entries + "</properties>";
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
        // init runs after every write, so the manager holds what the file holds now.
        I18nManager::getInstance().init();
    }
    std::wstring folder, file;
};

TEST_F(Translation, TextsAndToolTipsOfEveryControlAreReplaced)
{
    writeLanguageFile("<entry key=\"title\">Screenshot</entry><entry key=\"tip\">Press ${here}</entry>");
    auto* root = new CVerticalLayoutUI;
    root->SetToolTip(L"${title}");
    auto* label = new CLabelUI;
    label->SetText(L"[${title}] ${missing}!");
    label->SetToolTip(L"${tip}");
    auto* plain = new CLabelUI;
    plain->SetText(L"no placeholder ${");
    root->Add(label);
    root->Add(plain);
    CPaintManagerUI manager;
    manager.AttachRoot(root);
    translateControlTree(root);
    EXPECT_EQ(root->GetToolTip(), CUIString(L"Screenshot"));
    // An absent key stands for itself, so "${missing}" becomes "missing".
    EXPECT_EQ(label->GetText(), CUIString(L"[Screenshot] missing!"));
    EXPECT_EQ(label->GetToolTip(), CUIString(L"Press ${here}"));
    // An unclosed "${" leaves the text as it was.
    EXPECT_EQ(plain->GetText(), CUIString(L"no placeholder ${"));
}

TEST_F(Translation, EveryInitReadsTheFileAgain)
{
    writeLanguageFile("<entry key=\"k\">first</entry>");
    EXPECT_EQ(I18nManager::getInstance().getString(L"k"), L"first");
    writeLanguageFile("<entry key=\"k\">second</entry>");
    EXPECT_EQ(I18nManager::getInstance().getString(L"k"), L"second");
    DeleteFileW(file.c_str());
    I18nManager::getInstance().init(); // a missing file is created empty: keys stand for themselves
    EXPECT_EQ(I18nManager::getInstance().getString(L"k"), L"k");
    // The file that init recreates also starts with the UTF-8 byte order mark.
    EXPECT_EQ(readFileBytes(file).substr(0, 3), "\xEF\xBB\xBF");
}

} // namespace
