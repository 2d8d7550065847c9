#include "ui/controls/progress_math.h"

#include <algorithm>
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

// a * b / c rounded toward zero, in 64 bits; 0 for a zero divisor. The
// callers keep |a| below 2^32 and |b| within int32, so the product fits.
int64_t MulDivToZero(int64_t a, int64_t b, int64_t c)
{
    return c == 0 ? 0 : a * b / c;
}

// The track's length less the thumb's: the distance the thumb travels, held
// at the int32 limits (a skin may give either length at the ends of int).
int Travel(int length, int thumb)
{
    return SatSub(length, thumb);
}

// Where a thumb of that size sits centred across the track.
int Centred(int low, int high, int thumb)
{
    return SatInt((int64_t{low} + high - thumb) / 2);
}

// A thumb of no negative size.
CSize Thumb(CSize thumb)
{
    return {std::max<LONG>(thumb.cx, 0), std::max<LONG>(thumb.cy, 0)};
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

CUIRect SliderThumbRect(const ProgressRange& r, const CUIRect& track, CSize size, bool horizontal)
{
    const CSize thumb = Thumb(size);
    const int64_t span = SpanOf(r);
    const int64_t offset = int64_t(r.value) - r.minValue;
    CUIRect t;
    if (horizontal) {
        t.left = SatInt(track.left + MulDivToZero(offset, Travel(track.GetWidth(), thumb.cx), span));
        t.top = Centred(track.top, track.bottom, thumb.cy);
    } else {
        t.left = Centred(track.left, track.right, thumb.cx);
        t.top =
            SatInt(int64_t{track.bottom} - thumb.cy - MulDivToZero(offset, Travel(track.GetHeight(), thumb.cy), span));
    }
    t.right = SatAdd(t.left, thumb.cx);
    t.bottom = SatAdd(t.top, thumb.cy);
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

// The value `distance` along a travel from the minimum's end: a distance
// past the travel (a track wider than int) counts as the whole travel.
int ValueAlong(const ProgressRange& r, int64_t distance, int travel)
{
    const int64_t span = int64_t(r.maxValue) - r.minValue;
    distance = std::min<int64_t>(distance, std::max(travel, 0));
    return ValueBetween(r, r.minValue + MulDivToZero(span, distance, travel));
}

} // namespace

int SliderValueAt(const ProgressRange& r, const CUIRect& track, CSize size, bool horizontal, CPoint p)
{
    const CSize thumb = Thumb(size);
    if (horizontal) {
        const int half = thumb.cx / 2;
        if (p.x >= int64_t{track.right} - half)
            return r.maxValue;
        if (p.x <= int64_t{track.left} + half)
            return r.minValue;
        return ValueAlong(r, int64_t{p.x} - track.left - half, Travel(track.GetWidth(), thumb.cx));
    }
    const int half = thumb.cy / 2;
    if (p.y >= int64_t{track.bottom} - half)
        return r.minValue;
    if (p.y <= int64_t{track.top} + half)
        return r.maxValue;
    return ValueAlong(r, int64_t{track.bottom} - half - p.y, Travel(track.GetHeight(), thumb.cy));
}

} // namespace SkinUI
