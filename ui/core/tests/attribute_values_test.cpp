/*
 * Table-driven tests of the skin attribute readers. ReadIntList is checked on short, empty and
 * oddly separated lists, with a canary placed after the terminator. ReadColor is checked with its
 * flag on a leading space, and on partly hex text. IsTrueText is checked for exact, case-sensitive
 * matching, and ForEachAttribute for the pairs it reports and where it stops.
 */
#include <gtest/gtest.h>

#include "ui/core/skin/attribute_values.h"

#include <string>
#include <utility>
#include <vector>

using namespace SkinUI;

namespace
{

TEST(AttributeValues, IntListsStopAtTheEnd)
{
    struct Case {
        const wchar_t* text;
        std::vector<int> expected;
        // The count ReadIntList returns. Slots it did not fill still read 0 in expected.
        int read;
    };
    const std::vector<Case> cases = {
        {L"1,2,3,4", {1, 2, 3, 4}, 4}, {L"-100,10,-10,40", {-100, 10, -10, 40}, 4},
        {L"10,20", {10, 20, 0, 0}, 2}, // short value: the rest read 0, nothing past the end
        {L"5", {5, 0, 0, 0}, 1},       {L"", {0, 0, 0, 0}, 0},
        {L"1 2x3,4", {1, 2, 3, 4}, 4}, // any one character separates
        {L"1,,3,4", {1, 0, 3, 4}, 3},  // an empty number reads 0 and eats the next separator
    };
    for (const Case& c : cases) {
        // A canary after the terminator: a read past the end would pick up its digits.
        std::wstring buffer = std::wstring(c.text) + L'\0' + L"77,77,77";
        // Every slot starts at -1, so an expected 0 shows that the reader wrote it.
        int out[4] = {-1, -1, -1, -1};
        EXPECT_EQ(ReadIntList(buffer.c_str(), out, 4), c.read);
        EXPECT_EQ(std::vector<int>(out, out + 4), c.expected);
    }
}

TEST(AttributeValues, Colours)
{
    EXPECT_EQ(ReadColor(L" #FF00FF00", true), 0xFF00FF00u);
    // The same text with the flag false gives 0, so the leading space is accepted only when the
    // flag is set.
    EXPECT_EQ(ReadColor(L" #FF00FF00", false), 0u);
    EXPECT_EQ(ReadColor(L"#80112233", false), 0x80112233u);
    EXPECT_EQ(ReadColor(L"FFFFFFFF", false), 0xFFFFFFFFu);
    // Reading stops at the first non-hex character: "12zz" gives 0x12.
    EXPECT_EQ(ReadColor(L"12zz", false), 0x12u);
    EXPECT_TRUE(IsTrueText(L"true"));
    EXPECT_FALSE(IsTrueText(L"True"));
    EXPECT_FALSE(IsTrueText(nullptr));
}

TEST(AttributeValues, AttributeLists)
{
    struct Case {
        const wchar_t* text;
        std::vector<std::pair<std::wstring, std::wstring>> expected;
    };
    // A second space stays in the next name, a comma ends the list, spaces around '=' or an
    // unclosed quote give no pair at all, and an empty value is still reported.
    const std::vector<Case> cases = {
        {L"a=\"1\" b=\"two words\"", {{L"a", L"1"}, {L"b", L"two words"}}},
        {L"a=\"1\"  b=\"2\" c=\"3\"", {{L"a", L"1"}, {L" b", L"2"}, {L"c", L"3"}}},
        {L"a=\"1\",b=\"2\"", {{L"a", L"1"}}},
        {L"a = \"1\"", {}},
        {L"a=\"unclosed", {}},
        {L"a=\"\" b=\"x\"", {{L"a", L""}, {L"b", L"x"}}},
        {L"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::wstring, std::wstring>> got;
        ForEachAttribute(c.text, [&](const wchar_t* n, const wchar_t* v) { got.emplace_back(n, v); });
        EXPECT_EQ(got, c.expected);
    }
}

} // namespace
