#include <gtest/gtest.h>

#include <string>

#include "foundation/text_format.h"

namespace
{

TEST(TextFormat, NarrowForms)
{
    EXPECT_EQ("a 1 b", FormatCString("a %d %s", 1, "b"));
    EXPECT_EQ("x=0x1f", FormatString(std::string("x=0x%x"), 31));
    EXPECT_EQ("", FormatCString(""));
    EXPECT_EQ("100%", FormatCString("100%%"));
}

// In a wide format %s takes a wide string, as in the Windows printf family
// (mingw's C99 swprintf would read it as narrow).
TEST(TextFormat, WideFormsTakeWideStrings)
{
    EXPECT_EQ(L"path C:\\\u65E5\u5FD7 5", FormatWCString(L"path %s %d", L"C:\\\u65E5\u5FD7", 5));
    EXPECT_EQ(L"w=abc", FormatWString(std::wstring(L"w=%s"), L"abc"));
    EXPECT_EQ(L"narrow via %S: abc", FormatWCString(L"narrow via %%S: %S", "abc"));
}

struct CutCase {
    size_t length;
    size_t expected;
};

// The result is at most 4095 characters: longer output is cut, not dropped.
TEST(TextFormat, OutputIsCutAfter4095Characters)
{
    const CutCase cases[] = {{0, 0}, {4094, 4094}, {4095, 4095}, {4096, 4095}, {5000, 4095}, {20000, 4095}};
    for (const CutCase& c : cases) {
        std::string text(c.length, 'n');
        std::string narrow = FormatCString("%s", text.c_str());
        EXPECT_EQ(std::string(c.expected, 'n'), narrow) << c.length;
        std::wstring wide = FormatWCString(L"%s", std::wstring(c.length, L'w').c_str());
        EXPECT_EQ(std::wstring(c.expected, L'w'), wide) << c.length;
    }
    // A cut in the middle of the format keeps the start.
    std::string head = FormatCString("head %s tail", std::string(5000, 'm').c_str());
    EXPECT_EQ(4095u, head.size());
    EXPECT_EQ("head mmm", head.substr(0, 8));
}

TEST(TextFormat, IntoBuffer)
{
    char small[8];
    va_list none{};
    (void)none;
    auto narrow = [&](const char* f, ...) {
        va_list a;
        va_start(a, f);
        size_t n = FormatIntoBuffer(small, sizeof small, f, a);
        va_end(a);
        return n;
    };
    EXPECT_EQ(7u, narrow("%s", "0123456789"));
    EXPECT_STREQ("0123456", small);
    EXPECT_EQ(2u, narrow("%d", 42));
    EXPECT_STREQ("42", small);
}

} // namespace
