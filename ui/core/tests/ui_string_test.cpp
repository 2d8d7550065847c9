/*
 * Tests CUIString's storage and text operations through its public interface. isInline tells
 * inline storage from heap storage by checking whether GetData points inside the object's own
 * bytes. expectBlockChars compares the heap block's requested size against a character count. The
 * storage tests pin down the 63-character threshold, when a heap block is reused or grown, and
 * copies taken from the string's own buffer. The text tests cover searching, slicing, replacing,
 * formatting, operators and lowercasing, including null, empty and out-of-range arguments.
 */
#include "ui/core/tests/heap_block.h"
#include "ui/core/types/ui_string.h"

#include <gtest/gtest.h>

#include <string>

using SkinUI::CUIString;

namespace
{

// True when the character data lies within the sizeof(CUIString) bytes of the object itself, that
// is, the text is stored inline and not in a separate block.
bool isInline(const CUIString& s)
{
    const auto* begin = reinterpret_cast<const char*>(&s);
    const auto* at = reinterpret_cast<const char*>(s.GetData());
    return at >= begin && at < begin + sizeof(CUIString);
}

std::wstring chars(size_t n, wchar_t c = L'x')
{
    return std::wstring(n, c);
}

void expectBlockChars(const CUIString& s, size_t characters)
{
    // A zero result from requestedBlockBytes skips the comparison.
    const size_t bytes = requestedBlockBytes(s.GetData());
    if (bytes != 0) {
        EXPECT_EQ(bytes, characters * sizeof(wchar_t));
    }
}

} // namespace

TEST(CUIStringStorage, SwitchesBetweenInlineAndHeapAt63Characters)
{
    // 62 characters still fit inline. The appended 'y' makes 63, the first length that moves to
    // the heap.
    CUIString s(chars(62).c_str());
    EXPECT_TRUE(isInline(s));
    s += L'y';
    EXPECT_FALSE(isInline(s));
    EXPECT_EQ(s.GetLength(), 63);
    // A block holds the characters plus the terminator, so 63 characters ask for 64.
    expectBlockChars(s, 64);
    // Assigning a ten-character text brings the data back inside the object.
    s = L"ten chars!";
    EXPECT_TRUE(isInline(s));
    EXPECT_EQ(s, L"ten chars!");

    // Every operation that sizes the text keeps the same threshold.
    CUIString a;
    a.Assign(chars(63).c_str());
    EXPECT_FALSE(isInline(a));
    CUIString b(chars(62).c_str());
    // Appending nothing leaves the length at 62, so the text stays inline.
    b += L"";
    EXPECT_TRUE(isInline(b));
    EXPECT_TRUE(isInline(CUIString()));
}

TEST(CUIStringStorage, ShorterHeapTextReusesTheBlockLongerOneGrowsIt)
{
    // 100 characters take a block of 101.
    CUIString s(chars(100).c_str());
    const wchar_t* block = s.GetData();
    // 70 characters fit in the existing block, so GetData keeps its address and the block stays at
    // 101 characters.
    s = chars(70, L'a').c_str();
    EXPECT_EQ(s.GetData(), block);
    expectBlockChars(s, 101);
    EXPECT_EQ(std::wstring(s.GetData()), chars(70, L'a'));

    s = chars(90, L'b').c_str(); // longer than the current text: sized anew
    expectBlockChars(s, 91);
    // 90 plus 20 gives length 110 and a new block of 111.
    s += chars(20).c_str();
    expectBlockChars(s, 111);
    EXPECT_EQ(s.GetLength(), 110);
}

TEST(CUIStringStorage, SourcesInsideTheStringItselfAreCopiedFirst)
{
    struct Case {
        size_t length;
        int offset;
    };
    // Lengths 20 and 62 keep the text inline, while 100 and 200 put it on the heap. Offset 0
    // copies the whole text, and offset 199 of 200 leaves a single character.
    for (const Case& c : {Case{20, 5}, Case{62, 0}, Case{100, 3}, Case{100, 40}, Case{200, 199}}) {
        std::wstring text;
        for (size_t i = 0; i < c.length; ++i) {
            text += wchar_t(L'a' + i % 26);
        }
        CUIString s(text.c_str());
        // The source points into the buffer being overwritten, so the expected result is the
        // suffix as it stood before the assignment.
        s = s.GetData() + c.offset;
        EXPECT_EQ(std::wstring(s.GetData()), text.substr(c.offset)) << c.length << "/" << c.offset;

        CUIString doubled(text.c_str());
        // Appending the string to itself must read the original text even when the append grows
        // the buffer.
        doubled += doubled;
        EXPECT_EQ(std::wstring(doubled.GetData()), text + text);
        CUIString part(text.c_str());
        part += part.GetData() + c.offset;
        EXPECT_EQ(std::wstring(part.GetData()), text + text.substr(c.offset));

        CUIString same(text.c_str());
        const CUIString& itself = same;
        // Self-assignment through a reference leaves the text unchanged. Assign with length 3 from
        // its own data keeps the first three characters.
        same = itself;
        same.Assign(same.GetData(), 3);
        EXPECT_EQ(std::wstring(same.GetData()), text.substr(0, 3));
    }
}

TEST(CUIStringText, FindLeftMidReverseFind)
{
    const CUIString s(L"abcdef");
    EXPECT_EQ(s.Find(L'c'), 2);
    EXPECT_EQ(s.Find(L'a', 1), -1);
    EXPECT_EQ(s.Find(L'f', 5), 5);
    EXPECT_EQ(s.Find(L'f', 6), -1); // start at the length
    // A negative start finds nothing, and so does a null pattern.
    EXPECT_EQ(s.Find(L'a', -1), -1);
    EXPECT_EQ(s.Find(L"cd"), 2);
    EXPECT_EQ(s.Find(L"", 6), 6); // a text is searched at the length
    EXPECT_EQ(s.Find(L"cd", 3), -1);
    EXPECT_EQ(s.Find(L"cd", 7), -1);
    EXPECT_EQ(s.Find(static_cast<const wchar_t*>(nullptr)), -1);
    EXPECT_EQ(CUIString(L"a.b.c").ReverseFind(L'.'), 3);
    EXPECT_EQ(s.ReverseFind(L'z'), -1);

    EXPECT_EQ(s.Left(3), L"abc");
    // Left and Mid clamp their arguments. A negative count gives an empty text, and a count past
    // the end stops at the end. A start at or past the length, or below zero, also gives an empty
    // text.
    EXPECT_EQ(s.Left(-2), L"");
    EXPECT_EQ(s.Left(99), L"abcdef");
    EXPECT_EQ(s.Mid(2, 100), L"cdef");
    EXPECT_EQ(s.Mid(2, 2), L"cd");
    EXPECT_EQ(s.Mid(2), L"cdef");
    EXPECT_EQ(s.Mid(6, -1), L"");
    EXPECT_EQ(s.Mid(7), L"");
    EXPECT_EQ(s.Mid(-1), L"");
}

TEST(CUIStringText, ReplaceNeverSearchesInsertedText)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* from;
        const wchar_t* to;
        const wchar_t* result;
        int count;
    };
    // Each case lists the text, pattern, replacement, expected text and expected count. The "aaa"
    // and "xxxx" cases show that hits are counted once in the original text and inserted text is
    // never searched again. A null replacement deletes each hit.
    const Case cases[] = {
        {L"one<n>two<n>", L"<n>", L"\r\n", L"one\r\ntwo\r\n", 2},
        {L"aaa", L"a", L"aa", L"aaaaaa", 3},
        {L"abcabc", L"bc", L"", L"aa", 2},
        {L"abc", L"x", L"y", L"abc", 0},
        {L"abc", L"", L"y", L"abc", 0}, // would never end: refused
        {L"abc", nullptr, L"y", L"abc", 0},
        {L"abc", L"b", nullptr, L"ac", 1},
        {L"xxxx", L"xx", L"x", L"xx", 2},
        {L"<n><n>", L"<n>", L"", L"", 2}, // an empty result
    };
    for (const Case& c : cases) {
        CUIString s(c.text);
        EXPECT_EQ(s.Replace(c.from, c.to), c.count) << c.text;
        EXPECT_EQ(s, c.result) << c.text;
    }
    // Each of the 80 hits grows the text by one, so it doubles to 160 characters, well past the
    // inline range.
    CUIString longer(chars(80, L'a').c_str());
    EXPECT_EQ(longer.Replace(L"a", L"bb"), 80);
    EXPECT_EQ(std::wstring(longer.GetData()), chars(160, L'b'));
    // from and to inside the string itself
    CUIString self(L"abab");
    // from is "ab" (the second half) and to is the whole "abab", and both point into the string
    // being rewritten. Each of the two hits becomes "abab", giving 8 characters.
    EXPECT_EQ(self.Replace(self.GetData() + 2, self.GetData()), 2);
    EXPECT_EQ(self, L"abababab");
}

TEST(CUIStringText, ReplaceOverALongTooltip)
{
    // A skin's tooltip with tens of thousands of line breaks: every hit
    // replaced, the text between them kept (a rebuild of the whole string
    // per hit takes minutes here).
    std::wstring text, expected;
    for (int i = 0; i < 40000; ++i) {
        text += L"line " + std::to_wstring(i) + L"<n>";
        expected += L"line " + std::to_wstring(i) + L"\r\n";
    }
    CUIString tooltip(text.c_str());
    // Each hit shortens the text by one character, so the result is 40000 characters shorter than
    // the input.
    EXPECT_EQ(tooltip.Replace(L"<n>", L"\r\n"), 40000);
    EXPECT_TRUE(std::wstring(tooltip.GetData()) == expected);
}

TEST(CUIStringText, FormatCutsAt63Characters)
{
    CUIString s;
    // Format returns the number of characters written: "dest='" is 6, "1,-2,30,400" is 11 and the
    // closing quote is 1, which gives 18.
    EXPECT_EQ(s.Format(L"dest='%d,%d,%d,%d'", 1, -2, 30, 400), 18);
    EXPECT_EQ(s, L"dest='1,-2,30,400'");
    const std::wstring seventy = chars(70, L'q');
#ifdef _WIN32
    const wchar_t* wide = L"%s";
#else
    const wchar_t* wide = L"%ls";
#endif
    // 70 characters exceed the 63-character limit. Format returns a negative value but keeps the
    // first 63, which already sit on the heap.
    EXPECT_LT(s.Format(wide, seventy.c_str()), 0);
    EXPECT_EQ(std::wstring(s.GetData()), chars(63, L'q'));
    EXPECT_FALSE(isInline(s));
    // Exactly 63 characters fit and return 63.
    EXPECT_EQ(s.Format(wide, chars(63, L'r').c_str()), 63);
    EXPECT_EQ(std::wstring(s.GetData()), chars(63, L'r'));
}

TEST(CUIStringText, OperatorsCompareAndLower)
{
    CUIString s(L'x');
    EXPECT_EQ(s, L"x");
    // Appending or adding a null pointer changes nothing, and assigning one empties the string.
    s += static_cast<const wchar_t*>(nullptr);
    s += L"yz";
    EXPECT_EQ(s + nullptr, L"xyz");
    EXPECT_EQ(s + L"!", L"xyz!");
    EXPECT_EQ(s + CUIString(L"?"), L"xyz?");
    s = static_cast<const wchar_t*>(nullptr);
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(CUIString(L"abc", 2), L"ab");
    EXPECT_EQ(CUIString(L"ab", 10), L"ab"); // a length past the terminator stops there
    // Compare is case sensitive and puts "Abc" before "abc". An empty string compares equal to
    // null.
    EXPECT_LT(CUIString(L"Abc").Compare(L"abc"), 0);
    EXPECT_EQ(CUIString(L"").Compare(nullptr), 0);
    EXPECT_TRUE(CUIString(L"abc") != L"abd");
    CUIString mixed(L"MiXeD 12 Z");
    // Only letters change; digits and spaces pass through.
    mixed.MakeLower();
    EXPECT_EQ(mixed, L"mixed 12 z");
    CUIString heap(chars(70).c_str());
    // Empty on heap text brings the data back inside the object and the length to zero.
    heap.Empty();
    EXPECT_TRUE(isInline(heap));
    EXPECT_EQ(heap.GetLength(), 0);
}
