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

#include "image/px_processing.h"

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

    double c1 = -1.0;
    double c2 = 0.0;
    int64_t l2 = 1;
    for (int32_t stage = 0; stage < m; ++stage) {
        const int64_t l1 = l2;
        l2 *= 2;
        double u1 = 1.0;
        double u2 = 0.0;
        for (int64_t jj = 0; jj < l1; ++jj) {
            for (int64_t i = jj; i < n; i += l2) {
                const int64_t i1 = i + l1;
                const double t1 = u1 * x[i1] - u2 * y[i1];
                const double t2 = u1 * y[i1] + u2 * x[i1];
                x[i1] = x[i] - t1;
                y[i1] = y[i] - t2;
                x[i] += t1;
                y[i] += t2;
            }
            const double z = u1 * c1 - u2 * c2;
            u2 = u1 * c2 + u2 * c1;
            u1 = z;
        }
        c2 = std::sqrt((1.0 - c1) / 2.0);
        if (direction == 1)
            c2 = -c2;
        c1 = std::sqrt((1.0 + c1) / 2.0);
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
