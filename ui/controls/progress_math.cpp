#include "ui/controls/progress_math.h"

#include <climits>
#include <cstdint>

namespace SkinUI
{

namespace
{

int64_t SpanOf(const ProgressRange& r)
{
    const int64_t span = int64_t(r.maxValue) - r.minValue;
    return span > 0 ? span : 1;
}

// a * b / c rounded toward zero, in 64 bits; 0 for a zero divisor.
int64_t MulDivToZero(int64_t a, int64_t b, int64_t c)
{
    return c == 0 ? 0 : a * b / c;
}

} // namespace

ProgressRange RepairRange(ProgressRange r)
{
    if (r.maxValue <= r.minValue) {
        if (r.minValue == INT_MAX)
            r.minValue = INT_MAX - 1;
        r.maxValue = r.minValue + 1;
    }
    if (r.value < r.minValue)
        r.value = r.minValue;
    if (r.value > r.maxValue)
        r.value = r.maxValue;
    return r;
}

CUIRect ProgressForePart(const ProgressRange& r, int width, int height, bool horizontal)
{
    const int64_t span = SpanOf(r);
    if (horizontal)
        return {0, 0, static_cast<LONG>(MulDivToZero(int64_t(r.value) - r.minValue, width, span)), height};
    return {0, static_cast<LONG>(MulDivToZero(int64_t(r.maxValue) - r.value, height, span)), width, height};
}

CUIRect SliderThumbRect(const ProgressRange& r, const CUIRect& track, CSize thumb, bool horizontal)
{
    const int64_t span = SpanOf(r);
    const int64_t offset = int64_t(r.value) - r.minValue;
    CUIRect t;
    if (horizontal) {
        t.left = static_cast<LONG>(track.left + MulDivToZero(offset, track.GetWidth() - thumb.cx, span));
        t.top = (track.top + track.bottom - thumb.cy) / 2;
    } else {
        t.left = (track.left + track.right - thumb.cx) / 2;
        t.top = static_cast<LONG>(track.bottom - thumb.cy - MulDivToZero(offset, track.GetHeight() - thumb.cy, span));
    }
    t.right = t.left + thumb.cx;
    t.bottom = t.top + thumb.cy;
    return t;
}

namespace
{

// Between the ends; a track narrower than its thumb could put it outside.
int ValueBetween(const ProgressRange& r, int64_t v)
{
    if (v > r.maxValue)
        v = r.maxValue;
    if (v < r.minValue)
        v = r.minValue;
    return static_cast<int>(v);
}

} // namespace

int SliderValueAt(const ProgressRange& r, const CUIRect& track, CSize thumb, bool horizontal, CPoint p)
{
    const int64_t span = int64_t(r.maxValue) - r.minValue;
    if (horizontal) {
        const int half = thumb.cx / 2;
        if (p.x >= track.right - half)
            return r.maxValue;
        if (p.x <= track.left + half)
            return r.minValue;
        return ValueBetween(r, r.minValue + MulDivToZero(span, p.x - track.left - half, track.GetWidth() - thumb.cx));
    }
    const int half = thumb.cy / 2;
    if (p.y >= track.bottom - half)
        return r.minValue;
    if (p.y <= track.top + half)
        return r.maxValue;
    return ValueBetween(r, r.minValue + MulDivToZero(span, track.bottom - half - p.y, track.GetHeight() - thumb.cy));
}

} // namespace SkinUI
