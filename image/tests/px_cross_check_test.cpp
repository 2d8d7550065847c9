// Cross-checks of the processing operations against independent references
// (numpy's FFT, skimage's Otsu threshold, OpenCV's colour conversions,
// morphology, median, flood fill and Gaussian blur). The reference outputs
// were made once by fixtures/make_processing_fixtures.py and are committed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "image/core/px_image.h"
#include "image/tests/px_processing_support.h"

namespace
{

using Fixture = std::map<std::string, std::string>;

// Reads lines of the form key, colon and space, then value into a map. Lines without that
// separator are skipped, and a repeated key keeps its last value. An unreadable file gives an
// empty map and a failed expectation. A later at() then throws, and gtest reports that as a
// failure.
Fixture ReadFixture(const std::string& name)
{
    std::string path = std::string(TAV_PROCESSING_FIXTURES) + "/" + name;
#ifdef _WIN32
    path = "Z:" + path; // the source tree as Wine sees it
#endif
    Fixture fixture;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const size_t colon = line.find(": ");
        if (colon != std::string::npos)
            fixture[line.substr(0, colon)] = line.substr(colon + 2);
    }
    EXPECT_FALSE(fixture.empty()) << path;
    return fixture;
}

// Two hex digits per byte; an odd trailing digit is dropped. stoi throws on a non-hex pair.
std::vector<uint8_t> FromHex(const std::string& hex)
{
    std::vector<uint8_t> bytes(hex.size() / 2);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
    return bytes;
}

// Reads whitespace-separated values until the first one that does not parse.
template <typename T> std::vector<T> Numbers(const std::string& text)
{
    std::istringstream in(text);
    std::vector<T> values;
    T v;
    while (in >> v)
        values.push_back(v);
    return values;
}

// Pixels top row first, as the fixtures hold them, into stored rows.
PxImage FromTopDown(int32_t w, int32_t h, const std::vector<uint8_t>& bytes, int32_t channels)
{
    // Stored row y takes fixture row h - 1 - y, turning the top-down fixture rows into bottom-up
    // stored rows.
    if (channels == 1) {
        std::vector<uint8_t> values;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                values.push_back(bytes[static_cast<size_t>(h - 1 - y) * w + x]);
        return MakeGray(w, h, values);
    }
    return MakeRgb(w, h, [&](int32_t x, int32_t y) {
        // Fixture pixels are three bytes in blue, green, red order, passed straight to Bgr.
        const uint8_t* p = &bytes[(static_cast<size_t>(h - 1 - y) * w + x) * 3];
        return Bgr(p[0], p[1], p[2]);
    });
}

// The value holds width, height and one hex string. The optional rest receives that hex string.
PxImage ImageEntry(const std::string& value, int32_t channels, std::string* rest = nullptr)
{
    std::istringstream in(value);
    int32_t w = 0, h = 0;
    std::string hex;
    in >> w >> h >> hex;
    if (rest != nullptr)
        *rest = hex;
    return FromTopDown(w, h, FromHex(hex), channels);
}

// The tests' shared generator (the fixture script's Lcg).
struct Lcg {
    // Each step is state times 1103515245 plus 12345, modulo 2^31. The 64-bit product keeps the
    // multiply from wrapping before the modulus.
    uint32_t state;
    int32_t Byte()
    {
        state = static_cast<uint32_t>((static_cast<uint64_t>(state) * 1103515245u + 12345u) % 2147483648u);
        // Returns bits 16 to 23 of the new state, a value from 0 to 255.
        return static_cast<int32_t>((state >> 16) & 255);
    }
};

} // namespace

TEST(PxCrossCheck, FourierAgainstNumpy)
{
    const Fixture fixture = ReadFixture("fourier.txt");
    for (int32_t n : {2, 16, 1024, 65536}) {
        // Seeding with n gives each size its own reproducible inputs, from -128 to 127 after the
        // subtraction below.
        Lcg rng{static_cast<uint32_t>(n)};
        std::vector<double> x(n), y(n);
        for (int32_t i = 0; i < n; ++i) {
            x[i] = rng.Byte() - 128;
            y[i] = rng.Byte() - 128;
        }
        // Only the bins listed in the fixture are compared, and their expected values come as
        // real, imaginary pairs.
        const auto bins = Numbers<int32_t>(fixture.at("radix " + std::to_string(n) + " bins"));
        // m is log2 n; for 1024 the loop stops at m = 10.
        int32_t m = 0;
        while ((1 << m) < n)
            ++m;
        for (int32_t direction : {1, -1}) {
            std::vector<double> re = x, im = y;
            PxImage::FourierRadix2(direction, m, re.data(), im.data());
            const auto expected =
                Numbers<double>(fixture.at("radix " + std::to_string(n) + (direction == 1 ? " forward" : " inverse")));
            const double scale = direction == 1 ? 1.0 : n; // relative to the values' size
            for (size_t b = 0; b < bins.size(); ++b) {
                EXPECT_NEAR(re[bins[b]], expected[2 * b], 1e-9 * scale) << n << " bin " << bins[b];
                EXPECT_NEAR(im[bins[b]], expected[2 * b + 1], 1e-9 * scale) << n << " bin " << bins[b];
            }
        }
    }
    // Sizes that are not powers of two go through the direct transform. The test then reads the
    // result back from x and y.
    for (int32_t n : {3, 100, 1000}) {
        Lcg rng{static_cast<uint32_t>(n)};
        std::vector<double> x(n), y(n), sx(n), sy(n);
        for (int32_t i = 0; i < n; ++i) {
            x[i] = rng.Byte() - 128;
            y[i] = rng.Byte() - 128;
        }
        PxImage::FourierDirect(1, n, x.data(), y.data(), sx.data(), sy.data());
        const auto expected = Numbers<double>(fixture.at("direct " + std::to_string(n) + " forward"));
        // The single-precision pi turns each angle by up to 3e-8 of a turn
        // per index step: within 1e-4 of the largest bin.
        double largest = 0;
        // The tolerance scales with the largest real or imaginary magnitude in the expected
        // output.
        for (double v : expected)
            largest = std::max(largest, std::fabs(v));
        for (int32_t i = 0; i < n; ++i) {
            EXPECT_NEAR(x[i], expected[2 * i], 1e-4 * largest) << n << " bin " << i;
            EXPECT_NEAR(y[i], expected[2 * i + 1], 1e-4 * largest) << n << " bin " << i;
        }
    }
}

TEST(PxCrossCheck, OtsuAgainstSkimage)
{
    const Fixture fixture = ReadFixture("otsu.txt");
    for (int seed = 1; seed <= 8; ++seed) {
        PxImage image = ImageEntry(fixture.at("image " + std::to_string(seed)), 1);
        const int32_t expected = std::stoi(fixture.at("otsu " + std::to_string(seed)));
        // Each of the 8 seeded gray images must give exactly the threshold the fixture holds.
        EXPECT_EQ(image.OptimalThreshold(1, nullptr, nullptr), expected) << "seed " << seed;
    }
}

TEST(PxCrossCheck, ColourSpacesAgainstThePartAndOpenCv)
{
    const Fixture fixture = ReadFixture("colour_spaces.txt");
    const auto rgb = Numbers<int32_t>(fixture.at("rgb"));
    struct Space {
        const char* name;
        RGBQUAD (*convert)(RGBQUAD);
    } spaces[] = {{"yuv", &PxImage::RgbToYuv}, {"hsl", &PxImage::RgbToHsl}};
    for (const auto& space : spaces) {
        // The part list must match within 1 per component, while the OpenCV distance is only
        // measured.
        const auto part = Numbers<int32_t>(fixture.at(std::string(space.name) + " part"));
        const auto opencv = Numbers<int32_t>(fixture.at(std::string(space.name) + " opencv"));
        int32_t worstOpenCv = 0;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
            const RGBQUAD c = space.convert(
                Bgr(static_cast<uint8_t>(rgb[i + 2]), static_cast<uint8_t>(rgb[i + 1]), static_cast<uint8_t>(rgb[i])));
            // Put in red, green, blue order to line up with the fixture triples.
            const int32_t ours[3] = {c.rgbRed, c.rgbGreen, c.rgbBlue};
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(ours[k], part[i + k], 1) << space.name << " colour " << i / 3 << " component " << k;
                int32_t d = std::abs(ours[k] - opencv[i + k]);
                if (space.convert == &PxImage::RgbToHsl && k == 0) {
                    // Hue distance goes the short way round: a difference of 250 counts as 6.
                    d = std::min(d, 256 - d); // hue wraps
                    if (c.rgbGreen == 0)
                        d = 0; // gray has no hue: 170 here, 0 there
                }
                worstOpenCv = std::max(worstOpenCv, d);
            }
        }
        // Reported, not asserted: OpenCV rounds and scales differently.
        RecordProperty(std::string(space.name) + "_max_distance_to_opencv", worstOpenCv);
        printf("%s: largest distance to OpenCV %d\n", space.name, worstOpenCv);
    }
}

TEST(PxCrossCheck, MorphologyMedianAndFloodFillAgainstOpenCv)
{
    const Fixture fixture = ReadFixture("filters.txt");
    std::string hex;
    const PxImage rgb = ImageEntry(fixture.at("rgb"), 3);
    PxImage eroded = rgb, dilated = rgb;
    ASSERT_TRUE(eroded.MinimumFilter(3));
    ASSERT_TRUE(dilated.MaximumFilter(3));
    // The 3 x 3 minimum and maximum filters must match erode and dilate byte for byte on the 23 x
    // 17 image.
    EXPECT_EQ(Pixels(eroded), Pixels(FromTopDown(23, 17, FromHex(fixture.at("erode3")), 3)));
    EXPECT_EQ(Pixels(dilated), Pixels(FromTopDown(23, 17, FromHex(fixture.at("dilate3")), 3)));

    const PxImage gray = ImageEntry(fixture.at("gray"), 1);
    for (int32_t k : {3, 5}) {
        PxImage median = gray;
        ASSERT_TRUE(median.MedianFilter(k));
        const PxImage expected = FromTopDown(31, 27, FromHex(fixture.at("median" + std::to_string(k))), 1);
        // Only pixels at least k / 2 from every edge are compared; for k = 5 that is x from 2 to
        // 28 and y from 2 to 24.
        for (int32_t y = k / 2; y < 27 - k / 2; ++y)
            for (int32_t x = k / 2; x < 31 - k / 2; ++x)
                ASSERT_EQ(median.GetPixelIndex(x, y), expected.GetPixelIndex(x, y)) << k << " at " << x << "," << y;
    }

    const PxImage blocks = ImageEntry(fixture.at("blocks"), 3);
    for (int i = 0; i < 4; ++i) {
        // Each fill line holds the seed x, the seed y counted from the top, a tolerance and the
        // expected image.
        std::istringstream in(fixture.at("fill " + std::to_string(i)));
        int32_t x = 0, yFromTop = 0, tolerance = 0;
        in >> x >> yFromTop >> tolerance >> hex;
        PxImage filled = blocks;
        ASSERT_TRUE(
            filled.FloodFillFrom(x, 31 - yFromTop, Bgr(255, 0, 128), static_cast<uint8_t>(tolerance), 255, false, 0));
        EXPECT_EQ(Pixels(filled), Pixels(FromTopDown(40, 32, FromHex(hex), 3))) << "fill " << i;
    }
}

TEST(PxCrossCheck, GaussianBlurDistanceToOpenCv)
{
    const Fixture fixture = ReadFixture("filters.txt");
    const PxImage photo = ImageEntry(fixture.at("photo"), 3);
    for (int radius : {2, 5, 10}) {
        std::istringstream in(fixture.at("gauss " + std::to_string(radius)));
        int32_t length = 0;
        std::string hex;
        in >> length >> hex;
        const PxImage reference = FromTopDown(48, 40, FromHex(hex), 3);
        PxImage blurred = photo;
        ASSERT_TRUE(blurred.BlurGaussian(static_cast<float>(radius)));
        int32_t worstInner = 0, worstBorder = 0;
        for (int32_t y = 0; y < 40; ++y)
            for (int32_t x = 0; x < 48; ++x) {
                const RGBQUAD a = blurred.GetPixelColor(x, y), b = reference.GetPixelColor(x, y);
                const int32_t d = std::max({std::abs(a.rgbRed - b.rgbRed), std::abs(a.rgbGreen - b.rgbGreen),
                                            std::abs(a.rgbBlue - b.rgbBlue)});
                // Inner pixels are those at least half the kernel length from every edge. A length
                // of 13 would leave 6 pixels on each side.
                const bool inner = x >= length / 2 && x < 48 - length / 2 && y >= length / 2 && y < 40 - length / 2;
                (inner ? worstInner : worstBorder) = std::max(inner ? worstInner : worstBorder, d);
            }
        // Reported, not asserted: the kernels differ (integrated over each
        // pixel here, sampled at its centre there) and so do the borders
        // (renormalised here, reflected there).
        printf("radius %d (length %d): largest distance to OpenCV %d inside, %d near the border\n", radius, length,
               worstInner, worstBorder);
    }
}
