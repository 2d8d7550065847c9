/*
 * Checks the rich-text token readers one function at a time: tag recognition, bracket escapes,
 * colour arguments, font and image arguments, line-break opportunities and how many characters of
 * an overflowing run stay on the line. Each reader gets a literal wide string, and its answer is
 * compared with a table of cases or with single expectations. Nothing is drawn, so the tests need
 * no window or device context.
 */
#include <gtest/gtest.h>

#include <cwchar>

#include "ui/core/drawing/markup_text_tokens.h"

using namespace SkinUI;

namespace
{

TEST(MarkupTokens, TagsClosingTagsAndOrdinaryText)
{
    // length is the number of characters the tag spans, delimiters included. For example, "<a
    // page one}" gives 1 + 1 + 2 blanks + 8 + 1 = 13, args loses its leading blanks, and a tag may
    // open with one bracket kind and close with the other.
    struct Case {
        const wchar_t* text;
        bool isTag;
        wchar_t letter;
        bool closing;
        const wchar_t* args;
        size_t length;
    } cases[] = {
        {L"<b>bold", true, L'b', false, L"", 3},
        {L"{b}bold", true, L'b', false, L"", 3},
        {L"<c #FF0000>red", true, L'c', false, L"#FF0000", 11},
        {L"<a  page one}x", true, L'a', false, L"page one", 13},
        {L"</b> n", true, L'b', true, L"", 4},
        {L"{/a}", true, L'a', true, L"", 4},
        {L"<x 1", true, L'x', false, L"1", 4}, // no end: the tag runs to the end of the text
        {L"<br>", false, 0, false, L"", 0},
        {L"<B>", false, 0, false, L"", 0},
        {L"< b>", false, 0, false, L"", 0},
        {L"</>", false, 0, false, L"", 0},
        {L"<", false, 0, false, L"", 0},
    };
    // ASSERT ends the loop at the first wrong recognition; the other fields are checked only for
    // texts that are tags.
    for (const Case& c : cases) {
        MarkupTag tag;
        ASSERT_EQ(ReadMarkupTag(c.text, tag), c.isTag) << c.text;
        if (!c.isTag)
            continue;
        EXPECT_EQ(tag.letter, c.letter) << c.text;
        EXPECT_EQ(tag.closing, c.closing) << c.text;
        EXPECT_EQ(tag.args, c.args) << c.text;
        EXPECT_EQ(tag.length, c.length) << c.text;
    }
}

TEST(MarkupTokens, Escapes)
{
    // An escape is three characters: an opening bracket, a bracket character, and the closer. The
    // middle character is the answer.
    EXPECT_EQ(ReadMarkupEscape(L"<{>"), L'{');
    EXPECT_EQ(ReadMarkupEscape(L"<}>"), L'}');
    EXPECT_EQ(ReadMarkupEscape(L"{<}b"), L'<');
    EXPECT_EQ(ReadMarkupEscape(L"{>}"), L'>');
    // The middle "b" is not a bracket character, so this is a tag, not an escape, and the answer
    // is 0.
    EXPECT_EQ(ReadMarkupEscape(L"<b>"), 0);
    EXPECT_EQ(ReadMarkupEscape(L"{<"), 0);
    EXPECT_EQ(ReadMarkupEscape(L"<"), 0); // nothing read past the terminator
}

TEST(MarkupTokens, Colours)
{
    // The leading '#' is optional. Only the low 24 bits are kept, which turns the 0x7FFFFFFF of
    // the next case into 0xFFFFFF.
    EXPECT_EQ(ReadMarkupColor(L"#FF0000"), 0xFF0000u);
    EXPECT_EQ(ReadMarkupColor(L"00ff00"), 0x00FF00u);
    EXPECT_EQ(ReadMarkupColor(L"#FFFF0000"), 0xFFFFFFu); // reads as 7FFFFFFF: white
    EXPECT_EQ(ReadMarkupColor(L""), 0u);
}

TEST(MarkupTokens, FontArguments)
{
    // A lone number selects a font by index. Otherwise the first word is the face, an optional
    // number is the size, and style words match whatever their case.
    MarkupFontArgs byIndex = ReadMarkupFontArgs(L"3");
    EXPECT_TRUE(byIndex.byIndex);
    EXPECT_EQ(byIndex.index, 3);

    MarkupFontArgs face = ReadMarkupFontArgs(L"Tahoma 14 Bold italic");
    EXPECT_FALSE(face.byIndex);
    EXPECT_EQ(face.face, L"Tahoma");
    EXPECT_EQ(face.size, 14);
    EXPECT_TRUE(face.bold);
    EXPECT_TRUE(face.italic);
    EXPECT_FALSE(face.underline);

    MarkupFontArgs plain = ReadMarkupFontArgs(L"Arial underline");
    EXPECT_EQ(plain.face, L"Arial");
    // With no size given, the size falls back to 10.
    EXPECT_EQ(plain.size, 10);
    EXPECT_TRUE(plain.underline);
}

TEST(MarkupTokens, ImageArguments)
{
    // The positional form is name, frame count and frame index.
    MarkupImageArgs framed = ReadMarkupImageArgs(L"icon.png 4 2");
    EXPECT_EQ(framed.name, L"icon.png");
    EXPECT_EQ(framed.frames, 4);
    EXPECT_EQ(framed.index, 2);

    // Index 9 is not below the 4 frames, so it resets to 0; likewise 0 frames becomes 1 in the
    // next case.
    MarkupImageArgs outside = ReadMarkupImageArgs(L"icon.png 4 9");
    EXPECT_EQ(outside.index, 0);
    MarkupImageArgs none = ReadMarkupImageArgs(L"icon.png 0");
    EXPECT_EQ(none.frames, 1);

    // The keyed form takes single-quoted res and restype values; frames still defaults to 1.
    MarkupImageArgs items = ReadMarkupImageArgs(L"res='101' restype='PNG'");
    EXPECT_EQ(items.name, L"101");
    EXPECT_EQ(items.type, L"PNG");
    EXPECT_EQ(items.frames, 1);
}

TEST(MarkupTokens, BreakOpportunities)
{
    // Letters allow no break after them, while blanks, hyphens, digits and ideographs do.
    EXPECT_FALSE(IsMarkupBreakAfter(L'a'));
    EXPECT_FALSE(IsMarkupBreakAfter(L'Z'));
    EXPECT_TRUE(IsMarkupBreakAfter(L' '));
    EXPECT_TRUE(IsMarkupBreakAfter(L'-'));
    EXPECT_TRUE(IsMarkupBreakAfter(L'3'));
    EXPECT_TRUE(IsMarkupBreakAfter(L'\x4E2D'));
}

TEST(MarkupTokens, CuttingARunThatDoesNotFit)
{
    // fitted is how many characters fit. atLineStart forces at least one character, wordBreak
    // walks back to the last break opportunity, and ellipsis gives up two characters, never going
    // below 0.
    struct Case {
        const wchar_t* run;
        int fitted;
        bool atLineStart, wordBreak, ellipsis;
        int kept;
    } cases[] = {
        {L"abcdef", 3, false, false, false, 3},
        {L"abcdef", 0, false, false, false, 0},            // the whole run goes to the next line
        {L"abcdef", 0, true, false, false, 1},             // a line takes at least one character
        {L"aaa bbb ccc", 7, false, true, false, 7},        // "aaa bbb" fits: break before the blank
        {L"aaa bbb ccc", 6, false, true, false, 4},        // "aaa bb": back to "aaa "
        {L"abcdef", 4, false, true, false, 4},             // no break opportunity: cut in the word
        {L"ab-cdef", 5, false, true, false, 3},            // after the hyphen
        {L"\x4E2D\x6587\x6D4B", 2, false, true, false, 2}, // ideographs break anywhere
        {L"abcdefghij", 5, false, false, true, 3},         // two more for the ellipsis
        {L"abcdefghij", 1, false, false, true, 0},
        {L"abcdefghij", 0, true, false, true, 0},
    };
    // Each run is a literal without embedded terminators, so wcslen gives its full count.
    for (const Case& c : cases) {
        const int count = static_cast<int>(wcslen(c.run));
        EXPECT_EQ(CutMarkupRun(c.run, count, c.fitted, c.atLineStart, c.wordBreak, c.ellipsis), c.kept)
            << c.fitted << " of " << count;
    }
}

} // namespace
