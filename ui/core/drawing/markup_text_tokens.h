// Reading the inline text markup of labels, buttons and texts: tags such as
// <b>, {c #FF0000}, <a target>, <i icon.png 4 2>, their closing forms, the
// escapes <{> <}> {<} {>}, and the arguments of the f, i and c tags. The
// drawing itself (fonts, measuring, lines) is CRenderEngine::DrawHtmlText.
// Portable.
#pragma once

#include <cstdint>
#include <string>

namespace SkinUI
{

struct MarkupTag {
    wchar_t letter = 0; // the tag's letter
    bool closing = false;
    std::wstring args; // the text between the letter and the end of the tag, leading blanks removed
    size_t length = 0; // characters the tag takes, its end character included
};

// A tag or closing tag at text, which begins with '<' or '{'. False when the
// text there is ordinary text (for example "<br>": two letters follow).
bool ReadMarkupTag(const wchar_t* text, MarkupTag& tag);

// The character an escape at text draws ('{', '}', '<' or '>'), or 0 when the
// three characters there are not an escape.
wchar_t ReadMarkupEscape(const wchar_t* text);

// The argument of c: an optional number sign and hexadecimal digits read as a
// signed 32-bit number (80000000 and more read as 7FFFFFFF); answers 0x00RRGGBB.
uint32_t ReadMarkupColor(const std::wstring& args);

// The arguments of f: either a font number, or a face, an optional size (10
// when missing) and the words bold, underline and italic anywhere after it.
struct MarkupFontArgs {
    bool byIndex = false;
    int index = 0;
    std::wstring face;
    int size = 10;
    bool bold = false;
    bool underline = false;
    bool italic = false;
};
MarkupFontArgs ReadMarkupFontArgs(const std::wstring& args);

// The arguments of i when it names an image: "name [frames [index]]", or
// key='value' items file/res and restype when the text holds "file='" or "res='".
struct MarkupImageArgs {
    std::wstring name;
    std::wstring type;
    int frames = 1;
    int index = 0;
};
MarkupImageArgs ReadMarkupImageArgs(const std::wstring& args);

// A run may be broken after character i (0-based) when that character is not
// an ASCII letter (blanks included).
bool IsMarkupBreakAfter(wchar_t c);

// How many characters of a run that does not fit stay on the line, given that
// the first fitted of its count characters fit: at least one at the line's
// start; with wordBreak cut back to the last break opportunity (after a
// character that is not an ASCII letter, or before a blank) when there is one;
// with ellipsis two characters fewer (room for "...").
int CutMarkupRun(const wchar_t* run, int count, int fitted, bool atLineStart, bool wordBreak, bool ellipsis);

} // namespace SkinUI
