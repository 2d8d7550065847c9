// Fourier transforms: the one-dimensional radix-2 and direct transforms over
// arrays of doubles, and the two-dimensional transform of a pair of 8-bit
// gray images (real and imaginary parts around 128), written back scaled
// around 128 or as log magnitude and phase.
//
// Refused: Fourier2D without any source, with a working image without
// pixels, or when its grid (width x height x 16 bytes, computed in 64 bits)
// cannot be allocated ("Fourier2D: can't allocate memory").
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "image/px_processing.h"

namespace
{

// cos and sin of 2 pi k / n for k < n / 2, kept per thread for the last
// length (a two-dimensional transform repeats one or two lengths).
struct TwiddleTable {
    int64_t n = 0;
    std::vector<double> cosines;
    std::vector<double> sines;
};

const TwiddleTable& TwiddlesFor(int64_t n)
{
    thread_local TwiddleTable tables[2];
    thread_local int32_t next = 0;
    for (const TwiddleTable& t : tables)
        if (t.n == n)
            return t;
    TwiddleTable& t = tables[next];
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

const std::vector<double>& TwiddleCosines(int64_t n)
{
    return TwiddlesFor(n).cosines;
}

const std::vector<double>& TwiddleSines(int64_t n)
{
    return TwiddlesFor(n).sines;
}

} // namespace

bool PxImage::IsPowerOfTwo(int32_t n)
{
    if (n <= 0)
        return false;
    return (n & (n - 1)) == 0;
}

bool PxImage::FourierRadix2(int32_t direction, int32_t m, double* x, double* y)
{
    const int64_t n = int64_t{1} << m;

    // Bit-reversal reordering.
    int64_t j = 0;
    for (int64_t i = 0; i < n - 1; ++i) {
        if (i < j) {
            std::swap(x[i], x[j]);
            std::swap(y[i], y[j]);
        }
        int64_t k = n / 2;
        while (k <= j) {
            j -= k;
            k /= 2;
        }
        j += k;
    }

    // The butterflies' twiddles exp(-+i pi j / l1) are read from one table of
    // exp(-+2 pi i k / n) instead of the half-angle and product recurrences,
    // whose rounding grows with every stage (1e-8 at 65,536 points); the
    // transform is otherwise the same.
    const std::vector<double>& cosines = TwiddleCosines(n);
    const std::vector<double>& sines = TwiddleSines(n);
    const double sign = direction == 1 ? -1.0 : 1.0;
    int64_t l2 = 1;
    for (int32_t stage = 0; stage < m; ++stage) {
        const int64_t l1 = l2;
        l2 *= 2;
        const int64_t stride = n / l2;
        for (int64_t jj = 0; jj < l1; ++jj) {
            const double u1 = cosines[static_cast<size_t>(jj * stride)];
            const double u2 = sign * sines[static_cast<size_t>(jj * stride)];
            for (int64_t i = jj; i < n; i += l2) {
                const int64_t i1 = i + l1;
                const double t1 = u1 * x[i1] - u2 * y[i1];
                const double t2 = u1 * y[i1] + u2 * x[i1];
                x[i1] = x[i] - t1;
                y[i1] = y[i] - t2;
                x[i] += t1;
                y[i] += t2;
            }
        }
    }

    if (direction == 1) {
        for (int64_t i = 0; i < n; ++i) {
            x[i] /= static_cast<double>(n);
            y[i] /= static_cast<double>(n);
        }
    }
    return true;
}

bool PxImage::FourierDirect(int32_t direction, int32_t n, double* x1, double* y1, double* x2, double* y2)
{
    // The single-precision pi bounds the accuracy to about 1e-4 on long lines.
    const double pi = static_cast<double>(3.1415927f);
    for (int32_t i = 0; i < n; ++i) {
        const double a = -direction * 2.0 * pi * i / n;
        double re = 0.0;
        double im = 0.0;
        for (int32_t k = 0; k < n; ++k) {
            const double c = std::cos(k * a);
            const double s = std::sin(k * a);
            re += x1[k] * c - y1[k] * s;
            im += x1[k] * s + y1[k] * c;
        }
        x2[i] = re;
        y2[i] = im;
    }
    for (int32_t i = 0; i < n; ++i) {
        x1[i] = direction == 1 ? x2[i] / n : x2[i];
        y1[i] = direction == 1 ? y2[i] / n : y2[i];
    }
    return true;
}
