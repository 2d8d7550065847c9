// Text drawn into an image's pixels: GDI draws white text on black into a
// DIB section of its own, and the section's levels colour the image's
// pixels (plain text, or a text box with a rounded background).
#include <algorithm>
#include <cstring>
#include <cwchar>

#include "image/core/px_image.h"
#include "image/windows/px_draw_math.h"
#include "image/windows/px_text_box_info.h"
#include "image/windows/win_gdi.h"

namespace
{

// White on black, opaque: a section's blue byte is then the glyph's level.
void prepareForText(HDC dc)
{
    // Opaque white on black leaves each section pixel's level at zero wherever there is no text.
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, OPAQUE);
}

// A font that could not be made gives way to the stock GUI font, so text still draws.
HGDIOBJ fontOrDefault(const px_gdi::GdiObject<HFONT>& font)
{
    return font.get() != nullptr ? font.get() : GetStockObject(DEFAULT_GUI_FONT);
}

uint8_t towards(uint8_t from, uint8_t to, float share)
{
    // Truncated towards zero: 200 towards 100 at share 0.25 gives 175.
    return static_cast<uint8_t>(static_cast<float>(from) + share * (static_cast<float>(to) - static_cast<float>(from)));
}

// Each channel the share of the way from `from` to `to`, truncated.
RGBQUAD towards(RGBQUAD from, RGBQUAD to, float share)
{
    from.rgbBlue = towards(from.rgbBlue, to.rgbBlue, share);
    from.rgbGreen = towards(from.rgbGreen, to.rgbGreen, share);
    from.rgbRed = towards(from.rgbRed, to.rgbRed, share);
    return from;
}

} // namespace

// Returns 1 when the image has no pixels or the measured size is empty, and 0 when the DC or
// section cannot be made; any non-zero level sets the full colour, without blending.
int32_t PxImage::RenderText(HDC dc, int32_t x, int32_t y, const wchar_t* text, RGBQUAD color, const wchar_t* face,
                            int32_t height, int32_t weight, bool italic, bool underline, bool setAlpha)
{
    if (!HasPixels())
        return 1;
    px_gdi::MemoryDc memory(dc); // null: compatible with the screen
    if (memory.get() == nullptr)
        return 0;
    LOGFONTW description{};
    if (face != nullptr)
        wcsncpy(description.lfFaceName, face, LF_FACESIZE - 1);
    description.lfHeight = height;
    description.lfWeight = weight;
    description.lfItalic = italic;
    description.lfUnderline = underline;
    px_gdi::GdiObject<HFONT> font(CreateFontIndirectW(&description));
    px_gdi::SelectedObject fontSelected(memory.get(), fontOrDefault(font));
    prepareForText(memory.get());

    const wchar_t* shown = text != nullptr ? text : L"";
    RECT measured{0, 0, 0, 0};
    // With DT_CALCRECT nothing is drawn; right and bottom become the text's size.
    DrawTextW(memory.get(), shown, -1, &measured, DT_CALCRECT);
    // Room on the right for overhanging glyphs (italics).
    const int32_t width = measured.right + measured.bottom;
    const int32_t textHeight = measured.bottom;
    if (width <= 0 || textHeight <= 0)
        return 1;
    px_gdi::DibSection section(memory.get(), width, textHeight);
    if (section.bits == nullptr)
        return 0;
    {
        // The scope deselects the section before its bits are read, and GdiFlush completes GDI's
        // batched drawing first.
        px_gdi::SelectedObject sectionSelected(memory.get(), section.bitmap.get());
        RECT area{0, 0, width, textHeight};
        DrawTextW(memory.get(), shown, -1, &area, 0);
        GdiFlush();
    }
    // y counted from the top becomes an image row: height 100 and y 10 give row 89, and section
    // row r lands at row 89 + r.
    const int32_t baseRow = header.biHeight - y - 1;
    for (int32_t row = 0; row < textHeight; ++row) {
        for (int32_t column = 0; column < width; ++column) {
            if (section.Pixel(column, row)[0] != 0)
                SetPixelColor(x + column, baseRow + row, color, setAlpha);
        }
    }
    return 1;
}

void PxImage::InitTextBoxInfo(PxTextBoxInfo* info)
{
    if (info == nullptr)
        return;
    memset(info, 0, sizeof(*info));
    wcsncpy(info->text, L"Sample Text 01234\u89D6", 4095);
    info->font.lfHeight = -36;
    info->font.lfWeight = 400;
    info->font.lfCharSet = 238;
    info->font.lfQuality = 2;
    wcsncpy(info->font.lfFaceName, L"Arial", LF_FACESIZE - 1);
    info->textColor = 0xA0FFFF;
    info->alignment = 1;
    info->smooth = true;
    info->box = true;
    info->boxColor = 0xA05000;
    info->boxSeeThrough = 0;
    info->cornerPercent = 20;
}

// Returns -1 without pixels, 0 when the DC, info or section is missing, else 1; the box is painted
// first, then the text is blended over it.
int32_t PxImage::RenderTextBox(HDC dc, int32_t x, int32_t y, const PxTextBoxInfo* info, bool setAlpha)
{
    if (!HasPixels())
        return -1;
    px_gdi::MemoryDc memory(dc); // null: compatible with the screen
    if (memory.get() == nullptr || info == nullptr)
        return 0;
    // Passed to DrawTextW as DT_LEFT (0), DT_CENTER (1) or DT_RIGHT (2); any other value means
    // centred.
    const int32_t alignment = info->alignment >= 0 && info->alignment <= 2 ? info->alignment : 1;
    // A corner percentage above 50 falls back to 10: 60 gives 10, while 30 stays 30.
    const int32_t rounding = info->cornerPercent > 50 ? 10 : info->cornerPercent;
    const float seeThrough = info->boxSeeThrough >= 0 && info->boxSeeThrough <= 1 ? info->boxSeeThrough : 0;
    const RGBQUAD textColor = RgbToQuad(info->textColor);
    const RGBQUAD boxColor = RgbToQuad(info->boxColor);
    px_gdi::GdiObject<HFONT> font(CreateFontIndirectW(&info->font));
    px_gdi::SelectedObject fontSelected(memory.get(), fontOrDefault(font));
    prepareForText(memory.get());

    wchar_t text[4096];
    wcsncpy(text, info->text, 4095);
    text[4095] = L'\0';
    // One line more than there are carriage returns; the line height below is the measured height
    // divided by this.
    const int32_t lines = 1 + static_cast<int32_t>(std::count(text, text + wcslen(text), L'\r'));
    RECT measured{0, 0, 0, 0};
    DrawTextW(memory.get(), text, -1, &measured, DT_CALCRECT | DT_NOPREFIX);
    int32_t width = measured.right;
    const int32_t textHeight = measured.bottom;
    if (info->font.lfItalic)
        width += (textHeight / 2) / lines;
    int32_t radius = 0, frame = 0;
    const int32_t textWidth = width;
    if (info->box) {
        const int32_t lineHeight = textHeight / lines;
        // Line height 30 at 20 percent gives radius 6 and frame 1 (6 x 0.29289 = 1.76, truncated);
        // 0.29289 is 1 minus 1 over the square root of 2.
        radius = rounding * lineHeight / 100;
        frame = static_cast<int32_t>(radius * 0.29289);
        // A third of a line of padding, inside which the alignment flags place the text.
        width += lineHeight / 3;
    }
    const int32_t boxWidth = width + 2 * frame;
    const int32_t boxHeight = textHeight + 2 * frame;
    if (textWidth <= 0 || textHeight <= 0)
        return 1;

    // The text alone, in a section of its own size; its levels inverted
    // (255 where there is no text), cut at 128 without smoothing.
    px_gdi::DibSection section(memory.get(), width, textHeight);
    if (section.bits == nullptr)
        return 0;
    {
        px_gdi::SelectedObject sectionSelected(memory.get(), section.bitmap.get());
        RECT area{0, 0, width, textHeight};
        DrawTextW(memory.get(), text, -1, &area, static_cast<UINT>(alignment) | DT_NOPREFIX);
        GdiFlush();
    }

    // Centred boxes start half their width left of x, right-aligned ones a full width: x 300 and
    // width 100 give 250 or 200.
    int32_t left = x - (alignment == 1 ? boxWidth / 2 : alignment == 2 ? boxWidth : 0);
    left = std::max(left, 0);
    const int32_t bottomRow = header.biHeight - y - 1;
    if (info->box) {
        for (int32_t c = 0; c < boxWidth; ++c) {
            // The distance to the nearer side mirrors the corners left and right; the inset rows
            // at the top and bottom of each column stay unpainted.
            const int32_t inset = PxRoundedCornerInset(radius, std::min(c, boxWidth - 1 - c));
            for (int32_t r = inset; r < boxHeight - inset; ++r) {
                RGBQUAD colour = boxColor;
                // A share of exactly 0 or 1 paints the plain box colour; between them, the colour
                // moves that share towards the pixel beneath, so 0.25 keeps three quarters of the
                // box colour.
                if (seeThrough > 0 && seeThrough < 1)
                    colour = towards(boxColor, GetPixelColor(left + c, bottomRow + r), seeThrough);
                SetPixelColor(left + c, bottomRow + r, colour, setAlpha);
            }
        }
    }
    for (int32_t row = 0; row < textHeight; ++row) {
        for (int32_t column = 0; column < width; ++column) {
            uint8_t level = static_cast<uint8_t>(255 - section.Pixel(column, row)[0]);
            if (!info->smooth)
                level = level < 128 ? 0 : 255;
            // Background pixels stay as they are, so the box or image beneath shows around the
            // glyphs.
            if (level == 255)
                continue;
            const int32_t tx = left + frame + column;
            const int32_t ty = bottomRow + frame + row;
            if (!ContainsPoint(tx, ty))
                continue;
            const float share = static_cast<float>(level) / 255.0f;
            // Level 0 gives the text colour; level 51 (share 0.2) keeps 80 percent of it.
            SetPixelColor(tx, ty, towards(textColor, GetPixelColor(tx, ty), share), setAlpha);
        }
    }
    return 1;
}
