#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/geometry/px_sampling.h"

// One axis of an area average (PxImage::SampleAreaColor): which of the
// picture's columns (or rows) an interval covers, and by how much. The area's
// weights are a column weight times a row weight, so each axis is worked out
// alone, and its work follows the picture, not the interval: in the modes that
// fold positions back onto the picture (wrap, repeat, mirror) every covered
// column beyond the picture is folded onto the column it reads, with its
// weight; in the other modes all of them read one colour and only their
// length is kept.

// Whether the edge mode reads outside positions from the picture.
bool PxEdgeModeFolds(PxEdgeMode mode);

// The wrap, clamp or reflection of an index into 0 .. n - 1 (n > 0) as the
// edge mode folds it; other modes leave it as it is. In 64 bits, so INT_MIN
// reflects without overflow.
int64_t PxFoldIndex(int64_t v, int64_t n, PxEdgeMode mode);

// A picture column with the length of the interval it takes. The area's two
// end pixels, when inside the picture, are cut by the interval; their part's
// centre is where the thin case samples them. Columns folded onto the picture
// and whole ones are sampled at their centre.
struct PxAreaTap {
    int32_t index;  // 0 .. n - 1
    float position; // the centre of the covered part
    double weight;  // covered length (whole columns count 1 per fold)
};

// The taps of one axis, in no particular order (a column may come more than
// once), and the lengths inside and outside the picture. A few taps are kept
// in place, so that small areas (a resize's) allocate nothing.
class PxAreaAxis
{
public:
    const PxAreaTap* begin() const { return many_.empty() ? few_ : many_.data(); }
    const PxAreaTap* end() const { return begin() + count_; }
    bool Empty() const { return count_ == 0; }

    // Room for at most `taps` taps, made before the first Push.
    void Reserve(size_t taps);
    void Push(const PxAreaTap& tap);
    // One tap per column of the n for the taps sampled at a column's centre
    // (the cut end pixels stay apart).
    void MergeWholeColumns(int64_t n);

    double inside = 0.0;  // the taps' weights together
    double outside = 0.0; // length beyond the picture, in modes that do not fold

private:
    static constexpr size_t kInPlace = 24;
    PxAreaTap few_[kInPlace]; // read only up to count_
    std::vector<PxAreaTap> many_;
    size_t count_ = 0;
};

// The interval low .. high of positions (pixel i covers i - 0.5 .. i + 0.5)
// over n pixels (n <= 0: a picture without pixels, all outside). Its first
// and last pixel are floor(low + 0.5) and floor(high + 0.5); parts of zero
// length are left out, so an empty or reversed interval covers nothing.
// Low and high lie within the int32 range. At most n + 2 taps, so an area's
// box visits each pixel of the picture at most a few times.
PxAreaAxis PxFoldAreaAxis(double low, double high, int64_t n, PxEdgeMode mode);
