// PxImage's operations driven by the bytes: an image of any kind the library
// makes (1-, 4-, 8- and 24-bit, 32-bit input through the import, gray, other
// and alpha palettes, alpha plane, transparency, selection, layers, odd widths
// and small heights), or one read through the snapshot or BMP reader; then a
// sequence of operations with parameters from the bytes, in place or into a
// second image; then a snapshot round trip that must read back an equal image
// and encoding in each format, whose result must decode back.
//
// Findings: a crash, a sanitizer report, a leak, a call that does not return
// within libFuzzer's -timeout, an abort below (a snapshot that does not read
// back equal, an encoded picture its decoder refuses, a result that differs
// from its model). A false result is not.
//
// Models:
//   - a point operation without a selection (inversion, tables, brightness
//     and contrast, gamma, channel shifts, solarizing, colour spaces, hue and
//     saturation) answers on a paletted picture as on its 24-bit expansion,
//     and leaves it with the colours (within 2 levels of rounding) and alpha
//     the expansion gets; left out: the table operations on an 8-bit gray
//     picture, which bring it back to gray, and pictures with a cancel
//     request pending;
//   - a selection shape (rectangle, ellipse, polygon whose edges cross
//     nowhere and keep 3 pixels apart) selects what the same shape moved into
//     a larger picture selects (a polygon but for pixels next to its edges,
//     where the float steps of an edge inside the picture may round otherwise
//     once moved); any polygon selects nothing beyond its points' bounds or
//     its box;
//   - a turn by a right angle is the exact turn;
//   - a rotated crop cuts the pixels its diagonal mirror case cuts, at the
//     rectangle's size;
//   - an area of a one-colour picture averages to that colour;
//   - a nearest sample reads the pixel whose square holds the position, and
//     past any side what the edge mode gives there: the fixed outside colour
//     from half a pixel out, or the folded pixel, at any distance.
//
// Pictures stay within 64 x 64. Parameters that ask for work in proportion to
// their size are kept where a caller would keep them; every other parameter
// may take any value, NaN and infinities included:
//   - new picture sizes (resize, canvas, borders, rotated crop) at most 96,
//     or INT_MAX (refused by the memory limit);
//   - line ends within +-5000 (PlotLine walks every step, inside or not);
//   - filter windows at most 15 (convolution 7), threshold boxes at most 70,
//     finite blur radii at most 40, curvature iterations at most 4.
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "image/core/px_image.h"
#include "image/tests/px_geometry_test_support.h"
#include "image/tests/px_shape_model.h"

namespace
{

constexpr int32_t kMaxSide = 64;
constexpr int kMaxOperations = 32;

// The input read front to back; past its end every read gives zero.
class Input
{
public:
    Input(const uint8_t* data, size_t size) : at_(data), left_(size) {}

    size_t Left() const { return left_; }
    uint8_t Byte()
    {
        if (left_ == 0)
            return 0;
        --left_;
        return *at_++;
    }
    uint32_t U32()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = value << 8 | Byte();
        return value;
    }
    std::vector<uint8_t> Take(size_t count)
    {
        count = count < left_ ? count : left_;
        std::vector<uint8_t> bytes(at_, at_ + count);
        at_ += count;
        left_ -= count;
        return bytes;
    }

private:
    const uint8_t* at_;
    size_t left_;
};

// One operation's parameters: a block of words read before the call (the
// order in which a call's arguments are evaluated is unspecified), each
// word read as the kind of value the parameter takes.
class Params
{
public:
    explicit Params(Input& in)
    {
        for (uint32_t& word : words_)
            word = in.U32();
        flags_ = in.U32();
    }

    uint32_t Word(int k) const { return words_[k]; }
    uint8_t Byte(int k) const { return static_cast<uint8_t>(words_[k]); }
    bool Bit(int n) const { return (flags_ >> n & 1) != 0; }
    int32_t Any(int k) const { return static_cast<int32_t>(words_[k]); }
    // A value in lo .. hi, or now and then one of the int32 extremes.
    int32_t In(int k, int32_t lo, int32_t hi) const
    {
        if (words_[k] >> 24 == 0xFF)
            return INT_MAX;
        if (words_[k] >> 24 == 0xFE)
            return INT_MIN;
        const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
        return static_cast<int32_t>(lo + static_cast<int64_t>((words_[k] & 0xFFFFFF) % span));
    }
    // Any float: NaN, infinities, extremes, or an ordinary value.
    float Float(int k) const
    {
        static const float kSpecial[] = {NAN,   INFINITY, -INFINITY, 1e30f, -1e30f, FLT_MAX, -FLT_MAX, 0.0f,
                                         -0.0f, 1e-30f,   FLT_MIN,   0.5f,  -1.0f,  1.0f,    2.0f,     3e9f};
        if (Byte(k) < 16)
            return kSpecial[Byte(k)];
        return static_cast<float>(static_cast<int16_t>(words_[k] >> 8)) / 64.0f;
    }
    // A finite float within +-range, or NaN or an infinity.
    float FloatIn(int k, float range) const
    {
        static const float kNonFinite[] = {NAN, INFINITY, -INFINITY};
        if (Byte(k) < 3)
            return kNonFinite[Byte(k)];
        return range * static_cast<float>(static_cast<int16_t>(words_[k] >> 8)) / 32768.0f;
    }
    RGBQUAD Color(int k) const
    {
        return RGBQUAD{Byte(k), static_cast<uint8_t>(words_[k] >> 8), static_cast<uint8_t>(words_[k] >> 16),
                       static_cast<uint8_t>(words_[k] >> 24)};
    }
    PxSampleMethod Method(int k) const { return static_cast<PxSampleMethod>(static_cast<int8_t>(Byte(k)) % 20); }
    PxEdgeMode Edge(int k) const { return static_cast<PxEdgeMode>(static_cast<int8_t>(Byte(k)) % 8); }
    PxColorSpace Space(int k) const { return static_cast<PxColorSpace>(static_cast<int8_t>(Byte(k)) % 6); }
    // A new picture's side: small, or one the memory limit refuses.
    int32_t Side(int k) const { return In(k, -2, 96) == INT_MIN ? -1 : In(k, -2, 96); }
    // A coordinate around a 64 x 64 picture, or an extreme.
    int32_t Coord(int k) const { return In(k, -80, 80); }

private:
    uint32_t words_[8];
    uint32_t flags_;
};

[[noreturn]] void Finding(const char* what)
{
    fprintf(stderr, "image_ops_fuzzer: %s\n", what);
    abort();
}

void ExpectSame(bool same, const char* what)
{
    if (!same)
        Finding(what);
}

// Pixel values from a seed, so a large picture needs few input bytes.
class Noise
{
public:
    explicit Noise(uint32_t seed) : state_(seed | 1) {}
    uint8_t Next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<uint8_t>(state_ >> 8);
    }

private:
    uint32_t state_;
};

bool Small(const PxImage& image)
{
    return image.GetWidth() <= kMaxSide && image.GetHeight() <= kMaxSide;
}

void FillPixels(PxImage& image, Noise& noise)
{
    for (int32_t y = 0; y < image.GetHeight(); ++y) {
        for (int32_t x = 0; x < image.GetWidth(); ++x) {
            if (image.IsPaletted())
                image.SetPixelIndex(x, y, noise.Next());
            else
                image.SetPixelColor(x, y, RGBQUAD{noise.Next(), noise.Next(), noise.Next(), 0});
        }
    }
}

void SetPalette(PxImage& image, uint8_t kind, Noise& noise)
{
    if (!image.IsPaletted())
        return;
    switch (kind % 5) {
    case 1: image.SetGrayPalette(); break;
    case 2: image.SetStandardPalette(); break;
    case 3:
    case 4: {
        std::vector<RGBQUAD> palette(image.GetPaletteEntryCount());
        for (RGBQUAD& entry : palette)
            entry = RGBQUAD{noise.Next(), noise.Next(), noise.Next(), kind % 5 == 4 ? noise.Next() : uint8_t{0}};
        image.SetPaletteFromQuads(palette.data(), static_cast<uint32_t>(palette.size()));
        image.SetPaletteAlpha(kind % 5 == 4);
        break;
    }
    default: break;
    }
}

// ---- models of the turns ------------------------------------------------------
// A turn by a whole number of quarter turns has an exact model: the quarter
// or half turn of the picture as it was before the call. A rotated crop has
// its diagonal mirror: the picture with columns and picture rows swapped, cut
// at (top, left), height x width, by the opposite angle, swapped back.

[[noreturn]] void TurnFinding(const char* what, float angle)
{
    fprintf(stderr, "image_ops_fuzzer: angle %.9g\n", static_cast<double>(angle));
    Finding(what);
}

// Clockwise quarter turns (0 to 3) of a right angle, or -1 for other angles
// and for those too large to turn exactly in single precision.
int QuarterTurns(float degrees)
{
    if (!(std::fabs(degrees) <= 720.0f) || std::fmod(degrees, 90.0f) != 0.0f)
        return -1;
    return (static_cast<int>(degrees / 90.0f) % 4 + 4) % 4;
}

// Every other turn of cases 12 and 13 is by -5 to 5 quarter turns.
float TurnAngle(const Params& p)
{
    return p.Bit(4) ? 90.0f * static_cast<float>(p.In(5, -5, 5)) : p.Float(0);
}

bool ExactTurn(PxImage& picture, int quarters, PxImage& turned)
{
    switch (quarters) {
    case 1: return picture.RotateQuarterClockwise(&turned);
    case 2: return picture.RotateHalfTurn(&turned);
    case 3: return picture.RotateQuarterCounterclockwise(&turned);
    default: turned.CopyFrom(picture, true, false, true); return turned.HasPixels();
    }
}

// Size, depth, pixels (indices, or colours without alpha) and alpha plane.
bool SamePixels(const PxImage& a, const PxImage& b)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || a.GetBitsPerPixel() != b.GetBitsPerPixel() ||
        a.IsPaletted() != b.IsPaletted() || a.HasAlpha() != b.HasAlpha())
        return false;
    for (int32_t y = 0; y < a.GetHeight(); ++y) {
        for (int32_t x = 0; x < a.GetWidth(); ++x) {
            const RGBQUAD ca = a.GetPixelColor(x, y, false), cb = b.GetPixelColor(x, y, false);
            if (a.IsPaletted() ? a.GetPixelIndex(x, y) != b.GetPixelIndex(x, y) : memcmp(&ca, &cb, 3) != 0)
                return false;
            if (a.HasAlpha() && a.GetAlphaAt(x, y) != b.GetAlphaAt(x, y))
                return false;
        }
    }
    return true;
}

// A copy of the picture to turn exactly afterwards, when the turn has a
// model (a cancelled turn keeps what it did, so it has none).
bool KeepForModel(const PxImage& image, bool hasModel, PxImage& before)
{
    if (!hasModel || !image.HasPixels() || image.GetCancelRequest() != 0)
        return false;
    before.CopyFrom(image, true, false, true);
    return before.HasPixels();
}

void ExpectExactTurn(PxImage& before, int quarters, const PxImage& result, const char* what, float degrees)
{
    PxImage exact;
    if (ExactTurn(before, quarters, exact) && !SamePixels(result, exact))
        TurnFinding(what, degrees);
}

void RotateByAngleChecked(PxImage& image, PxImage* into, float degrees)
{
    const int quarters = QuarterTurns(degrees);
    PxImage before;
    const bool model = KeepForModel(image, quarters >= 0, before);
    if (image.RotateByAngle(degrees, into) && model)
        ExpectExactTurn(before, quarters, into != nullptr ? *into : image,
                        "RotateByAngle at a right angle is not the exact turn", degrees);
}

// Right angles: with the shortcut (and without keeping the size) any method
// is the exact turn; the nearest sample of a 24-bit picture is too, keeping
// the size for half turns and for squares.
void RotateSampledChecked(PxImage& image, PxImage* into, float degrees, PxSampleMethod method, PxEdgeMode mode,
                          const RGBQUAD* replacement, bool optimise, bool keepSize)
{
    const int quarters = QuarterTurns(degrees);
    const bool nearest = method == SAMPLE_NEAREST && !image.IsPaletted() &&
                         (!keepSize || quarters % 2 == 0 || image.GetWidth() == image.GetHeight());
    PxImage before;
    const bool model = KeepForModel(image, quarters >= 0 && ((optimise && !keepSize) || nearest), before);
    if (image.RotateSampled(degrees, into, method, mode, replacement, optimise, keepSize) && model)
        ExpectExactTurn(before, quarters, into != nullptr ? *into : image,
                        "RotateSampled at a right angle is not the exact turn", degrees);
}

// The picture mirrored about its top-left to bottom-right diagonal.
bool Transpose(PxImage& picture, PxImage& mirrored)
{
    return picture.RotateQuarterCounterclockwise(&mirrored) && mirrored.FlipVertical(false, true);
}

void CropRotatedChecked(PxImage& image, PxImage* into, int32_t left, int32_t top, int32_t width, int32_t height,
                        float radians)
{
    PxImage mirror;
    if (!std::isfinite(radians) || !image.HasPixels() || image.GetCancelRequest() != 0 || !Transpose(image, mirror)) {
        image.CropRotated(left, top, width, height, radians, into);
        return;
    }
    const bool cut = image.CropRotated(left, top, width, height, radians, into);
    PxImage mirrorCut, back;
    if (mirror.CropRotated(top, left, height, width, -radians, &mirrorCut) != cut)
        TurnFinding("CropRotated refuses one of a case and its mirror only", radians);
    if (!cut)
        return;
    const PxImage& result = into != nullptr ? *into : image;
    if (std::fabs(radians) >= 0.0002f && (result.GetWidth() != std::abs(static_cast<int64_t>(width)) ||
                                          result.GetHeight() != std::abs(static_cast<int64_t>(height))))
        TurnFinding("CropRotated: the cut is not the rectangle's size", radians);
    if (Transpose(mirrorCut, back) && !SamePixels(result, back))
        TurnFinding("CropRotated: the mirror case cuts other pixels", radians);
}

// The image the input asks for; false when it cannot be had or is too large.
bool MakeImage(Input& in, PxImage& image)
{
    static const int32_t kOddWidths[] = {1, 3, 37, 63};
    const uint8_t kind = in.Byte() % 8;
    const uint8_t widthPick = in.Byte();
    const int32_t width = widthPick < 4 ? kOddWidths[widthPick] : 1 + widthPick % kMaxSide;
    const int32_t height = 1 + in.Byte() % kMaxSide;
    const uint8_t paletteKind = in.Byte();
    const uint8_t extras = in.Byte();
    Noise noise(in.U32());

    if (kind == 5 || kind == 6) { // through a reader
        std::vector<uint8_t> bytes = in.Take(in.U32() % 16384);
        bytes.shrink_to_fit(); // an exact-size buffer, so reads past it are caught
        if (kind == 5) {
            if (image.ReadSnapshot(bytes.data(), bytes.size()) == 0)
                return false;
        } else if (!image.DecodeFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), PXIMAGE_FORMAT_BMP)) {
            return false;
        }
        if (!Small(image))
            return false;
    } else if (kind == 4) { // 32-bit pixels: 24 bits and an alpha plane
        const uint32_t stride = static_cast<uint32_t>(width) * 4 + (extras >> 7) * 4;
        std::vector<uint8_t> pixels(static_cast<size_t>(stride) * static_cast<size_t>(height));
        for (uint8_t& byte : pixels)
            byte = noise.Next();
        if (!image.ImportPixelBuffer(pixels.data(), width, height, 32, stride, paletteKind & 1))
            return false;
    } else {
        static const uint32_t kDepths[] = {1, 4, 8, 24};
        const uint32_t bpp = kind < 4 ? kDepths[kind] : noise.Next() % 40;
        if (image.Create(width, height, bpp, extras & 32 ? PXIMAGE_FORMAT_PNG : PXIMAGE_FORMAT_NONE) == nullptr)
            return false;
        SetPalette(image, paletteKind, noise);
        FillPixels(image, noise);
    }

    if (extras & 1) {
        image.CreateAlpha();
        for (int32_t y = 0; y < image.GetHeight(); ++y)
            for (int32_t x = 0; x < image.GetWidth(); ++x)
                image.SetAlphaAt(x, y, noise.Next());
    }
    if (extras & 2)
        image.SetTransparentIndex(static_cast<int8_t>(in.Byte()));
    if (extras & 4)
        image.SetTransparentColor(RGBQUAD{in.Byte(), in.Byte(), in.Byte(), in.Byte()});
    if (extras & 8) {
        image.CreateSelection();
        for (int32_t y = 0; y < image.GetHeight(); ++y)
            for (int32_t x = 0; x < image.GetWidth(); ++x)
                image.SetSelectionAt(x, y, noise.Next() & 1 ? noise.Next() : 0);
        image.UpdateSelectionBox();
    }
    if (extras & 16) {
        for (int i = in.Byte() % 4; i > 0; --i) {
            image.AddLayer(-1);
            if ((noise.Next() & 1) == 0)
                continue; // a layer without pixels
            const int32_t layerWidth = 1 + noise.Next() % 16;
            const int32_t layerHeight = 1 + noise.Next() % 16;
            PxImage* layer = image.GetLayer(-1);
            if (layer->Create(layerWidth, layerHeight, noise.Next() & 1 ? 8 : 24, PXIMAGE_FORMAT_NONE) != nullptr)
                FillPixels(*layer, noise);
        }
    }
    return true;
}

// The deepest last layer, the layer every layer operation then works on.
PxImage* DeepestLayer(PxImage& image)
{
    PxImage* layer = &image;
    for (int depth = 0; depth < 64 && layer->GetLayer(-1) != nullptr; ++depth)
        layer = layer->GetLayer(-1);
    return layer;
}

// Whether an operation on an 8-bit gray picture brings it back to gray (the
// table operations): it then ends unlike its expansion by design.
enum class OnGray { StaysLikeExpansion, BroughtBackToGray };

// The colours and alpha of `paletted`, expanded, against `expansion`.
void ExpectExpansionColours(const PxImage& paletted, const PxImage& expansion, const char* operation)
{
    PxImage expanded(paletted);
    if (!expanded.IncreaseBpp(24))
        return; // no memory for the copy: nothing to compare
    // A palette whose alpha all went to 0 (an alpha table) reads as one
    // without alpha, where the expansion keeps a plane of zeros: a palette
    // cannot tell the two apart, so only the colours are compared then.
    bool alphaCleared = !paletted.HasAlpha() && !expanded.HasAlpha() && expansion.HasAlpha();
    for (int32_t y = 0; alphaCleared && y < expansion.GetHeight(); ++y)
        for (int32_t x = 0; alphaCleared && x < expansion.GetWidth(); ++x)
            alphaCleared = expansion.GetAlphaAt(x, y) == 0;
    if (expanded.GetWidth() != expansion.GetWidth() || expanded.GetHeight() != expansion.GetHeight() ||
        (expanded.HasAlpha() != expansion.HasAlpha() && !alphaCleared)) {
        fprintf(stderr, "image_ops_fuzzer: %s: %dx%d alpha %d, expansion %dx%d alpha %d\n", operation,
                expanded.GetWidth(), expanded.GetHeight(), expanded.HasAlpha(), expansion.GetWidth(),
                expansion.GetHeight(), expansion.HasAlpha());
        Finding("paletted picture: size or alpha plane unlike its expansion's");
    }
    constexpr int kRounding = 2;
    for (int32_t y = 0; y < expansion.GetHeight(); ++y) {
        for (int32_t x = 0; x < expansion.GetWidth(); ++x) {
            const RGBQUAD a = expanded.GetPixelColor(x, y, true), e = expansion.GetPixelColor(x, y, true);
            const int apart = std::max(
                {std::abs(a.rgbBlue - e.rgbBlue), std::abs(a.rgbGreen - e.rgbGreen), std::abs(a.rgbRed - e.rgbRed)});
            if (apart > kRounding || (expanded.HasAlpha() && a.rgbReserved != e.rgbReserved)) {
                fprintf(stderr,
                        "image_ops_fuzzer: %s on a %u-bit picture, pixel (%d, %d): %02x%02x%02x alpha %u, "
                        "expansion %02x%02x%02x alpha %u\n",
                        operation, paletted.GetBitsPerPixel(), x, y, a.rgbRed, a.rgbGreen, a.rgbBlue, a.rgbReserved,
                        e.rgbRed, e.rgbGreen, e.rgbBlue, e.rgbReserved);
                Finding("paletted picture: colours unlike its expansion's");
            }
        }
    }
}

// Runs a point operation on the image and, when it is paletted, has no
// selection and no cancel request pending (the pixel loops stop at once, the
// palette paths do not look), on its 24-bit expansion too, and compares.
template <typename Operation>
void RunAgainstExpansion(PxImage& image, const char* name, OnGray onGray, Operation operation)
{
    const bool gray = image.GetBitsPerPixel() == 8 && image.IsGrayScale();
    const bool compared = image.HasPixels() && image.IsPaletted() && !image.HasSelection() && !image.IsBorrowedView() &&
                          image.GetCancelRequest() == 0 && !(gray && onGray == OnGray::BroughtBackToGray);
    PxImage expansion;
    if (compared) {
        expansion.CopyFrom(image, true, true, true);
        if (!expansion.IncreaseBpp(24)) {
            operation(image);
            return;
        }
    }
    const bool answer = operation(image);
    if (!compared)
        return;
    if (operation(expansion) != answer) {
        fprintf(stderr, "image_ops_fuzzer: %s answered %d on the paletted picture\n", name, answer);
        Finding("paletted picture: answered unlike its expansion");
    }
    ExpectExpansionColours(image, expansion, name);
}

// A selection shape drawn with `select` (picture, shift, level) at shift 0,
// then compared with the same shape moved by `margin` into a picture that
// holds it whole: every pixel it covers there takes the level here, every
// other keeps its value, except where `tolerated` (x, y) allows a
// difference. No comparison without a margin (a shape too far out for the
// model).
template <typename Select, typename Tolerated>
void SelectAndCompareWithMovedShape(PxImage& image, int32_t margin, uint8_t level, Select select, Tolerated tolerated)
{
    const int32_t width = image.GetWidth(), height = image.GetHeight();
    std::vector<uint8_t> before(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            before[x + static_cast<size_t>(y) * width] = image.GetSelectionAt(x, y);
    if (!select(image, 0, level) || margin == 0 || !image.HasPixels())
        return;
    const std::vector<uint8_t> covered = SelectionOfMovedShape(
        width, height, margin, [&](PxImage& larger, int32_t shift) { return select(larger, shift, 255); });
    if (covered.empty())
        return; // the larger picture cannot be made
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const size_t at = x + static_cast<size_t>(y) * width;
            const uint8_t expected = covered[at] ? level : before[at];
            if (image.GetSelectionAt(x, y) != expected && !tolerated(x, y)) {
                fprintf(stderr, "image_ops_fuzzer: pixel (%d, %d) of %d x %d: selection %u, the moved shape gives %u\n",
                        x, y, width, height, image.GetSelectionAt(x, y), expected);
                Finding("selection shape: differs from the same shape moved into a larger picture");
            }
        }
    }
}

// Any polygons, alone on a fresh plane of the picture's size, select nothing
// beyond their points' bounds (separators aside) and nothing beyond the box
// they widen.
void ExpectPolygonWithinItsBounds(int32_t width, int32_t height, const std::vector<POINT>& points)
{
    const PointBounds bounds = BoundsOfPoints(points);
    PxImage alone(width, height, 8, PXIMAGE_FORMAT_NONE);
    if (!alone.HasPixels() || !alone.SelectPolygon(points.data(), static_cast<int32_t>(points.size()), 255))
        return;
    RECT box;
    alone.GetSelectionBox(&box);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            if (alone.GetSelectionAt(x, y) == 0)
                continue;
            if (!bounds.Contains(x, y))
                Finding("polygon: selects a pixel beyond its points' bounds");
            if (x < box.left || x >= box.right || y < box.bottom || y >= box.top)
                Finding("polygon: selects a pixel beyond its selection box");
        }
    }
}

// The model of the area average: over a picture of one colour, where the
// outside reads that colour too (the modes that fold positions back onto
// the picture, or a fixed outside colour equal to it), every area averages
// to that colour within one level, whatever its place and size. The area is
// sampled again on a one-colour copy of the picture, in the picture's depth
// and with its planes. A box (both sides over 1) does not use the method; a
// thin area or a point samples with it, so only nearest and bilinear, which
// keep a level, are held to it there. Thin areas whose thin side is under a
// millionth may cover nothing (their edges fall together) and are left out.
void ExpectOneColourArea(const PxImage& image, float cx, float cy, float w, float h, PxSampleMethod method,
                         PxEdgeMode mode, const RGBQUAD* replacement, uint32_t seed)
{
    if (!image.HasPixels())
        return;
    const bool box = w > 1.0f && h > 1.0f;
    const bool keepsLevel = method == SAMPLE_NEAREST || method == SAMPLE_BILINEAR || method < 1 || method > 18;
    if (!box && !keepsLevel)
        return;
    if (!box && (w > 1.0f || h > 1.0f) && std::min(w, h) < 1e-6f)
        return;

    PxImage copy(image);
    const RGBQUAD outside = copy.GetEdgePixelColor(-1, -1, mode, replacement);
    const bool folds = mode == EDGE_WRAP || mode == EDGE_REPEAT || mode == EDGE_MIRROR;
    Noise noise(seed);
    // Paletted: one index (the transparent one when it is, so that the
    // background mode may match); 24-bit: a colour, the outside one for the
    // fixed-colour modes.
    const int32_t transparent = copy.GetTransparentIndex();
    const uint32_t entries = copy.GetPaletteEntryCount();
    const auto index = static_cast<uint8_t>(!folds && transparent >= 0 && static_cast<uint32_t>(transparent) < entries
                                                ? transparent
                                                : noise.Next() % std::max(entries, 1u));
    const RGBQUAD fill = folds ? RGBQUAD{noise.Next(), noise.Next(), noise.Next(), noise.Next()} : outside;
    for (int32_t y = 0; y < copy.GetHeight(); ++y) {
        for (int32_t x = 0; x < copy.GetWidth(); ++x) {
            if (copy.IsPaletted())
                copy.SetPixelIndex(x, y, index);
            else
                copy.SetPixelColor(x, y, fill, false);
            copy.SetAlphaAt(x, y, fill.rgbReserved);
        }
    }
    const RGBQUAD colour = copy.GetPixelColor(0, 0, true);
    auto near = [](uint8_t a, uint8_t b) { return std::abs(a - b) <= 1; };
    auto same = [&](const RGBQUAD& a, const RGBQUAD& b) {
        return near(a.rgbBlue, b.rgbBlue) && near(a.rgbGreen, b.rgbGreen) && near(a.rgbRed, b.rgbRed) &&
               (!copy.HasAlpha() || near(a.rgbReserved, b.rgbReserved));
    };
    if (!folds && !same(outside, colour))
        return;
    const RGBQUAD got = copy.SampleAreaColor(cx, cy, w, h, method, mode, replacement);
    if (!same(got, colour)) {
        fprintf(stderr,
                "image_ops_fuzzer: SampleAreaColor(%g, %g, %g, %g, method %d, mode %d) over %d x %d of one colour "
                "(%d, %d, %d, alpha %d): (%d, %d, %d, alpha %d)\n",
                cx, cy, w, h, method, mode, copy.GetWidth(), copy.GetHeight(), colour.rgbRed, colour.rgbGreen,
                colour.rgbBlue, colour.rgbReserved, got.rgbRed, got.rgbGreen, got.rgbBlue, got.rgbReserved);
        Finding("area average of one colour");
    }
}

// The model of the nearest sample: the pixel at floor(position + 0.5) on each
// axis, in double; outside the picture, the fixed-colour modes give the one
// outside colour on every side, and the folding modes the pixel that the
// position folds to, exactly at any distance (an infinity that wraps or
// mirrors gives what NaN gives). The position is also tried moved to within
// two pixels of the picture, where the sides are.
void ExpectNearestSample(const PxImage& image, float x, float y, PxEdgeMode mode, const RGBQUAD* replacement)
{
    if (!image.HasPixels() || std::isnan(x) || std::isnan(y))
        return;
    auto nearPicture = [](float v, int32_t side) {
        return std::isfinite(v) ? std::fmod(std::fabs(v), static_cast<float>(side) + 4.0f) - 2.0f : v;
    };
    const bool folds = mode == EDGE_WRAP || mode == EDGE_REPEAT || mode == EDGE_MIRROR;
    for (const float px : {x, nearPicture(x, image.GetWidth())}) {
        for (const float py : {y, nearPicture(y, image.GetHeight())}) {
            const double cx = std::floor(static_cast<double>(px) + 0.5);
            const double cy = std::floor(static_cast<double>(py) + 0.5);
            const bool inside = cx >= 0 && cx < image.GetWidth() && cy >= 0 && cy < image.GetHeight();
            RGBQUAD expected;
            if (inside)
                expected = image.GetPixelColor(static_cast<int32_t>(cx), static_cast<int32_t>(cy), true);
            else if (!folds || (mode != EDGE_REPEAT && (std::isinf(cx) || std::isinf(cy))))
                expected = image.GetEdgePixelColor(-1, -1, mode, replacement);
            else
                expected =
                    image.GetPixelColor(static_cast<int32_t>(FoldWholePosition(cx, image.GetWidth(), mode)),
                                        static_cast<int32_t>(FoldWholePosition(cy, image.GetHeight(), mode)), true);
            const RGBQUAD got = image.SampleColor(px, py, SAMPLE_NEAREST, mode, replacement);
            if (memcmp(&got, &expected, sizeof got) != 0) {
                fprintf(stderr,
                        "image_ops_fuzzer: nearest SampleColor(%.9g, %.9g, mode %d) of %d x %d: (%d, %d, %d, alpha "
                        "%d), pixel (%.17g, %.17g) gives (%d, %d, %d, alpha %d)\n",
                        px, py, mode, image.GetWidth(), image.GetHeight(), got.rgbRed, got.rgbGreen, got.rgbBlue,
                        got.rgbReserved, cx, cy, expected.rgbRed, expected.rgbGreen, expected.rgbBlue,
                        expected.rgbReserved);
                Finding("nearest sample");
            }
        }
    }
}

void RunOperation(Input& in, PxImage& image, PxImage& other)
{
    const uint8_t operation = in.Byte();
    const Params p(in);
    PxImage* into = p.Bit(0) ? &other : nullptr;
    const RGBQUAD color = p.Color(7);
    switch (operation % 96) {
    // geometry
    case 0: image.FlipVertical(p.Bit(1), p.Bit(2)); break;
    case 1: image.MirrorHorizontal(p.Bit(1), p.Bit(2)); break;
    case 2: image.RotateQuarterClockwise(into); break;
    case 3: image.RotateQuarterCounterclockwise(into); break;
    case 4: image.RotateHalfTurn(into); break;
    case 5: image.CropRectangle(p.Coord(0), p.Coord(1), p.Coord(2), p.Coord(3), into); break;
    case 6: image.AddBorders(p.In(0, -2, 16), p.In(1, -2, 16), p.In(2, -2, 16), p.In(3, -2, 16), color, into); break;
    case 7: image.CenterOnCanvas(p.Side(0), p.Side(1), color, into); break;
    case 8: image.ResizeSimple(p.Side(0), p.Side(1), p.Byte(2) % 4, into); break;
    case 9: image.ResizeSampled(p.Side(0), p.Side(1), p.Method(2), p.Edge(3), into, p.Bit(1)); break;
    case 10: image.QIShrink(p.Side(0), p.Side(1), into, p.Bit(1)); break;
    case 11: image.MakeThumbnail(p.Side(0), p.Side(1), color, into); break;
    case 12: RotateByAngleChecked(image, into, TurnAngle(p)); break;
    case 13:
        RotateSampledChecked(image, into, TurnAngle(p), p.Method(1), p.Edge(2), p.Bit(1) ? &color : nullptr, p.Bit(2),
                             p.Bit(3));
        break;
    case 14: {
        // Every other crop is a rectangle of up to a third of the picture
        // with its corner in the picture's middle half, turned by at most
        // about half a turn, so that more of them fit.
        const int32_t w = std::max(1, image.GetWidth()), h = std::max(1, image.GetHeight());
        if (p.Bit(4))
            CropRotatedChecked(image, into, p.In(0, w / 4, w * 3 / 4), p.In(1, h / 4, h * 3 / 4),
                               p.In(2, -1, std::max(1, w / 3)), p.In(3, -1, std::max(1, h / 3)), p.FloatIn(4, 3.2f));
        else
            CropRotatedChecked(image, into, p.Coord(0), p.Coord(1), p.Side(2), p.Side(3), p.Float(4));
        break;
    }
    case 15: image.Shear(p.Float(0), p.Float(1), p.Any(2), p.Any(3), p.Bit(1)); break;
    case 16: image.RadialDistort(p.Byte(0) % 6, p.Any(1), p.Float(2)); break;
    // sampling
    case 17: {
        const RGBQUAD* replacement = p.Bit(1) ? &color : nullptr;
        image.SampleColor(p.Float(0), p.Float(1), p.Method(2), p.Edge(3), replacement);
        ExpectNearestSample(image, p.Float(0), p.Float(1), p.Edge(3), replacement);
        break;
    }
    case 18: {
        // Sizes on every scale up to 2^32: the work follows the picture.
        const float width = p.Bit(2) ? p.Float(4) : p.FloatIn(4, std::ldexp(1.0f, p.Byte(6) % 33));
        const float height = p.Bit(3) ? p.Float(5) : p.FloatIn(5, std::ldexp(1.0f, (p.Word(6) >> 8) % 33));
        const RGBQUAD* replacement = p.Bit(1) ? &color : nullptr;
        image.SampleAreaColor(p.Float(0), p.Float(1), width, height, p.Method(2), p.Edge(3), replacement);
        ExpectOneColourArea(image, p.Float(0), p.Float(1), width, height, p.Method(2), p.Edge(3), replacement,
                            p.Word(6) >> 16);
        break;
    }
    case 19: image.GetEdgePixelColor(p.Any(0), p.Any(1), p.Edge(2), p.Bit(1) ? &color : nullptr); break;
    // depth, dithering, gray
    case 20: {
        static const uint32_t kDepths[] = {1, 4, 8, 24, 2, 0};
        std::vector<RGBQUAD> palette(256);
        Noise noise(p.Word(1));
        for (RGBQUAD& entry : palette)
            entry = RGBQUAD{noise.Next(), noise.Next(), noise.Next(), noise.Next()};
        image.DecreaseBpp(kDepths[p.Byte(0) % 6], p.Bit(1), p.Bit(2) ? palette.data() : nullptr, p.Word(2) % 300);
        break;
    }
    case 21: {
        static const uint32_t kDepths[] = {1, 4, 8, 24, 32, 0};
        image.IncreaseBpp(kDepths[p.Byte(0) % 6]);
        break;
    }
    case 22: image.DitherToMonochrome(p.In(0, -1, 9)); break;
    case 23: image.ConvertToGray(); break;
    case 24:
        RunAgainstExpansion(image, "InvertColors", OnGray::StaysLikeExpansion,
                            [](PxImage& i) { return i.InvertColors(); });
        break;
    // thresholds
    case 25: image.ThresholdToMonochrome(p.Byte(0)); break;
    case 26: image.ThresholdByMask(p.Bit(1) ? &other : nullptr); break;
    case 27: image.PaintByGrayLevel(p.Byte(0), p.Bit(1), color, p.Bit(2)); break;
    case 28: {
        const RECT box{p.Any(0), p.Any(1), p.Any(2), p.Any(3)};
        image.OptimalThreshold(p.In(4, -1, 5), p.Bit(1) ? &box : nullptr, p.Bit(2) ? &other : nullptr);
        break;
    }
    case 29:
        image.AdaptiveThreshold(p.In(0, -1, 3), p.In(1, -1, 70), p.Bit(1) ? &other : nullptr, p.Any(2), p.Float(3));
        break;
    // tone
    case 30: {
        std::vector<uint8_t> table(256);
        Noise noise(p.Word(0));
        for (uint8_t& entry : table)
            entry = noise.Next();
        auto pick = [&](int bit) { return p.Bit(bit) ? table.data() : nullptr; };
        RunAgainstExpansion(image, p.Bit(1) ? "ApplyLookupTable" : "ApplyChannelTables", OnGray::BroughtBackToGray,
                            [&](PxImage& i) {
                                return p.Bit(1) ? i.ApplyLookupTable(pick(2))
                                                : i.ApplyChannelTables(pick(2), pick(3), pick(4), pick(5));
                            });
        break;
    }
    case 31:
        RunAgainstExpansion(image, "AdjustBrightnessContrast", OnGray::BroughtBackToGray,
                            [&](PxImage& i) { return i.AdjustBrightnessContrast(p.Any(0), p.Any(1)); });
        break;
    case 32:
        RunAgainstExpansion(image, "ApplyGamma", OnGray::BroughtBackToGray,
                            [&](PxImage& i) { return i.ApplyGamma(p.Float(0)); });
        break;
    case 33:
        RunAgainstExpansion(image, "ApplyGammaPerChannel", OnGray::BroughtBackToGray,
                            [&](PxImage& i) { return i.ApplyGammaPerChannel(p.Float(0), p.Float(1), p.Float(2)); });
        break;
    case 34:
        RunAgainstExpansion(image, "ShiftChannels", OnGray::StaysLikeExpansion,
                            [&](PxImage& i) { return i.ShiftChannels(p.Any(0), p.Any(1), p.Any(2)); });
        break;
    case 35:
        RunAgainstExpansion(image, "SolarizeAbove", OnGray::StaysLikeExpansion,
                            [&](PxImage& i) { return i.SolarizeAbove(p.Byte(0), p.Bit(1)); });
        break;
    case 36: image.MeanGrayLevel(); break;
    case 37: image.AddNoise(p.Any(0)); break;
    case 38: image.ReduceRedEye(); break;
    // colour spaces and channels
    case 39:
        RunAgainstExpansion(image, "ConvertColorSpace", OnGray::StaysLikeExpansion,
                            [&](PxImage& i) { return i.ConvertColorSpace(p.Space(0), p.Space(1)); });
        break;
    case 40: {
        PxImage first, second, third, fourth;
        PxImage* a = p.Bit(1) ? &first : nullptr;
        bool made = false;
        switch (p.Byte(0) % 6) {
        case 0: made = image.ExtractRgbChannels(&first, &second, &third); break;
        case 1: made = image.ExtractHslChannels(&first, &second, &third); break;
        case 2: made = image.ExtractYuvChannels(a, &second, &third); break;
        case 3: made = image.ExtractYiqChannels(&first, &second, &third); break;
        case 4: made = image.ExtractXyzChannels(&first, &second, &third); break;
        default: made = image.ExtractCmykChannels(&first, &second, &third, &fourth); break;
        }
        if (made && p.Bit(2))
            image.MergeChannels(&first, &second, &third, p.Bit(3) ? &fourth : nullptr, p.Space(1));
        break;
    }
    case 41: image.SetHuePalette(p.Float(0)); break;
    case 42:
        RunAgainstExpansion(image, "ApplyHueSaturation", OnGray::StaysLikeExpansion,
                            [&](PxImage& i) { return i.ApplyHueSaturation(p.Byte(0), p.Byte(1), p.Float(2)); });
        break;
    case 43: image.Saturate(p.Any(0), p.Space(1)); break;
    // filters (windows up to 15 pixels: their work grows with their area)
    case 44: {
        std::vector<int32_t> kernel(49);
        Noise noise(p.Word(1));
        for (int32_t& weight : kernel)
            weight = static_cast<int8_t>(noise.Next());
        image.ConvolveKernel(p.Bit(1) ? kernel.data() : nullptr, p.In(0, -1, 7) % 8, p.Any(2), p.Any(3));
        break;
    }
    case 45: image.MinimumFilter(p.In(0, -1, 15) % 16); break;
    case 46: image.MaximumFilter(p.In(0, -1, 15) % 16); break;
    case 47: image.EdgeByRange(p.In(0, -1, 15) % 16); break;
    case 48: image.MedianFilter(p.In(0, -1, 15) % 16); break;
    case 49: image.ContourFilter(); break;
    case 50: image.JitterPixels(p.Any(0)); break;
    case 51:
        // The imaginary part from the second image only when the result goes
        // elsewhere: one image cannot be both parts.
        image.Fourier2D(&image, into == nullptr && p.Bit(1) ? &other : nullptr, into, nullptr, p.Bit(2) ? 1 : -1,
                        p.Bit(3), p.Bit(4));
        break;
    case 52: image.BlurGaussian(p.FloatIn(0, 40), into); break;
    case 53: image.BlurFlatAreas(p.FloatIn(0, 40), p.Byte(1), into); break;
    case 54: image.UnsharpSharpen(p.FloatIn(0, 40), p.Float(1), p.Any(2)); break;
    case 55: image.AntialiasEdges(p.Byte(0), p.Byte(1), p.Byte(2), p.Bit(1), p.Bit(2), into); break;
    case 56: image.RepairByCurvature(p.Float(0), p.In(1, -1, 4) % 5, p.Space(2)); break;
    // alpha
    case 57: image.CreateAlpha(); break;
    case 58: image.DeleteAlpha(); break;
    case 59: image.FillAlpha(p.Byte(0)); break;
    case 60: image.InvertAlpha(); break;
    case 61: p.Bit(1) ? image.MirrorAlpha() : image.FlipAlpha(); break;
    case 62: image.ExtractAlpha(p.Bit(1) ? &other : nullptr); break;
    case 63: image.ExtractPaletteAlpha(p.Bit(1) ? &other : nullptr); break;
    case 64: image.AlphaFromTransparency(); break;
    case 65:
        if (p.Bit(1))
            image.ClearPaletteAlpha();
        else
            image.SetPaletteAlpha(p.Bit(2));
        break;
    case 66: image.FlattenAlpha(); break;
    case 67: p.Bit(1) ? image.CopyAlphaFrom(other) : image.SetAlphaFromGray(other); break;
    case 68: image.SetAlphaAt(p.Any(0), p.Any(1), p.Byte(2)); break;
    // selection
    case 69: p.Bit(1) ? image.CreateSelection() : image.DeleteSelection(); break;
    case 70: image.FillSelection(p.Byte(0)); break;
    case 71: image.InvertSelection(); break;
    case 72: image.SelectionSet(other); break;
    case 73: p.Bit(1) ? image.MirrorSelection() : image.FlipSelection(); break;
    case 74: image.SelectPixel(p.Any(0), p.Any(1), p.Byte(2)); break;
    case 75:
    case 76: {
        const int32_t left = p.Coord(0), top = p.Coord(1), right = p.Coord(2), bottom = p.Coord(3);
        const bool ellipse = operation % 96 == 76;
        const std::vector<POINT> corners = {{left, top}, {right, bottom}};
        SelectAndCompareWithMovedShape(
            image, MarginHolding(corners, image.GetWidth(), image.GetHeight(), 200), p.Byte(4),
            [&](PxImage& picture, int32_t shift, uint8_t level) {
                const int32_t l = left + shift, t = top + shift, r = right + shift, b = bottom + shift;
                return ellipse ? picture.SelectEllipse(l, t, r, b, level) : picture.SelectRectangle(l, t, r, b, level);
            },
            [](int32_t, int32_t) { return false; });
        break;
    }
    case 77: {
        std::vector<POINT> points(p.Byte(0) % 12);
        for (size_t i = 0; i < points.size(); ++i) // coordinates anywhere: the edges are clipped
            points[i] = POINT{i < 3 ? p.Coord(1 + static_cast<int>(i)) : p.Coord(4 + static_cast<int>(i % 3)),
                              static_cast<LONG>(p.Word(6) >> (i % 4 * 8) & 0xFF) - 96};
        if (p.Bit(1) && points.size() > 3)
            points[points.size() / 2].x = -1; // a separator
        // The model holds for polygons whose edges cross nowhere and keep 3
        // pixels apart, but for a pixel next to an edge where the float walk
        // rounds otherwise once moved.
        int32_t margin = MarginHolding(points, image.GetWidth(), image.GetHeight(), 200);
        if (margin != 0 && (!PolygonsCrossNowhere(points) || !EdgesKeepApart(points, 3.0)))
            margin = 0;
        SelectAndCompareWithMovedShape(
            image, margin, p.Byte(5),
            [&](PxImage& picture, int32_t shift, uint8_t level) {
                const std::vector<POINT> moved = MovedPoints(points, shift);
                return picture.SelectPolygon(moved.data(), static_cast<int32_t>(moved.size()), level);
            },
            [&](int32_t x, int32_t y) { return NearAnEdge(points, x, y); });
        ExpectPolygonWithinItsBounds(image.GetWidth(), image.GetHeight(), points);
        break;
    }
    case 78: image.SelectByColor(color, p.Byte(0)); break;
    case 79: image.ExtractSelection(p.Bit(1) ? &other : nullptr); break;
    case 80:
        if (p.Bit(1))
            image.CopySelectionFrom(other);
        else
            image.UpdateSelectionBox();
        break;
    // layers
    case 81: image.AddLayer(p.In(0, -2, 4)); break;
    case 82: image.DeleteLayer(p.In(0, -2, 4)); break;
    case 83: image.DeleteAllLayers(); break;
    case 84:
        if (PxImage* layer = image.GetLayer(p.In(0, -1, 4))) {
            if (p.Bit(1))
                layer->Create(1 + p.Byte(1) % 16, 1 + p.Byte(2) % 16, p.Byte(3) % 30, p.Byte(4) % 5);
            layer->SetLayerOffset(p.Any(5), p.Any(6));
        }
        break;
    // drawing and pixels (line ends within +-5000: the walk visits every step)
    case 85: image.SetPixelColor(p.Any(0), p.Any(1), color, p.Bit(1)); break;
    case 86: image.SetPixelIndex(p.Any(0), p.Any(1), p.Byte(2)); break;
    case 87: image.BlendPixelColor(p.In(0, -2, 66), p.In(1, -2, 66), color, p.Float(2), p.Bit(1)); break;
    case 88:
        image.PlotLine(p.In(0, -5000, 5000) % 5001, p.In(1, -5000, 5000) % 5001, p.In(2, -5000, 5000) % 5001,
                       p.In(3, -5000, 5000) % 5001, color, p.Bit(1));
        break;
    case 89: image.MakeTransparencyMask(into); break;
    case 90:
        switch (p.Byte(0) % 6) {
        case 0: image.SetPaletteEntry(p.Byte(1), color); break;
        case 1: image.SwapPaletteIndices(p.Byte(1), p.Byte(2)); break;
        case 2: image.MixPaletteWithColor(p.Word(1), p.Word(2)); break;
        case 3: image.SwapRedBlueEverywhere(); break;
        case 4: image.FindNearestIndex(color); break;
        default: image.SetImportantColorCount(p.Word(1)); break;
        }
        break;
    // mixing and flood fill
    case 91: image.MixWith(other, static_cast<PxMixOp>(p.Byte(0) % 12), p.Coord(1), p.Coord(2), p.Bit(1)); break;
    case 92: image.OverlayImage(other, p.Coord(0), p.Coord(1)); break;
    case 93: image.FloodFillFrom(p.Any(0), p.Any(1), color, p.Byte(2), p.Byte(3), p.Bit(1), p.Byte(4)); break;
    // settings that later operations and the codecs read
    case 94: {
        static const uint32_t kFormats[] = {0, 1, 3, 4};
        switch (p.Byte(0) % 6) {
        case 0: image.SetTransparentIndex(p.Any(1)); break;
        case 1: image.SetTransparentColor(color); break;
        case 2: image.SetCompressionQualityF(p.Float(1)); break;
        case 3: image.SetCodecOptions(p.Word(1), kFormats[p.Byte(2) % 4]); break;
        case 4: image.SetHorizontalDpi(p.Any(1)); break;
        default: image.SetCancelRequest(p.Bit(1)); break; // later long loops stop at once
        }
        break;
    }
    // copies
    default:
        switch (p.Byte(0) % 3) {
        case 0: other = image; break;
        case 1: other.CopyFrom(image, p.Bit(1), p.Bit(2), p.Bit(3)); break;
        default: other.TakeOver(image, p.Bit(1)); break;
        }
        break;
    }
}

// Pictures that grew past the run's size (a turn, borders) are scaled back.
void KeepSmall(PxImage& image)
{
    if (!Small(image))
        image.ResizeSimple(std::min(image.GetWidth(), kMaxSide), std::min(image.GetHeight(), kMaxSide), 1);
}

RECT ClampedSelectionBox(const PxImage& image)
{
    RECT box;
    image.GetSelectionBox(&box);
    const LONG width = image.GetWidth(), height = image.GetHeight();
    return RECT{std::clamp<LONG>(box.left, 0, width), std::clamp<LONG>(box.top, 0, height),
                std::clamp<LONG>(box.right, 0, width), std::clamp<LONG>(box.bottom, 0, height)};
}

// Whether a snapshot read back what was written: pixels, planes, settings,
// layers (each knowing its parent) and frames.
void ExpectEqual(const PxImage& a, const PxImage& b)
{
    ExpectSame(a.HasPixels() == b.HasPixels(), "snapshot: pixels present");
    if (a.HasPixels()) {
        ExpectSame(a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
                       a.GetBitsPerPixel() == b.GetBitsPerPixel() && a.GetDibSize() == b.GetDibSize(),
                   "snapshot: size or depth");
        // The palette and rows; the block's own header is refreshed from the
        // image's when it is used (the BMP writer), so only the image's counts.
        const auto* blockA = static_cast<const uint8_t*>(a.GetDibBlock());
        const auto* blockB = static_cast<const uint8_t*>(b.GetDibBlock());
        for (uint32_t i = sizeof(BITMAPINFOHEADER); i < a.GetDibSize(); ++i) {
            if (blockA[i] != blockB[i]) {
                fprintf(stderr, "image_ops_fuzzer: byte %u of the DIB block: %u, read back %u\n", i, blockA[i],
                        blockB[i]);
                Finding("snapshot: DIB block");
            }
        }
        const size_t plane = static_cast<size_t>(a.GetWidth()) * static_cast<size_t>(a.GetHeight());
        ExpectSame(a.HasAlpha() == b.HasAlpha(), "snapshot: alpha plane present");
        ExpectSame(!a.HasAlpha() || memcmp(a.GetAlphaPointer(0, 0), b.GetAlphaPointer(0, 0), plane) == 0,
                   "snapshot: alpha plane");
        ExpectSame(a.HasSelection() == b.HasSelection(), "snapshot: selection plane present");
        ExpectSame(!a.HasSelection() || memcmp(a.GetSelectionPointer(0, 0), b.GetSelectionPointer(0, 0), plane) == 0,
                   "snapshot: selection plane");
        // The reader clamps the box to the picture, as every operation does
        // before it uses one (a resize leaves the old size's box).
        const RECT boxA = ClampedSelectionBox(a), boxB = ClampedSelectionBox(b);
        ExpectSame(memcmp(&boxA, &boxB, sizeof(RECT)) == 0, "snapshot: selection box");
        ExpectSame(a.GetImportantColorCount() == b.GetImportantColorCount(), "snapshot: important colours");
    }
    const float qualityA = a.GetCompressionQualityF(), qualityB = b.GetCompressionQualityF();
    int32_t offsetA[2], offsetB[2];
    a.GetLayerOffset(&offsetA[0], &offsetA[1]);
    b.GetLayerOffset(&offsetB[0], &offsetB[1]);
    ExpectSame(a.GetTransparentIndex() == b.GetTransparentIndex(), "snapshot: transparent index");
    ExpectSame(a.GetHorizontalDpi() == b.GetHorizontalDpi() && a.GetVerticalDpi() == b.GetVerticalDpi(),
               "snapshot: resolution");
    ExpectSame(a.GetFormatId() == b.GetFormatId(), "snapshot: format id");
    ExpectSame(a.GetPaletteAlpha() == b.GetPaletteAlpha() && a.GetAlphaMax() == b.GetAlphaMax(),
               "snapshot: alpha settings");
    ExpectSame(memcmp(&qualityA, &qualityB, sizeof(float)) == 0, "snapshot: quality");
    ExpectSame(offsetA[0] == offsetB[0] && offsetA[1] == offsetB[1], "snapshot: layer offset");
    ExpectSame(a.GetCancelRequest() == b.GetCancelRequest(), "snapshot: cancel request");
    for (uint32_t format : {PXIMAGE_FORMAT_BMP, PXIMAGE_FORMAT_JPG, PXIMAGE_FORMAT_PNG})
        ExpectSame(a.GetCodecOptions(format) == b.GetCodecOptions(format), "snapshot: codec options");

    ExpectSame(a.GetLayerCount() == b.GetLayerCount(), "snapshot: layer count");
    for (int32_t i = 0; i < a.GetLayerCount(); ++i) {
        ExpectSame(b.GetLayer(i) != nullptr && b.GetLayer(i)->GetParentImage() == &b, "snapshot: layer's parent");
        ExpectEqual(*a.GetLayer(i), *b.GetLayer(i));
    }
    ExpectSame(a.GetFrameCount() == b.GetFrameCount(), "snapshot: frame count");
    for (int32_t i = 0; i < a.GetFrameCount(); ++i) {
        ExpectSame(b.GetFrameImage(i) != nullptr, "snapshot: frame");
        ExpectEqual(*a.GetFrameImage(i), *b.GetFrameImage(i));
    }
}

// How deep the image's layers and frames nest (0 without any).
int Nesting(const PxImage& image)
{
    int deepest = 0;
    for (int32_t i = 0; i < image.GetLayerCount(); ++i)
        deepest = std::max(deepest, 1 + Nesting(*image.GetLayer(i)));
    for (int32_t i = 0; i < image.GetFrameCount(); ++i)
        deepest = std::max(deepest, 1 + Nesting(*image.GetFrameImage(i)));
    return deepest;
}

void RoundTripSnapshot(const PxImage& image)
{
    const size_t size = image.GetSnapshotSize();
    if (size == 0) {
        // Layers nested deeper than the reader takes are not written.
        ExpectSame(!image.HasPixels() || Nesting(image) > 32, "snapshot: no size for an image with pixels");
        return;
    }
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size]);
    ExpectSame(image.WriteSnapshot(bytes.get()) == size, "snapshot: written size");
    PxImage copy;
    ExpectSame(copy.ReadSnapshot(bytes.get(), size) == size, "snapshot: not read back");
    ExpectEqual(image, copy);
}

void RoundTripCodecs(PxImage& image)
{
    if (!image.HasPixels())
        return;
    for (uint32_t format : {PXIMAGE_FORMAT_BMP, PXIMAGE_FORMAT_PNG, PXIMAGE_FORMAT_JPG}) {
        uint8_t* encoded = nullptr;
        int32_t size = 0;
        if (!image.EncodeToMemory(encoded, size, format))
            continue;
        PxImage decoded;
        const bool read = decoded.DecodeFromMemory(encoded, static_cast<uint32_t>(size), format);
        PxImage::FreeEncodedBuffer(encoded);
        ExpectSame(read, "codec: an encoded picture does not decode");
        ExpectSame(decoded.GetWidth() == image.GetWidth() && decoded.GetHeight() == image.GetHeight(),
                   "codec: decoded size");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input in(data, size);
    PxImage image;
    if (!MakeImage(in, image))
        return 0;
    PxImage other(image);
    for (int i = 0; i < kMaxOperations && in.Left() > 0; ++i) {
        // On the image, the second image, or the image's deepest last layer
        // (whose results may go into the second image, never into its parent).
        const uint8_t target = in.Byte() % 4;
        PxImage& on = target == 1 ? other : target == 2 ? *DeepestLayer(image) : image;
        RunOperation(in, on, &on == &other ? image : other);
        KeepSmall(on);
        KeepSmall(other);
        KeepSmall(image);
    }
    for (PxImage* picture : {&image, &other}) {
        picture->SetCancelRequest(0);
        RoundTripSnapshot(*picture);
        RoundTripCodecs(*picture);
    }
    return 0;
}
