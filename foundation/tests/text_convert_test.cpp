/*
 * Tests the text conversions between UTF-16 and code pages in both directions. The table of paired
 * wide and UTF-8 texts drives the string, pointer and new[]-buffer forms alike. Separate tests
 * cover null and empty input, embedded NULs, invalid input, unknown code pages and a GBK round
 * trip.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

#include "foundation/text_convert.h"

namespace
{

const std::string kChineseUtf8 = "\xE4\xB8\xAD\xE6\x96\x87";
const std::wstring kChineseWide = L"\u4E2D\u6587";

struct WideCase {
    std::wstring wide;
    std::string utf8;
};

// Each pair is checked both ways. The last-but-one pair is one character outside the 16-bit range:
// two wchar_t units on Windows and four UTF-8 bytes.
const WideCase kUtf8Cases[] = {
    {L"", ""},
    {L"ascii 123", "ascii 123"},
    {kChineseWide, kChineseUtf8},
    {L"\u00E9t\u00E9", "\xC3\xA9t\xC3\xA9"},
    {L"\U0001F600", "\xF0\x9F\x98\x80"},
    {L"mixed \u4E2D a \u00FC", "mixed \xE4\xB8\xAD a \xC3\xBC"},
};

TEST(TextConvert, WideToUtf8)
{
    for (const WideCase& c : kUtf8Cases) {
        EXPECT_EQ(c.utf8, WStringToString(c.wide, CP_UTF8));
        EXPECT_EQ(c.utf8, WCharToString(c.wide.c_str(), CP_UTF8));
    }
}

TEST(TextConvert, ChineseIsSixUtf8Bytes)
{
    // 65001 is the value of CP_UTF8, passed directly here.
    std::string s = WCharToString(L"\u4E2D\u6587", 65001);
    ASSERT_EQ(6u, s.size());
    const unsigned char expected[] = {0xE4, 0xB8, 0xAD, 0xE6, 0x96, 0x87};
    EXPECT_EQ(0, std::memcmp(expected, s.data(), 6));
}

TEST(TextConvert, Utf8ToWide)
{
    for (const WideCase& c : kUtf8Cases) {
        EXPECT_EQ(c.wide, StringToWString(c.utf8, CP_UTF8));
        EXPECT_EQ(c.wide, CharToWString(c.utf8.c_str(), CP_UTF8));
    }
}

TEST(TextConvert, NullAndEmpty)
{
    // Code page 0 stands for the ANSI code page; a null pointer or an empty text gives an empty
    // result in every form.
    EXPECT_EQ("", WCharToString(nullptr, CP_UTF8));
    EXPECT_EQ(L"", CharToWString(nullptr, CP_UTF8));
    EXPECT_EQ(L"", StringToWString("", CP_UTF8));
    EXPECT_EQ("", WStringToString(L"", 0));
    EXPECT_EQ("", ConvertCodePage("", CP_UTF8, 0));
}

TEST(TextConvert, StopsAtTheFirstNul)
{
    // Conversion reads up to the first NUL, so the "cd" after it is dropped, even though the
    // string's length is 5.
    EXPECT_EQ("ab", WStringToString(std::wstring(L"ab\0cd", 5), CP_UTF8));
    EXPECT_EQ(L"ab", StringToWString(std::string("ab\0cd", 5), CP_UTF8));
}

TEST(TextConvert, InvalidInputIsReplacedNotFailed)
{
    // An invalid byte becomes U+FFFD, and a lone surrogate becomes its three UTF-8 bytes; the
    // characters around it survive.
    EXPECT_EQ(std::wstring(L"a\uFFFDb"), StringToWString("a\xFF"
                                                         "b",
                                                         CP_UTF8));
    EXPECT_EQ("a\xEF\xBF\xBD"
              "b",
              WStringToString(std::wstring{L'a', wchar_t(0xD800), L'b'}, CP_UTF8));
}

TEST(TextConvert, AnUnknownCodePageGivesAnEmptyText)
{
    // The unknown code page makes the converter fail, and the failure shows up as an empty text.
    EXPECT_EQ("", WStringToString(L"abc", 12345));
    EXPECT_EQ(L"", StringToWString("abc", 12345));
}

TEST(TextConvert, ConvertCodePageRoundTrips)
{
    EXPECT_EQ(kChineseUtf8, ConvertCodePage(kChineseUtf8, CP_UTF8, CP_UTF8));
    EXPECT_EQ("plain", ConvertCodePage("plain", CP_UTF8, 0));
    // To UTF-16LE-free code pages and back: GBK (936) holds the Chinese text.
    std::string gbk = ConvertCodePage(kChineseUtf8, CP_UTF8, 936);
    // The test expects these four bytes for the two characters in code page 936, and converting
    // them back must give the UTF-8 again.
    EXPECT_EQ("\xD6\xD0\xCE\xC4", gbk);
    EXPECT_EQ(kChineseUtf8, ConvertCodePage(gbk, 936, CP_UTF8));
}

TEST(TextConvert, Buffers)
{
    for (const WideCase& c : kUtf8Cases) {
        // Each buffer must be released with delete[].
        char* narrow = wideToUtf8Buffer(c.wide.c_str());
        ASSERT_NE(nullptr, narrow);
        EXPECT_EQ(c.utf8, std::string(narrow));
        delete[] narrow;
        wchar_t* wide = utf8ToWideBuffer(c.utf8.c_str());
        ASSERT_NE(nullptr, wide);
        EXPECT_EQ(c.wide, std::wstring(wide));
        delete[] wide;
    }
}

// A failed conversion answers an empty, terminated text, never garbage.
TEST(TextConvert, BuffersOfNullInputAreEmptyAndTerminated)
{
    // Even with null input, the result is an allocated, terminated buffer that the caller still
    // frees with delete[].
    char* narrow = wideToUtf8Buffer(nullptr);
    ASSERT_NE(nullptr, narrow);
    EXPECT_EQ('\0', narrow[0]);
    delete[] narrow;
    wchar_t* wide = utf8ToWideBuffer(nullptr);
    ASSERT_NE(nullptr, wide);
    EXPECT_EQ(L'\0', wide[0]);
    delete[] wide;
}

} // namespace
