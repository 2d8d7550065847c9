// The two-dimensional transform of a grid (see px_fourier_grid.h). Lines of
// a power-of-two length are transformed eight at a time: a group of eight
// rows or columns is copied into a buffer that holds element e of all eight
// side by side (bit-reversed on the way in), and every butterfly of the
// radix-2 transform then works on eight lanes at once, each lane computing
// exactly what FourierRadix2 computes for its line (the same twiddles, the
// same products and sums in the same order, no FMA). Lines left over, and
// lines of other lengths, go one at a time through FourierRadix2 or
// FourierDirect.
#include "image/processing/px_fourier_grid.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "image/core/px_cpu_features.h"
#include "image/core/px_image.h"

namespace
{

constexpr int32_t kLanes = 8;

int32_t Log2(int32_t n)
{
    int32_t m = 0;
    while ((int64_t{1} << m) < n)
        ++m;
    return m;
}

// The butterflies of one group: x and y hold n elements of kLanes doubles,
// already in bit-reversed order. Scaling by 1 / n is a multiplication by its
// exact reciprocal (a power of two), which rounds as the division does.
struct Butterflies {
    const double* cosines;
    const double* sines;
    double sign;
    int64_t n;
    bool scale;
};

// Four lanes of doubles in the compiler's vector arithmetic: two SSE2
// registers, or one AVX register in the AVX2 instance of the same code.
typedef double Doubles4 __attribute__((vector_size(4 * sizeof(double))));

inline __attribute__((always_inline)) void ButterfliesIn(const Butterflies& b, double* x, double* y)
{
    int64_t l2 = 1;
    while (l2 < b.n) {
        const int64_t l1 = l2;
        l2 *= 2;
        const int64_t stride = b.n / l2;
        for (int64_t group = 0; group < b.n; group += l2) {
            for (int64_t jj = 0; jj < l1; ++jj) {
                const double c = b.cosines[jj * stride];
                const double s = b.sign * b.sines[jj * stride];
                const Doubles4 u1 = {c, c, c, c};
                const Doubles4 u2 = {s, s, s, s};
                const int64_t i = group + jj;
                double* xi = x + i * kLanes;
                double* yi = y + i * kLanes;
                double* xj = x + (i + l1) * kLanes;
                double* yj = y + (i + l1) * kLanes;
                for (int32_t q = 0; q < kLanes; q += 4) {
                    // Copies, not returns: vectors stay out of the calling
                    // convention, which differs with AVX.
                    Doubles4 x0, y0, x1, y1;
                    memcpy(&x0, xi + q, sizeof x0);
                    memcpy(&y0, yi + q, sizeof y0);
                    memcpy(&x1, xj + q, sizeof x1);
                    memcpy(&y1, yj + q, sizeof y1);
                    const Doubles4 t1 = u1 * x1 - u2 * y1;
                    const Doubles4 t2 = u1 * y1 + u2 * x1;
                    const Doubles4 out[4] = {x0 - t1, y0 - t2, x0 + t1, y0 + t2};
                    memcpy(xj + q, &out[0], sizeof(Doubles4));
                    memcpy(yj + q, &out[1], sizeof(Doubles4));
                    memcpy(xi + q, &out[2], sizeof(Doubles4));
                    memcpy(yi + q, &out[3], sizeof(Doubles4));
                }
            }
        }
    }
    if (!b.scale)
        return;
    const double inverse = 1.0 / static_cast<double>(b.n);
    for (int64_t i = 0; i < b.n * kLanes; ++i) {
        x[i] *= inverse;
        y[i] *= inverse;
    }
}

void ButterfliesSse2(const Butterflies& b, double* x, double* y)
{
    ButterfliesIn(b, x, y);
}

#ifdef PX_HAVE_AVX2_PATH
PX_TARGET_AVX2 void ButterfliesAvx2(const Butterflies& b, double* x, double* y)
{
    ButterfliesIn(b, x, y);
}
#endif

void RunButterflies(const Butterflies& b, double* x, double* y)
{
#ifdef PX_HAVE_AVX2_PATH
    if (PxCpuHasAvx2()) {
        ButterfliesAvx2(b, x, y);
        return;
    }
#endif
    ButterfliesSse2(b, x, y);
}

// Every line of one direction of the grid: `count` lines of n points, point
// e of line l at base[l * lineStep + e * pointStep]. Groups of kLanes lines
// go through the buffers, the rest one at a time through FourierRadix2.
struct Lines {
    int64_t count;
    int64_t n;
    int64_t lineStep;
    int64_t pointStep;
};

// Point e of kLanes lines into element reversed[e] of the buffer; adjacent
// lines (columns) are adjacent doubles and move as one block.
void CopyIn(const double* base, const Lines& lines, const int64_t* reversed, double* buffer)
{
    for (int64_t e = 0; e < lines.n; ++e) {
        double* to = buffer + reversed[e] * kLanes;
        const double* from = base + e * lines.pointStep;
        if (lines.lineStep == 1) {
            memcpy(to, from, kLanes * sizeof(double));
            continue;
        }
        for (int32_t lane = 0; lane < kLanes; ++lane)
            to[lane] = from[lane * lines.lineStep];
    }
}

void CopyOut(const double* buffer, const Lines& lines, double* base)
{
    for (int64_t e = 0; e < lines.n; ++e) {
        const double* from = buffer + e * kLanes;
        double* to = base + e * lines.pointStep;
        if (lines.lineStep == 1) {
            memcpy(to, from, kLanes * sizeof(double));
            continue;
        }
        for (int32_t lane = 0; lane < kLanes; ++lane)
            to[lane * lines.lineStep] = from[lane];
    }
}

bool TransformRadix2Lines(double* re, double* im, const Lines& lines, int32_t direction)
{
    const int64_t n = lines.n;
    const size_t cells = static_cast<size_t>(n) * kLanes;
    std::unique_ptr<double[]> x(new (std::nothrow) double[cells]);
    std::unique_ptr<double[]> y(new (std::nothrow) double[cells]);
    std::unique_ptr<int64_t[]> reversed(new (std::nothrow) int64_t[static_cast<size_t>(n)]);
    std::unique_ptr<double[]> lineX(new (std::nothrow) double[static_cast<size_t>(n)]);
    std::unique_ptr<double[]> lineY(new (std::nothrow) double[static_cast<size_t>(n)]);
    if (!x || !y || !reversed || !lineX || !lineY)
        return false;
    const int32_t m = Log2(static_cast<int32_t>(n));
    for (int64_t e = 0; e < n; ++e) {
        int64_t r = 0;
        for (int32_t bit = 0; bit < m; ++bit)
            r |= ((e >> bit) & 1) << (m - 1 - bit);
        reversed[static_cast<size_t>(e)] = r;
    }
    const PxTwiddleTable& twiddles = PxTwiddlesFor(n);
    const Butterflies butterflies{twiddles.cosines.data(), twiddles.sines.data(), direction == 1 ? -1.0 : 1.0, n,
                                  direction == 1};
    int64_t line = 0;
    for (; line + kLanes <= lines.count; line += kLanes) {
        double* reBase = re + line * lines.lineStep;
        double* imBase = im + line * lines.lineStep;
        CopyIn(reBase, lines, reversed.get(), x.get());
        CopyIn(imBase, lines, reversed.get(), y.get());
        RunButterflies(butterflies, x.get(), y.get());
        CopyOut(x.get(), lines, reBase);
        CopyOut(y.get(), lines, imBase);
    }
    for (; line < lines.count; ++line) {
        double* reBase = re + line * lines.lineStep;
        double* imBase = im + line * lines.lineStep;
        for (int64_t e = 0; e < n; ++e) {
            lineX[static_cast<size_t>(e)] = reBase[e * lines.pointStep];
            lineY[static_cast<size_t>(e)] = imBase[e * lines.pointStep];
        }
        PxImage::FourierRadix2(direction, m, lineX.get(), lineY.get());
        for (int64_t e = 0; e < n; ++e) {
            reBase[e * lines.pointStep] = lineX[static_cast<size_t>(e)];
            imBase[e * lines.pointStep] = lineY[static_cast<size_t>(e)];
        }
    }
    return true;
}

// Lines of other lengths, one at a time by the direct transform.
bool TransformDirectLines(double* re, double* im, const Lines& lines, int32_t direction)
{
    const size_t n = static_cast<size_t>(lines.n);
    std::unique_ptr<double[]> buffers(new (std::nothrow) double[4 * n]);
    if (!buffers)
        return false;
    double* x = buffers.get();
    double* y = x + n;
    for (int64_t line = 0; line < lines.count; ++line) {
        double* reBase = re + line * lines.lineStep;
        double* imBase = im + line * lines.lineStep;
        for (size_t e = 0; e < n; ++e) {
            x[e] = reBase[static_cast<int64_t>(e) * lines.pointStep];
            y[e] = imBase[static_cast<int64_t>(e) * lines.pointStep];
        }
        PxImage::FourierDirect(direction, static_cast<int32_t>(n), x, y, y + n, y + 2 * n);
        for (size_t e = 0; e < n; ++e) {
            reBase[static_cast<int64_t>(e) * lines.pointStep] = x[e];
            imBase[static_cast<int64_t>(e) * lines.pointStep] = y[e];
        }
    }
    return true;
}

bool TransformLines(double* re, double* im, const Lines& lines, int32_t direction)
{
    if (PxImage::IsPowerOfTwo(static_cast<int32_t>(lines.n)))
        return TransformRadix2Lines(re, im, lines, direction);
    return TransformDirectLines(re, im, lines, direction);
}

} // namespace

const PxTwiddleTable& PxTwiddlesFor(int64_t n)
{
    thread_local PxTwiddleTable tables[2];
    thread_local int32_t next = 0;
    for (const PxTwiddleTable& t : tables)
        if (t.n == n)
            return t;
    PxTwiddleTable& t = tables[next];
    next = 1 - next;
    t.n = n;
    const size_t half = static_cast<size_t>(std::max<int64_t>(n / 2, 1));
    t.cosines.resize(half);
    t.sines.resize(half);
    const double pi = 3.14159265358979323846;
    for (size_t k = 0; k < half; ++k) {
        t.cosines[k] = std::cos(2.0 * pi * static_cast<double>(k) / static_cast<double>(n));
        t.sines[k] = std::sin(2.0 * pi * static_cast<double>(k) / static_cast<double>(n));
    }
    return t;
}

bool PxFourierGrid(double* re, double* im, int32_t width, int32_t height, int32_t direction)
{
    // Rows first, then columns, as the transform is defined.
    return TransformLines(re, im, Lines{height, width, width, 1}, direction) &&
           TransformLines(re, im, Lines{width, height, 1, width}, direction);
}
