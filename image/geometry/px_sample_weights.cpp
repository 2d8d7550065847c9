// Weighting functions of the samplers, by signed distance (pixel position
// minus sample position), and the Bessel function behind the jinc kernel.
// None of them is normalised: kernels whose weights do not sum to one
// brighten or darken a uniform image, which the samplers keep on purpose.
#include <cmath>

#include "image/core/px_image.h"

namespace
{

constexpr float kPi = 3.1415927f;

float Sinc(float t)
{
    return t == 0.0f ? 1.0f : std::sin(t) / t;
}

float Positive(float t)
{
    return t > 0.0f ? t : 0.0f;
}

} // namespace

// Uses truncated cubes, so for x <= -2 every term is 0, and for x > 2 the early return gives 0
// where the four terms alone would not cancel; for example x = 0 gives (8 - 4) / 6 = 0.6667.
float PxImage::WeightCubicSpline(float x)
{
    if (x > 2.0f)
        return 0.0f;
    auto cube = [](float t) { return t * t * t; };
    return 0.16666667f * (cube(Positive(x + 2.0f)) - 4.0f * cube(Positive(x + 1.0f)) + 6.0f * cube(Positive(x)) -
                          4.0f * cube(Positive(x - 1.0f)));
}

// The interval is half-open, so exactly one of two pixels a whole step apart can sit at distance
// -1 or 1, and both give 0 there anyway.
float PxImage::WeightTriangle(float x)
{
    return x >= -1.0f && x < 1.0f ? 1.0f - std::fabs(x) : 0.0f;
}

// Equal to WeightKeysCubic with a = -1: both pieces give 0 at 1, and the outer one gives 0 at 2.
float PxImage::WeightCubicSharp(float x)
{
    const float a = std::fabs(x);
    if (a < 1.0f)
        return 1.0f - 2.0f * a * a + a * a * a;
    if (a < 2.0f)
        return 4.0f - 8.0f * a + 5.0f * a * a - a * a * a;
    return 0.0f;
}

// Gives 1 at d = 0 and 0 at d = 1 and d = 2 for any a; the sampler uses a = -0.5, which matches
// WeightCatmullRom.
float PxImage::WeightKeysCubic(float x, float a)
{
    const float d = std::fabs(x);
    if (d < 1.0f)
        return (a + 2.0f) * d * d * d - (a + 3.0f) * d * d + 1.0f;
    if (d < 2.0f)
        return a * d * d * d - 5.0f * a * d * d + 8.0f * a * d - 4.0f * a;
    return 0.0f;
}

// The x == 0 branch gives the same 1 that Sinc would, and beyond the radius the weight is cut to
// 0.
float PxImage::WeightLanczos(float x, float radius)
{
    if (std::fabs(x) > radius)
        return 0.0f;
    if (x == 0.0f)
        return 1.0f;
    return Sinc(kPi * x / radius) * Sinc(kPi * x);
}

// Half-open, so a position exactly between two pixels gives weight 1 to only one of them.
float PxImage::WeightBox(float x)
{
    return x >= -0.5f && x < 0.5f ? 1.0f : 0.0f;
}

float PxImage::WeightHermite(float x)
{
    if (x < -1.0f || x >= 1.0f)
        return 0.0f;
    const float a = std::fabs(x);
    return 2.0f * a * a * a - 3.0f * x * x + 1.0f;
}

// Gives 1 at x = 0; at x = 0.5 it gives 0.92 * (0.25 - 0.75) + 1 = 0.54.
float PxImage::WeightDampedHermite(float x)
{
    if (x < -1.0f || x >= 1.0f)
        return 0.0f;
    const float a = std::fabs(x);
    return 0.92f * (2.0f * a * a * a - 3.0f * x * x) + 1.0f;
}

// Not bounded: the sampler reads it only over its 4 x 4 neighbourhood, where it is 0 at every
// nonzero whole distance.
float PxImage::WeightSinc(float x)
{
    return Sinc(kPi * x);
}

float PxImage::WeightBlackman(float x)
{
    return 0.42f + 0.5f * std::cos(kPi * x) + 0.08f * std::cos(2.0f * kPi * x);
}

// At x = 0 the formula below would divide 0 by 0; since J1(t) is about t / 2 near 0, its limit
// there is pi / 4.
float PxImage::WeightJinc(float x)
{
    if (x == 0.0f)
        return 0.7853982f;
    return static_cast<float>(BesselJ1(static_cast<double>(kPi * x)) / (2.0 * x));
}

// Worked in double and narrowed to float; at x = 1 the weight is the value at 0 times exp(-2).
float PxImage::WeightGaussian(float x)
{
    return static_cast<float>(0.7978845834732056 * std::exp(-2.0 * x * x));
}

// Neighbouring pieces meet at plus or minus 0.5 (both give 0.5) and at plus or minus 1.5 (both
// give 0).
float PxImage::WeightQuadraticSpline(float x)
{
    if (x < -1.5f)
        return 0.0f;
    if (x < -0.5f)
        return 0.5f * (x + 1.5f) * (x + 1.5f);
    if (x < 0.5f)
        return 0.75f - x * x;
    if (x < 1.5f)
        return 0.5f * (x - 1.5f) * (x - 1.5f);
    return 0.0f;
}

// Gives 0.8888889 at 0 and 0.0555556 at distance 1, so the weights at whole distances sum to 1.
float PxImage::WeightMitchell(float x)
{
    const float a = std::fabs(x);
    if (a < 1.0f)
        return 1.1666666f * a * a * a - 2.0f * a * a + 0.8888889f;
    if (a < 2.0f)
        return -0.38888887f * a * a * a + 2.0f * a * a - 3.3333333f * a + 1.7777778f;
    return 0.0f;
}

float PxImage::WeightCatmullRom(float x)
{
    const float a = std::fabs(x);
    if (a < 1.0f)
        return 0.5f * (3.0f * a * a * a - 5.0f * a * a + 2.0f);
    if (a < 2.0f)
        return 0.5f * (-a * a * a + 5.0f * a * a - 8.0f * a + 4.0f);
    return 0.0f;
}

float PxImage::WeightHanningSinc(float x)
{
    if (std::fabs(x) > 1.0f)
        return 0.0f;
    return Sinc(kPi * x) * (0.5f + 0.5f * std::cos(kPi * x));
}

// fabs is applied after pow, so an odd p stays symmetric: p = 3, x = -0.5 gives 1 - 0.125 = 0.875.
float PxImage::WeightPower(float x, float p)
{
    if (std::fabs(x) > 1.0f)
        return 0.0f;
    return 1.0f - std::fabs(std::pow(x, p));
}

// J1 is odd, so it works on u = |x| and restores the sign; below 8 it is x times a rational
// function of x squared, and from 8 on it is the asymptotic form in t = 8 / u.
double PxImage::BesselJ1(double x)
{
    if (x == 0.0)
        return 0.0;
    const double u = std::fabs(x);
    if (u < 8.0)
        return x * BesselJ1Rational(u);
    const double t = 8.0 / u;
    const double q = t * t;
    const double p1 = BesselJ1AsymptoticP(q);
    const double q1 = BesselJ1AsymptoticQ(q);
    const double s = std::sin(u);
    const double c = std::cos(u);
    const double value = std::sqrt(2.0 / (3.14159265358979323846 * u)) *
                         (p1 * (s - c) / std::sqrt(2.0) - t * q1 * (-(s + c) / std::sqrt(2.0)));
    return x < 0.0 ? -value : value;
}

// The numerator and denominator are polynomials in s = x * x evaluated by Horner's rule; the
// denominator's highest coefficient is 1.
double PxImage::BesselJ1Rational(double x)
{
    const double s = x * x;
    const double p =
        5.811993540016061e20 +
        s * (-6.672106568924916e19 +
             s * (2.3164335806340024e18 +
                  s * (-3.588817569910106e16 +
                       s * (290879526383477.56 +
                            s * (-1322983480332.1265 +
                                 s * (3413234182.3017006 + s * (-4695753.530642996 + s * 2701.1227108923235)))))));
    const double q =
        1.1623987080032122e21 +
        s * (1.185770712190321e19 +
             s * (6.092061398917522e16 +
                  s * (208166122130760.75 +
                       s * (524371026216.76495 +
                            s * (1013863514.358674 + s * (1501793.5949985855 + s * (1606.9315734814877 + s)))))));
    return p / q;
}

// Both polynomials are in q = (8 / u) squared and share the constant term, so the ratio tends to 1
// as u grows.
double PxImage::BesselJ1AsymptoticP(double q)
{
    const double p =
        35224.66491336798 +
        q * (62758.84524716128 +
             q * (31353.963110915956 + q * (4985.4832060594335 + q * (211.15291828539623 + q * 1.2571716929145342))));
    const double d =
        35224.66491336798 +
        q * (62694.34695935605 + q * (31240.406381904104 + q * (4930.396490181089 + q * (203.07751891347593 + q))));
    return p / d;
}

double PxImage::BesselJ1AsymptoticQ(double q)
{
    const double p =
        351.17519143035526 +
        q * (721.0391804904475 +
             q * (425.98730116544425 + q * (83.18989576738508 + q * (4.568171629551227 + q * 0.03532840052740124))));
    const double d =
        7491.737417180912 +
        q * (15414.177339265098 + q * (9152.231701516992 + q * (1811.1867005523513 + q * (103.81875854621337 + q))));
    return p / d;
}
