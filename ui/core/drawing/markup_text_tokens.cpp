/*
 * Tokenises the skin's inline text markup: tags in angle or brace brackets, escaped bracket
 * characters, and the arguments of colour, font and image tags. It also sets where a run of text
 * may be cut at a line's end. Each reader looks at one token at the caller's position and reports
 * its length or fields.
 */
#include "ui/core/drawing/markup_text_tokens.h"

#include <cwctype>

#include "ui/core/drawing/image_description.h"
#include "ui/core/skin/skin_number_text.h"

namespace SkinUI
{

namespace
{

bool isTagEnd(wchar_t c)
{
    // Either end character closes either kind of tag, so "<b}" is accepted.
    return c == L'>' || c == L'}';
}

bool isAsciiLetter(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

bool isDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

size_t skipBlanks(const std::wstring& s, size_t i)
{
    while (i < s.size() && s[i] == L' ')
        ++i;
    return i;
}

size_t wordEnd(const std::wstring& s, size_t i)
{
    while (i < s.size() && s[i] != L' ' && !isTagEnd(s[i]))
        ++i;
    return i;
}

} // namespace

bool ReadMarkupTag(const wchar_t* text, MarkupTag& tag)
{
    if (text[0] != L'<' && text[0] != L'{')
        return false;
    const wchar_t* p = text + 1;
    // A closing tag takes any ASCII letter and keeps only the first, so "</bold>" reads as letter
    // b with args "old".
    if (p[0] == L'/' && isAsciiLetter(p[1])) {
        tag.closing = true;
        tag.letter = p[1];
        p += 2;
    } else if (p[0] >= L'a' && p[0] <= L'z' && (p[1] == L' ' || isTagEnd(p[1]))) {
        tag.closing = false;
        tag.letter = p[0];
        p += 1;
    } else {
        return false;
    }
    while (*p == L' ')
        ++p;
    const wchar_t* argsStart = p;
    // Without an end character the tag runs to the terminator. "<c #FF0000>" gives letter c, args
    // "#FF0000" and length 11.
    while (*p != 0 && !isTagEnd(*p))
        ++p;
    tag.args.assign(argsStart, p);
    if (*p != 0)
        ++p; // the end character belongs to the tag
    tag.length = static_cast<size_t>(p - text);
    return true;
}

wchar_t ReadMarkupEscape(const wchar_t* text)
{
    // The middle character first: the third is only read when the second is not the terminator.
    if (text[0] == L'<' && (text[1] == L'{' || text[1] == L'}') && text[2] == L'>')
        return text[1];
    if (text[0] == L'{' && (text[1] == L'<' || text[1] == L'>') && text[2] == L'}')
        return text[1];
    return 0;
}

uint32_t ReadMarkupColor(const std::wstring& args)
{
    const wchar_t* p = args.c_str();
    if (*p == L'#')
        ++p;
    return static_cast<uint32_t>(ReadSkinSignedHex(p)) & 0x00FFFFFFu;
}

MarkupFontArgs ReadMarkupFontArgs(const std::wstring& args)
{
    MarkupFontArgs font;
    size_t i = skipBlanks(args, 0);
    // A leading digit selects a font by index, and the rest of the text is ignored.
    if (i < args.size() && isDigit(args[i])) {
        font.byIndex = true;
        font.index = ReadSkinDecimal(args.c_str() + i);
        return font;
    }
    const size_t faceEnd = wordEnd(args, i);
    font.face = args.substr(i, faceEnd - i);
    i = skipBlanks(args, faceEnd);
    if (i < args.size() && isDigit(args[i])) {
        const wchar_t* end = nullptr;
        font.size = ReadSkinDecimal(args.c_str() + i, &end);
        i = static_cast<size_t>(end - args.c_str());
    }
    // Style words are matched as substrings of the lowercased rest, in any order. "Arial 12 Bold
    // Italic" gives face Arial, size 12, bold and italic.
    std::wstring rest = args.substr(i);
    for (wchar_t& c : rest)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    font.bold = rest.find(L"bold") != std::wstring::npos;
    font.underline = rest.find(L"underline") != std::wstring::npos;
    font.italic = rest.find(L"italic") != std::wstring::npos;
    return font;
}

MarkupImageArgs ReadMarkupImageArgs(const std::wstring& args)
{
    MarkupImageArgs image;
    // In the item form the last file or res names the image. This branch returns before the clamp
    // below, so frames and index keep their defaults.
    if (args.find(L"file='") != std::wstring::npos || args.find(L"res='") != std::wstring::npos) {
        const wchar_t* p = args.c_str();
        std::wstring key, value;
        while (ReadImageDescriptionItem(p, key, value)) {
            if (key == L"file" || key == L"res")
                image.name = value;
            else if (key == L"restype")
                image.type = value;
        }
        return image;
    }
    size_t i = skipBlanks(args, 0);
    const size_t nameEnd = wordEnd(args, i);
    image.name = args.substr(i, nameEnd - i);
    i = skipBlanks(args, nameEnd);
    if (i < args.size() && isDigit(args[i])) {
        const wchar_t* end = nullptr;
        image.frames = ReadSkinDecimal(args.c_str() + i, &end);
        i = skipBlanks(args, static_cast<size_t>(end - args.c_str()));
        if (i < args.size() && isDigit(args[i]))
            image.index = ReadSkinDecimal(args.c_str() + i);
    }
    if (image.frames < 1)
        image.frames = 1;
    // In the positional form "name frames index", an index outside 0..frames-1 falls back to 0.
    // "btn.png 4 5" gives frame 0.
    if (image.index < 0 || image.index >= image.frames)
        image.index = 0;
    return image;
}

bool IsMarkupBreakAfter(wchar_t c)
{
    // Any character that is not an ASCII letter allows a break after it. That includes digits,
    // punctuation, accented letters and CJK characters.
    return !isAsciiLetter(c);
}

int CutMarkupRun(const wchar_t* run, int count, int fitted, bool atLineStart, bool wordBreak, bool ellipsis)
{
    int fit = fitted;
    if (fit == 0 && atLineStart)
        fit = 1; // every line takes at least one character
    if (wordBreak) {
        // A break may also come right before a blank, so a word that fits is
        // not sent to the next line for the blank behind it.
        for (int k = fit; k > 0; --k) {
            // For "hello world" with 8 fitting, k 8 and 7 fail and k 6 passes after the blank,
            // giving "hello ". With 5 fitting, k 5 passes on the blank at run[5]. When no k
            // passes, a long word is cut where it stopped fitting.
            if ((k < count && run[k] == L' ') || IsMarkupBreakAfter(run[k - 1])) {
                fit = k;
                break;
            }
        }
    }
    // This runs after the word-break search and never goes below 0, so even a line start may end
    // up taking no characters.
    if (ellipsis)
        fit = fit >= 2 ? fit - 2 : 0;
    return fit;
}

} // namespace SkinUI
