// The run-time files as they ship: every skin is well-formed and every
// placeholder it uses has a text in every language file.

#include "capture/i18n_manager.h"
#include "capture_test_util.h"
#include "foundation/text_convert.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <set>

namespace
{

// The empty wide literal joins the macro's string literal, which makes the source directory a wide
// string.
const std::wstring kSource = L"" TAV_CAPTURE_SOURCE_DIR;
const wchar_t* const kLanguages[] = {L"chs", L"cht", L"en"};
const wchar_t* const kSkins[] = {L"ReadyFrame.xml", L"Main.xml", L"EditFrame.xml", L"GlobalUIInfoConfig.xml"};

// Collects the names between each "${" and the next "}"; an opening that is never closed adds
// nothing, so "${a}x${b" gives only "a".
std::set<std::wstring> placeholderKeys(const std::string& utf8)
{
    std::set<std::wstring> keys;
    const std::wstring text = StringToWString(utf8, CP_UTF8);
    for (size_t open = text.find(L"${"); open != std::wstring::npos; open = text.find(L"${", open + 2)) {
        const size_t close = text.find(L'}', open);
        if (close != std::wstring::npos)
            keys.insert(text.substr(open + 2, close - open - 2));
    }
    return keys;
}

TEST(ShippedFiles, EverySkinParsesAndEveryPlaceholderIsTranslated)
{
    for (const wchar_t* language : kLanguages) {
        // Failures then name the language, and below, the skin.
        SCOPED_TRACE(WStringToString(language, CP_UTF8));
        I18nResource texts;
        ASSERT_TRUE(I18nResourceLoader().load(kSource + L"/i18n/ScreenShot_" + language + L".xml", &texts));
        const std::string i18n = readFileBytes(kSource + L"/i18n/ScreenShot_" + language + L".xml");
        // Every language file must start with the UTF-8 byte-order mark.
        EXPECT_EQ(i18n.substr(0, 3), "\xEF\xBB\xBF");
        for (const wchar_t* skin : kSkins) {
            SCOPED_TRACE(WStringToString(skin, CP_UTF8));
            // Each language has its own copy of every skin.
            const std::string bytes = readFileBytes(kSource + L"/skin/" + language + L"/screenshot/" + skin);
            // An empty read ends the whole test, since ASSERT returns from the test body.
            ASSERT_FALSE(bytes.empty());
            TiXmlDocument document;
            document.Parse(bytes.c_str(), nullptr, TIXML_ENCODING_UTF8);
            EXPECT_FALSE(document.Error()) << document.ErrorDesc();
            // A key whose text comes back as the key itself counts as untranslated.
            for (const std::wstring& key : placeholderKeys(bytes))
                EXPECT_NE(texts.getString(key), key) << WStringToString(key, CP_UTF8);
        }
        // TwoIntegerFormat given "bad" must hand each readout text back unchanged.
        for (const wchar_t* key : {L"readout.start", L"readout.end", L"readout.size"})
            EXPECT_EQ(TwoIntegerFormat(texts.getString(key), L"bad"), texts.getString(key));
    }
}

} // namespace
