#include "capture/i18n_resource.h"

#include <gtest/gtest.h>

namespace
{

class Placeholders : public testing::Test
{
protected:
    Placeholders()
    {
        texts.addString(L"hello", L"Hallo");
        texts.addString(L"tip", L"${hello}"); // a text that looks like a placeholder
        texts.addString(L"blank", L"");
    }
    I18nResource texts;
    std::function<std::wstring(const std::wstring&)> lookup = [this](const std::wstring& k) {
        return texts.getString(k);
    };
};

struct Case {
    const wchar_t* text;
    bool replaced;
    const wchar_t* expected;
};

TEST_F(Placeholders, ReplacedInPlaceOrLeftAlone)
{
    const Case cases[] = {
        {L"Say ${hello}!", true, L"Say Hallo!"},
        {L"Say ${missing}!", true, L"Say missing!"}, // an absent key stands for itself
        {L"${hello} and ${hello}", true, L"Hallo and Hallo"},
        {L"${tip}", true, L"${hello}"}, // inserted text is not expanded again
        {L"${hello", false, nullptr},   // unclosed
        {L"${hello} ${open", true, L"Hallo ${open"},
        {L"${a${hello}}", true, L"a${hello}"},             // the first brace closes: the key is "a${hello"
        {L"${}", false, nullptr},                          // empty key, absent: empty text, placeholder stays
        {L"x${blank}y${hello}", true, L"x${blank}yHallo"}, // an empty text keeps its placeholder
        {L"no placeholder", false, nullptr},
        {L"}${", false, nullptr},
        {L"", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "text " << testing::PrintToString(std::wstring(c.text)));
        std::wstring out = L"untouched";
        EXPECT_EQ(ReplacePlaceholders(c.text, lookup, out), c.replaced);
        EXPECT_EQ(out, c.replaced ? c.expected : L"untouched");
    }
}

TEST(I18nResourceTest, FirstTextOfAKeyStays)
{
    I18nResource texts;
    texts.addString(L"k", L"one");
    texts.addString(L"k", L"two");
    EXPECT_EQ(texts.getString(L"k"), L"one");
    EXPECT_EQ(texts.getString(L"K"), L"K"); // keys keep their case
    EXPECT_EQ(texts.size(), 1u);
}

TEST(LanguageForLcidTest, ChineseLocalesAndTheRest)
{
    const std::pair<unsigned long, const wchar_t*> cases[] = {
        {1028, L"cht"}, {3076, L"cht"}, {5124, L"cht"}, {2052, L"chs"}, {4100, L"chs"},
        {1033, L"en"},  {1031, L"en"},  {1041, L"en"},  {0, L"en"},
    };
    for (const auto& [lcid, code] : cases)
        EXPECT_EQ(LanguageForLcid(lcid), code) << lcid;
}

} // namespace

namespace
{

TEST(TwoIntegerFormatTest, OnlyTwoPlainIntegersPass)
{
    const std::wstring fallback = L"F %d, %d";
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"Start: %d, %d", L"Start: %d, %d"},
        {L"%d%d", L"%d%d"},
        {L"%d", nullptr},            // too few
        {L"%d %d %d", nullptr},      // too many
        {L"%s %d", nullptr},         // a string would read a number as a pointer
        {L"%d, %d%", nullptr},       // a lone percent sign at the end
        {L"100%% %d %d", nullptr},   // even an escaped one
        {L"readout.start", nullptr}, // an absent key stands for itself
    };
    for (const auto& [candidate, expected] : cases)
        EXPECT_EQ(TwoIntegerFormat(candidate, fallback), expected ? expected : fallback)
            << testing::PrintToString(std::wstring(candidate));
}

} // namespace
