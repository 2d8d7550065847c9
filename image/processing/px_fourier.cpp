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

#include "image/processing/px_fourier_grid.h"
#include "image/processing/px_processing.h"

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
    const PxTwiddleTable& twiddles = PxTwiddlesFor(n);
    const std::vector<double>& cosines = twiddles.cosines;
    const std::vector<double>& sines = twiddles.sines;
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

namespace
{

int32_t Log2(int32_t n)
{
    int32_t m = 0;
    while ((int64_t{1} << m) < n)
        ++m;
    return m;
}

int32_t NextPowerOfTwo(int32_t n)
{
    return PxImage::IsPowerOfTwo(n) ? n : static_cast<int32_t>(std::min<int64_t>(int64_t{1} << Log2(n), INT32_MAX));
}

} // namespace

bool PxImage::Fourier2D(PxImage* realSource, PxImage* imaginarySource, PxImage* realDestination,
                        PxImage* imaginaryDestination, int32_t direction, bool forcePowerOfTwo, bool magnitude)
{
    const PxImage* sized = realSource != nullptr ? realSource : imaginarySource;
    if (sized == nullptr) {
        SetErrorText("Fourier2D: no source");
        return false;
    }
    int32_t width = sized->GetWidth();
    int32_t height = sized->GetHeight();
    // Lines of a power-of-two length take the radix-2 transform (see
    // PxFourierGrid); forcing resizes both sides to one.
    if (forcePowerOfTwo && (!IsPowerOfTwo(width) || !IsPowerOfTwo(height))) {
        width = NextPowerOfTwo(width);
        height = NextPowerOfTwo(height);
    }

    // The working image of each part: its destination (a copy of its source
    // when both are given), else its source, else a new zero part.
    std::unique_ptr<PxImage> made[2];
    PxImage* work[2] = {};
    PxImage* sources[2] = {realSource, imaginarySource};
    PxImage* destinations[2] = {realDestination, imaginaryDestination};
    for (int part = 0; part < 2; ++part) {
        if (sources[part] != nullptr && destinations[part] != nullptr && sources[part] != destinations[part])
            destinations[part]->CopyFrom(*sources[part], true, false, false);
        work[part] = destinations[part] != nullptr ? destinations[part] : sources[part];
        if (work[part] == nullptr) {
            // A part that is not given is zero: index 128 everywhere.
            made[part].reset(new (std::nothrow) PxImage());
            if (made[part] == nullptr || width <= 0 || height <= 0 ||
                made[part]->Create(width, height, 8, PXIMAGE_FORMAT_NONE) == nullptr)
                break;
            made[part]->SetGrayPalette();
            made[part]->FillPixels(128);
            work[part] = made[part].get();
        } else if (!PxIsGray8(*work[part])) {
            work[part]->ConvertToGray();
        }
    }
    if (work[0] == nullptr || work[1] == nullptr || !work[0]->HasPixels() || !work[1]->HasPixels()) {
        SetErrorText("Fourier2D: an image without pixels");
        return false;
    }
    for (PxImage* image : work) {
        if (image->GetWidth() != width || image->GetHeight() != height)
            image->ResizeSimple(width, height, 0);
    }
    if (work[0]->GetWidth() != width || work[1]->GetWidth() != width || work[0]->GetHeight() != height ||
        work[1]->GetHeight() != height) {
        SetErrorText("Fourier2D: can't resize");
        return false;
    }

    // The grid: w x h x 16 bytes, counted in 64 bits.
    const uint64_t cells = static_cast<uint64_t>(width) * static_cast<uint32_t>(height);
    const int32_t longest = std::max(width, height);
    std::unique_ptr<double[]> re, im;
    if (cells <= SIZE_MAX / (2 * sizeof(double))) {
        re.reset(new (std::nothrow) double[static_cast<size_t>(cells)]);
        im.reset(new (std::nothrow) double[static_cast<size_t>(cells)]);
    }
    if (!re || !im) {
        SetErrorText("Fourier2D: can't allocate memory");
        return false;
    }
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* realRow = work[0]->GetPixelRow(static_cast<uint32_t>(y));
        const uint8_t* imaginaryRow = work[1]->GetPixelRow(static_cast<uint32_t>(y));
        for (int32_t x = 0; x < width; ++x) {
            re[static_cast<size_t>(y) * width + x] = realRow[x] - 128.0;
            im[static_cast<size_t>(y) * width + x] = imaginaryRow[x] - 128.0;
        }
    }
    if (!PxFourierGrid(re.get(), im.get(), width, height, direction)) {
        SetErrorText("Fourier2D: can't allocate memory");
        return false;
    }

    double nn = std::pow(2.0, std::log(static_cast<double>(longest)) / std::log(2.0) - 4);
    if (direction == -1)
        nn = 1 / nn;
    if (magnitude)
        nn *= 4;
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* realRow = work[0]->GetPixelRow(static_cast<uint32_t>(y));
        uint8_t* imaginaryRow = work[1]->GetPixelRow(static_cast<uint32_t>(y));
        for (int32_t x = 0; x < width; ++x) {
            double r = re[static_cast<size_t>(y) * width + x];
            const double i = im[static_cast<size_t>(y) * width + x];
            if (magnitude) {
                if (r == 0)
                    r = 1e-10;
                realRow[x] = PxSaturateByte((std::log(std::sqrt(r * r + i * i)) + 3) * nn);
                imaginaryRow[x] = PxSaturateByte(std::atan(i / r) * nn + 128);
            } else {
                realRow[x] = PxSaturateByte(r * nn + 128);
                imaginaryRow[x] = PxSaturateByte(i * nn + 128);
            }
        }
    }
    return true;
}
