#pragma once

#ifdef _WIN32
#include <windows.h>

#include <cstdint>

// What PxImage::RenderTextBox draws; PxImage::InitTextBoxInfo fills the
// defaults (noted per field).
struct PxTextBoxInfo {
    wchar_t text[4096];    // "Sample Text 01234" and one CJK character
    LOGFONTW font;         // Arial, height -36, weight 400, character set 238, quality 2
    COLORREF textColor;    // 0xA0FFFF
    int32_t alignment;     // 0 left, 1 centre (default), 2 right of x
    bool smooth;           // keep GDI's grey levels at glyph edges (true)
    bool box;              // draw the background box (true)
    COLORREF boxColor;     // 0xA05000
    float boxSeeThrough;   // 0 to 1: the share of the picture that shows through the box (0)
    uint8_t cornerPercent; // corner radius, percent of the line height, 0 to 50 (20)
};
#endif
