// Markup text: runs of text between short tags (bold, italic, underline, fonts,
// colours, links, images, selection, paragraphs, spacing), laid out line by
// line in a rectangle with GDI. Each line is walked twice: once to measure it
// (its height, its links) and once to draw it with the text on the line's
// bottom. With DT_CALCRECT only the measuring walk runs. Positions stay
// within the text coordinate range (skin_ranges.h), so no sum of them and of
// the tags' numbers can overflow.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/core/drawing/gdi_handles.h"
#include "ui/core/drawing/gdiplus_objects.h"
#include "ui/core/drawing/markup_text_tokens.h"
#include "ui/core/drawing/render_engine.h"
#include "ui/core/paint_manager/paint_manager.h"
#include "ui/core/skin/skin_number_text.h"
#include "ui/core/types/skin_ranges.h"

namespace SkinUI
{

namespace
{

// Metrics are read once per font, the first time it is used. A tmHeight of 0 marks them as not yet
// read.
void ensureMetrics(HDC dc, CFontInfo* font)
{
    if (font->metrics.tmHeight != 0)
        return;
    SelectedObject keep(dc, font->font);
    GetTextMetricsW(dc, &font->metrics);
}

// A font's line height is its cell height plus the external leading GDI gives for the space
// between lines.
int fontLineHeight(const CFontInfo* font)
{
    return font->metrics.tmHeight + font->metrics.tmExternalLeading;
}

// The number of a p, x or y tag (0 when missing), within the markup range.
int markupNumber(const std::wstring& args)
{
    return ClampMarkupNumber(ReadSkinDecimal(args.c_str()));
}

// What a line's second walk must start from again.
struct MarkupState {
    // p is the reading position in the text. fonts, colors and spacings are stacks whose tops are
    // the current font, colour and paragraph spacing; an empty stack means the default.
    const wchar_t* p = nullptr;
    std::vector<CFontInfo*> fonts;
    std::vector<DWORD> colors;
    std::vector<int> spacings;
    // selected, raw and inLink hold tag states that can last across lines. linkText is the open
    // link's target, reused when the link goes on to the next line.
    bool selected = false;
    bool raw = false;
    bool inLink = false;
    std::wstring linkText;
};

// Holds the layout of one DrawHtmlText call: the rectangle, flags and link arrays it was given,
// the running position and line, and the MarkupState that walks the text.
class MarkupPainter
{
public:
    MarkupPainter(HDC dc, CPaintManagerUI* manager, const RECT& rc, DWORD color, RECT* links, CUIString* linkTexts,
                  int linkCapacity, UINT style)
        : dc(dc), manager(manager), rc(rc), color(color), links(links), linkTexts(linkTexts),
          linkCapacity(links != nullptr && linkTexts != nullptr ? linkCapacity : 0), style(style),
          calc((style & DT_CALCRECT) != 0), singleLine((style & DT_SINGLELINE) != 0)
    {
        defaultFont = manager->GetDefaultFontInfo();
        ensureMetrics(dc, defaultFont);
    }

    // The hovered link is the first one whose rectangle from the previous paint holds the mouse.
    // Its target text is later compared with each <a> target to choose the hover colour.
    void findHover(const RECT* previousLinks, const CUIString* previousTexts, int count)
    {
        const POINT mouse = manager->GetMousePos();
        for (int i = 0; i < count; ++i) {
            if (PtInRect(&previousLinks[i], mouse)) {
                hoverText = previousTexts[i].GetData();
                return;
            }
        }
    }

    void paint(const wchar_t* text)
    {
        state.p = text;
        y = rc.top;
        maxX = rc.left;
        while (*state.p != 0) {
            // When only measuring, lines go on past rc.bottom so that the full height is found.
            if (!calc && y >= rc.bottom)
                break;
            // The whole state is copied, font and colour stacks included, so the drawing walk
            // starts from exactly the tags the measuring walk started from.
            const MarkupState lineStart = state;
            const int lineTop = y;
            // A line is at least as tall as the current font plus the paragraph spacing. Tags and
            // images may raise this while measuring.
            lineHeight = spacing() + fontLineHeight(font());
            walkLine(lineTop, false);
            const int height = lineHeight;
            finishLinks(lineTop + height);
            if (!calc) {
                const wchar_t* lineEnd = state.p;
                state = lineStart;
                // The saved font and colour are put back on the DC, because the measuring walk
                // left the line's last ones selected.
                selectFont();
                SetTextColor(dc, ToColorRef(currentColor()));
                SetBkMode(dc, state.selected ? OPAQUE : TRANSPARENT);
                walkLine(lineTop, true);
                state.p = lineEnd; // the drawing walk makes the same decisions; never trust it to loop
            }
            y = TextCoordinate(int64_t{lineTop} + height);
            if (state.p == lineStart.p && *state.p != 0)
                ++state.p; // a line that takes nothing would come back forever
            // With DT_SINGLELINE only the first line is laid out.
            if (singleLine)
                break;
        }
    }

    int linksLaidOut() const { return linkIndex; }
    // For DT_CALCRECT, the height also covers images whose bottom reaches below the last line.
    int bottom() const { return std::max(y, imageBottom); }
    int right() const { return maxX; }

private:
    CFontInfo* font() const { return state.fonts.empty() ? defaultFont : state.fonts.back(); }
    DWORD currentColor() const { return state.colors.empty() ? color : state.colors.back(); }
    int spacing() const { return state.spacings.empty() ? 0 : state.spacings.back(); }
    // x at rc.left means nothing has yet moved the pen on this line.
    bool atLineStart() const { return x == rc.left; }
    void moveX(int64_t dx) { x = TextCoordinate(x + dx); }

    void selectFont()
    {
        ensureMetrics(dc, font());
        SelectObject(dc, font()->font);
    }

    // Only the measuring walk may raise the line height. The drawing walk reuses the measured
    // height, so its runs land on the same bottom edge.
    void growLine(int height)
    {
        if (!drawing)
            lineHeight = std::max(lineHeight, height);
    }

    void pushFont(CFontInfo* f)
    {
        state.fonts.push_back(f);
        selectFont();
        growLine(spacing() + fontLineHeight(font()));
    }

    void popFont()
    {
        // A closing tag pops the top font, whichever tag pushed it. With an empty stack the
        // default font stays.
        const CFontInfo* before = font();
        if (!state.fonts.empty())
            state.fonts.pop_back();
        selectFont();
        growLine(spacing() + fontLineHeight(font()));
        // On leaving italic text, x shifts by half of the italic font's C width for a space,
        // measured with that font selected, to allow for its overhang.
        if (before->italic && !font()->italic) {
            ABC abc = {};
            SelectedObject keep(dc, before->font);
            GetCharABCWidthsW(dc, L' ', L' ', &abc);
            moveX(static_cast<int>(abc.abcC) / 2);
        }
    }

    void pushColor(DWORD c)
    {
        state.colors.push_back(c);
        SetTextColor(dc, ToColorRef(c));
    }

    void popColor()
    {
        if (!state.colors.empty())
            state.colors.pop_back();
        SetTextColor(dc, ToColorRef(currentColor()));
    }

    // The current font with one style more, found or added once.
    CFontInfo* styledFont(bool bold, bool underline, bool italic)
    {
        const CFontInfo* f = font();
        // Face and size are kept from the current font; only the style flags change. FindFont is
        // tried before AddFont, so repeated tags reuse one font.
        HFONT handle = manager->FindFont(f->faceName, f->size, bold, underline, italic);
        if (handle == nullptr)
            handle = manager->AddFont(f->faceName, f->size, bold, underline, italic);
        if (handle == nullptr)
            return nullptr;
        CFontInfo* info = manager->GetFontInfo(handle);
        ensureMetrics(dc, info);
        return info;
    }

    void pushStyled(bool has, bool bold, bool underline, bool italic)
    {
        // has is the style the current font already has; in that case nothing is pushed, as with
        // <b> inside bold text.
        if (has)
            return;
        if (CFontInfo* f = styledFont(bold, underline, italic))
            pushFont(f);
    }

    // A tag; false when the line must end before it (the tag is read again on the next line).
    bool handleTag(const MarkupTag& tag, bool& lineBreak)
    {
        // f is read before any push, so b, u, i and a each add one style to the font in effect
        // when the tag opens.
        const CFontInfo* f = font();
        if (tag.closing) {
            switch (tag.letter) {
            case L'b':
            case L'i':
            case L'u':
            case L'f': popFont(); break;
            case L'c': popColor(); break;
            case L'a':
                // Closing a link ends its rectangle, then pops the colour and the underlined font
                // that its opening pushed.
                endLink();
                popColor();
                popFont();
                break;
            case L'p':
                if (!state.spacings.empty())
                    state.spacings.pop_back();
                // </p> ends the line unless nothing is on it yet.
                lineBreak = !atLineStart();
                break;
            case L's': toggleSelected(); break;
            case L'r': state.raw = false; break;
            default: break;
            }
            return true;
        }
        switch (tag.letter) {
        case L'b': pushStyled(f->bold, true, f->underline, f->italic); break;
        case L'u': pushStyled(f->underline, f->bold, true, f->italic); break;
        case L'i':
            // <i> with no arguments means italic. With arguments it places an inline image, which
            // can end the line when it does not fit.
            if (tag.args.empty())
                pushStyled(f->italic, f->bold, f->underline, true);
            else
                return placeImage(tag.args, lineBreak);
            break;
        case L'f': {
            const MarkupFontArgs args = ReadMarkupFontArgs(tag.args);
            CFontInfo* info = nullptr;
            // A numbered font comes from the manager's font list. A named font is found or added
            // with the given face, size and styles. If neither yields a font, nothing is pushed.
            if (args.byIndex) {
                info = manager->GetFontInfo(args.index);
            } else {
                HFONT handle = manager->FindFont(args.face.c_str(), args.size, args.bold, args.underline, args.italic);
                if (handle == nullptr)
                    handle = manager->AddFont(args.face.c_str(), args.size, args.bold, args.underline, args.italic);
                info = handle != nullptr ? manager->GetFontInfo(handle) : nullptr;
            }
            if (info != nullptr)
                pushFont(info);
            break;
        }
        case L'c': pushColor(ReadMarkupColor(tag.args)); break;
        case L'a':
            startLink(tag.args);
            // The link takes the hover colour when its target equals the text findHover found
            // under the mouse, and the normal link colour otherwise; it is also underlined.
            pushColor(!hoverText.empty() && hoverText == tag.args ? manager->GetLinkHoverFontColor()
                                                                  : manager->GetLinkFontColor());
            pushStyled(f->underline, f->bold, true, f->italic);
            break;
        case L'p':
            // A p tag in mid-line ends the line without being consumed. It is read again at the
            // start of the next line, where atLineStart holds.
            if (!atLineStart()) {
                lineBreak = true;
                return false;
            }
            // The spacing is pushed before the line grows, so this line already counts it.
            state.spacings.push_back(markupNumber(tag.args));
            growLine(spacing() + fontLineHeight(font()));
            break;
        // <n> breaks the line except in single-line text.
        case L'n': lineBreak = !singleLine; break;
        case L's': toggleSelected(); break;
        case L'x': moveX(markupNumber(tag.args)); break;
        case L'y':
            // While measuring, y sets the line height outright, even below the font's height;
            // later fonts and images can raise it again.
            if (!drawing)
                lineHeight = markupNumber(tag.args);
            break;
        case L'r': state.raw = true; break;
        default: break;
        }
        return true;
    }

    void toggleSelected()
    {
        state.selected = !state.selected;
        if (drawing)
            SetBkMode(dc, state.selected ? OPAQUE : TRANSPARENT);
    }

    bool placeImage(const std::wstring& text, bool& lineBreak)
    {
        const MarkupImageArgs args = ReadMarkupImageArgs(text);
        const CImageInfo* image =
            manager->GetOrAddImage(args.name.c_str(), args.type.empty() ? nullptr : args.type.c_str(), 0);
        if (image == nullptr)
            return true; // skipped, no line break
        // An image with several frames is a horizontal strip. For example, a 64-pixel-wide image
        // with 4 frames gives w = 16, and index 2 reads source x 32 to 48.
        const int w = args.frames > 1 ? image->width / args.frames : image->width;
        const int h = image->height;
        // An image that does not fit moves to the next line, unless the line is empty or the text
        // is single-line; in those cases it is placed anyway.
        if (!(x + w <= rc.right || atLineStart() || singleLine)) {
            lineBreak = true;
            return false;
        }
        if (drawing) {
            // The image sits on the line's bottom. When shorter than the line, it is raised by
            // half the spare height: h 10 in a 20-pixel line at lineTop 0 gives dest 5 to 15.
            RECT dest = {x, lineTop + lineHeight - h, x + w, lineTop + lineHeight};
            if (h < lineHeight) {
                dest.bottom = lineTop + lineHeight - (lineHeight - h) / 2;
                dest.top = dest.bottom - h;
            }
            const RECT source = {args.index * w, 0, (args.index + 1) * w, h};
            const RECT noCorners = {0, 0, 0, 0};
            // Drawn with no nine-grid corners and clipped to the text rectangle.
            CRenderEngine::DrawImage(dc, image->bitmap, dest, rc, source, noCorners, image->hasAlpha);
        } else {
            // Measuring records the image's bottom, so the DT_CALCRECT result covers images taller
            // than their line.
            imageBottom = std::max(imageBottom, lineTop + h);
        }
        growLine(h);
        moveX(w);
        maxX = std::max(maxX, x);
        return true;
    }

    void startLink(const std::wstring& target)
    {
        state.inLink = true;
        state.linkText = target;
        linkStart = POINT{x, lineTop};
        // During measuring, the target text goes into the slot of the link about to be made. The
        // rectangle itself is stored later by endLink or finishLinks.
        if (!drawing && linkIndex < linkCapacity)
            linkTexts[linkIndex] = target.c_str();
    }

    void endLink()
    {
        if (!state.inLink)
            return;
        state.inLink = false;
        if (drawing || linkIndex >= linkCapacity)
            return;
        // The rectangle runs from where the link started to the current x and is one font line
        // high. finishLinks then extends its bottom to the line's bottom.
        links[linkIndex++] = RECT{linkStart.x, linkStart.y, x, lineTop + fontLineHeight(font())};
    }

    // A link still open at the end of a measured line ends there and goes on,
    // under the same text, at the start of the next; every link of the line
    // then reaches down to the line's bottom.
    void finishLinks(int lineBottom)
    {
        // Example: a link that wraps over two lines gives two entries with the same text. The
        // second entry's text is set here, and its rectangle comes from the next line's walk.
        if (state.inLink && linkIndex < linkCapacity) {
            links[linkIndex] = RECT{linkStart.x, linkStart.y, std::min<LONG>(x, rc.right), lineBottom};
            ++linkIndex;
            // The text slot is filled only when there is room for another entry after it.
            if (linkIndex < linkCapacity)
                linkTexts[linkIndex] = state.linkText.c_str();
        }
        for (int i = firstLinkOfLine; i < linkIndex; ++i)
            links[i].bottom = lineBottom;
        firstLinkOfLine = linkIndex;
        linkStart = POINT{rc.left, lineBottom};
    }

    // Draws (or measures) a run; false when the line ends after it.
    bool placeRun(const wchar_t* run, int count)
    {
        const TEXTMETRICW& tm = font()->metrics;
        int fit = count;
        bool overflow = false;
        // A quick test comes first: if count characters of the widest width still end before
        // rc.right, the run fits and GDI is not asked to measure it. The product is computed in
        // long long.
        if (x + static_cast<long long>(count) * tm.tmMaxCharWidth >= rc.right) {
            int fitted = 0;
            SIZE ignored;
            // fitted receives how many leading characters fit in the remaining width, with the
            // width held at 0 when x is already past rc.right.
            GetTextExtentExPointW(dc, run, count, std::max<int>(rc.right - x, 0), &fitted, nullptr, &ignored);
            if (fitted < count) {
                overflow = true;
                // overflow ends the line after this run even when fit is cut to 0. The characters
                // not taken start the next line.
                fit = CutMarkupRun(run, count, fitted, atLineStart(), (style & DT_WORDBREAK) != 0,
                                   (style & DT_END_ELLIPSIS) != 0);
            }
        }
        const bool ellipsis = overflow && (style & DT_END_ELLIPSIS) != 0;
        SIZE size = {0, 0};
        if (fit > 0)
            GetTextExtentPoint32W(dc, run, fit, &size);
        if (drawing) {
            int runX = x;
            // Alignment applies per run only in multi-line text, shifting the run by half (centre)
            // or all (right) of the room its width leaves. In rc 0..100 at x 0, a 40-wide run goes
            // to 30 centred or to 60 right-aligned.
            if (!singleLine && (style & DT_CENTER) != 0)
                runX = (rc.right - size.cx - rc.left) / 2 + x;
            else if (!singleLine && (style & DT_RIGHT) != 0)
                runX = rc.right + x - size.cx - rc.left;
            // Each run is placed so that its font's line height ends on the line's bottom, so runs
            // of different sizes share that bottom.
            const int runY = lineTop + lineHeight - fontLineHeight(font());
            if (fit > 0)
                TextOutW(dc, runX, runY, run, fit);
            if (ellipsis)
                TextOutW(dc, runX + size.cx, runY, L"...", 3);
        }
        moveX(size.cx);
        maxX = std::max(maxX, x);
        // consumed tells the caller how far to advance p. It is less than count when the run was
        // cut.
        consumed = fit;
        // After an ellipsis, x is set to rc.right so that walkLine ends the line there.
        if (ellipsis)
            x = rc.right;
        return !overflow;
    }

    // Walks the tokens of one line from state.p, measuring or drawing.
    void walkLine(int top, bool draw)
    {
        drawing = draw;
        lineTop = top;
        x = rc.left;
        // Each walk resets x to the left edge. The measuring walk also marks where this line's
        // links begin, for finishLinks.
        if (!drawing)
            firstLinkOfLine = linkIndex;
        // A link still open from the previous line restarts at this line's left edge.
        if (state.inLink)
            linkStart = POINT{rc.left, top};
        const wchar_t*& p = state.p;
        while (*p != 0) {
            bool lineBreak = false;
            // Inside <r>, everything up to </r> is plain text: tags and escapes are drawn as they
            // stand.
            if (state.raw) {
                const wchar_t* end = p;
                MarkupTag tag;
                while (*end != 0 && !(ReadMarkupTag(end, tag) && tag.closing && tag.letter == L'r'))
                    ++end;
                // At </r> itself, the tag is skipped and raw mode ends.
                if (end == p) {
                    ReadMarkupTag(p, tag);
                    p += tag.length;
                    state.raw = false;
                    continue;
                }
                lineBreak = !placeRun(p, static_cast<int>(end - p));
                p += consumed;
            } else if (*p == L'\n') {
                ++p;
                lineBreak = true;
            } else if (*p == L'\r') {
                ++p;
            } else if (*p == L'<' || *p == L'{') {
                MarkupTag tag;
                if (const wchar_t escaped = ReadMarkupEscape(p)) {
                    lineBreak = !placeRun(&escaped, 1);
                    // An escape is drawn as one character but takes three in the text. If it did
                    // not fit, p stays where it is and the escape is tried on the next line.
                    if (consumed > 0)
                        p += 3;
                } else if (ReadMarkupTag(p, tag)) {
                    // A tag that needs a new line first, such as p in mid-line or an image that
                    // does not fit, is not consumed.
                    if (handleTag(tag, lineBreak))
                        p += tag.length;
                } else {
                    lineBreak = !placeText(p);
                }
            } else if (*p == L' ') {
                // Each blank is measured and drawn on its own in the current font. It never
                // reports overflow; the line ends after it only when x has reached rc.right.
                SIZE size = {0, 0};
                GetTextExtentPoint32W(dc, L" ", 1, &size);
                if (drawing)
                    TextOutW(dc, x, lineTop + lineHeight - fontLineHeight(font()), L" ", 1);
                moveX(size.cx);
                maxX = std::max(maxX, x);
                ++p;
            } else {
                lineBreak = !placeText(p);
            }
            // Reaching rc.right ends the line even without an explicit break.
            if (lineBreak || x >= rc.right)
                break;
        }
    }

    // An ordinary run: up to the next '<', '{' or newline (the first character
    // may itself be a '<' or '{' that starts no tag).
    bool placeText(const wchar_t*& p)
    {
        // end starts past the first character, so a '<' or '{' that opened no tag goes into this
        // run instead of being read again forever.
        const wchar_t* end = p + 1;
        while (*end != 0 && *end != L'<' && *end != L'{' && *end != L'\n' && *end != L'\r')
            ++end;
        const bool fits = placeRun(p, static_cast<int>(end - p));
        p += consumed;
        return fits;
    }

    HDC dc;
    CPaintManagerUI* manager;
    RECT rc;
    DWORD color;
    RECT* links;
    CUIString* linkTexts;
    int linkCapacity;
    UINT style;
    bool calc;
    bool singleLine;

    CFontInfo* defaultFont = nullptr;
    std::wstring hoverText;
    MarkupState state;
    bool drawing = false;
    int x = 0;
    int y = 0;
    int lineTop = 0;
    int lineHeight = 0;
    int maxX = 0;
    int imageBottom = 0;
    int consumed = 0;
    int linkIndex = 0;
    int firstLinkOfLine = 0;
    POINT linkStart = {0, 0};
};

} // namespace

void CRenderEngine::DrawHtmlText(HDC dc, CPaintManagerUI* manager, RECT& rc, const wchar_t* text, DWORD color,
                                 RECT* links, CUIString* linkTexts, int& linkCount, UINT style)
{
    // For null text, manager or DC, or an empty rectangle, nothing is drawn or measured and
    // linkCount is left unchanged.
    if (text == nullptr || manager == nullptr || dc == nullptr || IsRectEmpty(&rc))
        return;
    rc = TextLayoutRect(rc);
    const bool calc = (style & DT_CALCRECT) != 0;
    CRenderClip clip;
    // The clip uses the layout rectangle before alignment moves rc below. It is removed when clip
    // goes out of scope.
    if (!calc)
        CRenderClip::ClipToRect(dc, rc, clip);

    // Alignment needs the text's size, so the text is first measured by a recursive DT_CALCRECT
    // call with no links, and then rc is moved. With DT_SINGLELINE | DT_CENTER in rc 0..200 and
    // text 60 wide, rc becomes 70..130.
    if (!calc && (style & (DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM)) != 0) {
        RECT measured = {0, 0, 9999, 100};
        int noLinks = 0;
        DrawHtmlText(dc, manager, measured, text, color, nullptr, nullptr, noLinks, style | DT_CALCRECT);
        const int w = measured.right - measured.left, h = measured.bottom - measured.top;
        if (style & DT_SINGLELINE) {
            if (style & DT_CENTER) {
                rc.left = rc.left + (rc.right - rc.left) / 2 - w / 2;
                rc.right = rc.left + w;
            }
            if (style & DT_RIGHT)
                rc.left = rc.right - w;
        }
        if (style & DT_VCENTER) {
            rc.top = rc.top + (rc.bottom - rc.top) / 2 - h / 2;
            rc.bottom = rc.top + h;
        }
        if (style & DT_BOTTOM)
            rc.top = rc.bottom - h;
    }

    // The DC's font, background mode and colours are saved here and restored at the end, so the
    // caller's settings survive.
    HGDIOBJ previousFont = GetCurrentObject(dc, OBJ_FONT);
    const int previousMode = GetBkMode(dc);
    const COLORREF previousText = GetTextColor(dc);
    const COLORREF previousBack = GetBkColor(dc);
    MarkupPainter painter(dc, manager, rc, color, links, linkTexts, linkCount, style);
    SelectObject(dc, manager->GetDefaultFontInfo()->font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ToColorRef(color));
    // The background colour is the selection colour. It shows only where s tags switch the mode to
    // OPAQUE.
    SetBkColor(dc, ToColorRef(manager->GetSelectedColor()));
    // findHover reads the arrays' contents from the last paint before paint overwrites them with
    // this paint's links.
    if (links != nullptr && linkTexts != nullptr)
        painter.findHover(links, linkTexts, linkCount);
    painter.paint(text);
    // linkCount now reports the links laid out, never more than the count passed in.
    linkCount = painter.linksLaidOut();
    if (calc) {
        // For DT_CALCRECT, rc's bottom becomes the text's bottom, and its right edge shrinks to
        // the widest point reached but never grows.
        rc.bottom = painter.bottom();
        rc.right = std::min<LONG>(rc.right, painter.right());
    }
    SelectObject(dc, previousFont);
    SetBkMode(dc, previousMode);
    SetTextColor(dc, previousText);
    SetBkColor(dc, previousBack);
}

} // namespace SkinUI
