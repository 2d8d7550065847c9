/*
 * Checks the debugger output functions through DebugCapture. Formatted narrow and wide texts must
 * arrive unchanged and in call order. Texts longer than each function's limit must be cut to a
 * fixed length rather than lost. Percent signs that come in as arguments or as raw text must be
 * written literally.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "debug_capture.h"
#include "foundation/debug_output.h"

namespace
{

TEST(DebugOutput, PrintsFormattedTextAsItIs)
{
    DebugCapture capture;
    DebugPrint("a %d %s", 1, "b");
    DebugPrintW(L"w %d %s", 2, L"wide");
    auto texts = capture.texts();
    // Asserting the count first stops the indexing below from running past the end.
    ASSERT_EQ(2u, texts.size());
    EXPECT_EQ(L"a 1 b", texts[0]);
    EXPECT_EQ(L"w 2 wide", texts[1]);
}

// DebugPrintW of a 5000-character text writes its first 4095 characters.
TEST(DebugOutput, LongTextIsCutNotDropped)
{
    DebugCapture capture;
    std::wstring wide(5000, L'x');
    DebugPrintW(L"%s", wide.c_str());
    std::string narrow(5000, 'y');
    DebugPrint("%s", narrow.c_str());
    auto texts = capture.texts();
    ASSERT_EQ(2u, texts.size());
    // The 5000-character argument is formatted and then cut, so the first 4095 characters survive
    // for both the wide and the narrow call.
    EXPECT_EQ(std::wstring(4095, L'x'), texts[0]);
    EXPECT_EQ(std::wstring(4095, L'y'), texts[1]);
}

TEST(DebugOutput, LogToDebuggerCutsAt1023)
{
    DebugCapture capture;
    // LogToDebugger takes a va_list, so each lambda is a C variadic function that builds one from
    // its own arguments and ends it after the call.
    auto narrow = [](const char* f, ...) {
        va_list a;
        va_start(a, f);
        LogToDebugger(f, a);
        va_end(a);
    };
    auto wide = [](const wchar_t* f, ...) {
        va_list a;
        va_start(a, f);
        LogToDebuggerW(f, a);
        va_end(a);
    };
    narrow("%s", std::string(3000, 'n').c_str());
    wide(L"%s", std::wstring(3000, L'w').c_str());
    auto texts = capture.texts();
    ASSERT_EQ(2u, texts.size());
    // 3000 characters come out as 1023 through the va_list functions, a lower limit than
    // DebugPrint's 4095.
    EXPECT_EQ(std::wstring(1023, L'n'), texts[0]);
    EXPECT_EQ(std::wstring(1023, L'w'), texts[1]);
}

// A text with "%" in it (an install path) passed as an argument is harmless.
TEST(DebugOutput, PercentSignsInArgumentsStay)
{
    DebugCapture capture;
    // The conversion specifiers inside the path have no matching arguments, so the path must be
    // treated as data; the expectations check it comes back character for character.
    const wchar_t* path = L"C:\\100%s %n %d\\logs";
    DebugPrintW(L"failed: %s", path);
    DebugOutputW(path);
    // DebugOutput takes no arguments, so its text is also expected unformatted.
    DebugOutput("raw %s %n");
    auto texts = capture.texts();
    ASSERT_EQ(3u, texts.size());
    EXPECT_EQ(std::wstring(L"failed: ") + path, texts[0]);
    EXPECT_EQ(path, texts[1]);
    EXPECT_EQ(L"raw %s %n", texts[2]);
}

} // namespace
