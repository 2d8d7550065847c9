// Colour spaces and channel planes: packed conversions between RGB and HSL,
// YUV, YIQ and XYZ (the three components in the red, green and blue bytes),
// whole-image conversion, splitting into gray planes and merging them back,
// the hue palette, colourising and saturation.
//
// Refused: images without pixels; colour-space numbers outside 0..4
// ("ConvertColorSpace: unknown source colorspace", "... destination ...",
// "Saturate: wrong colorspace"); extraction with no destination; a merge
// missing one of its three planes; a NaN blend.
#include <cmath>

#include "image/processing/px_color_rows.h"
#include "image/processing/px_processing.h"

namespace
{

// The coefficients are the single-precision values of their decimals; the
// sums are formed in double precision.
constexpr double F(float value)
{
    return static_cast<double>(value);
}

// RGBQUAD holds blue, green, red, reserved, so the first component lands in rgbRed. Pack(h, s, l)
// therefore puts hue in red and lightness in blue.
RGBQUAD Pack(uint8_t first, uint8_t second, uint8_t third)
{
    return RGBQUAD{third, second, first, 0};
}

using Conversion = RGBQUAD (*)(RGBQUAD);

// Returns null for RGB and for unknown numbers. ConvertColorSpace substitutes Identity for RGB,
// and MergeChannels reads null as planes that are already RGB.
Conversion ToRgbOf(int32_t space)
{
    switch (space) {
    case ColorSpaceHsl: return &PxImage::HslToRgb;
    case ColorSpaceYuv: return &PxImage::YuvToRgb;
    case ColorSpaceYiq: return &PxImage::YiqToRgb;
    case ColorSpaceXyz: return &PxImage::XyzToRgb;
    default: return nullptr;
    }
}

Conversion FromRgbOf(int32_t space)
{
    switch (space) {
    case ColorSpaceHsl: return &PxImage::RgbToHsl;
    case ColorSpaceYuv: return &PxImage::RgbToYuv;
    case ColorSpaceYiq: return &PxImage::RgbToYiq;
    case ColorSpaceXyz: return &PxImage::RgbToXyz;
    default: return nullptr;
    }
}

// This relies on the space numbers running contiguously from RGB to XYZ.
bool KnownSpace(int32_t space)
{
    return space >= ColorSpaceRgb && space <= ColorSpaceXyz;
}

// Clears the reserved byte as the other conversions do, so the result is the same whichever side
// is RGB.
RGBQUAD Identity(RGBQUAD c)
{
    c.rgbReserved = 0;
    return c;
}

// Converts 24-bit pixels in place; the conversions to and from RGB are
// template arguments where one side is RGB, so they inline.
template <RGBQUAD (*To)(RGBQUAD), RGBQUAD (*From)(RGBQUAD)> void ConvertRow(uint8_t* p, int32_t width)
{
    // Each pixel goes to RGB through To and then to the destination through From. With Identity on
    // one side, only the other call does work.
    for (int32_t x = 0; x < width; ++x, p += 3) {
        const RGBQUAD c = From(To(RGBQUAD{p[0], p[1], p[2], 0}));
        p[0] = c.rgbBlue;
        p[1] = c.rgbGreen;
        p[2] = c.rgbRed;
    }
}

void ConvertRgbRow(uint8_t* p, int32_t width, int32_t source, int32_t destination, Conversion toRgb,
                   Conversion fromRgb);

} // namespace

// Every component is on 0..255. The vector rows in px_color_rows reproduce these exact integer
// divisions, so their bytes must keep matching this function's.
RGBQUAD PxImage::RgbToHsl(RGBQUAD color)
{
    const int32_t r = color.rgbRed, g = color.rgbGreen, b = color.rgbBlue;
    const int32_t high = std::max({r, g, b});
    const int32_t low = std::min({r, g, b});
    // This is the rounded mean of the extremes: white gives 130305 / 510 = 255, and pure red gives
    // 65280 / 510 = 128.
    const int32_t lightness = ((high + low) * 255 + 255) / 510;
    // Returning here also keeps the divisions by sum and span below from dividing by zero.
    if (high == low)
        return Pack(170, 0, static_cast<uint8_t>(lightness));

    const int32_t sum = high + low;
    const int32_t span = high - low;
    // The span is divided by sum, or by 510 - sum for light colours, with half the divisor added
    // to round. For pure red, span 255 and lightness 128 give (65025 + 127) / 255 = 255.
    const int32_t saturation =
        lightness <= 127 ? (span * 255 + sum / 2) / sum : (span * 255 + (510 - sum) / 2) / (510 - sum);
    // delta measures how far a channel lies below the maximum, scaled to 42 (a sixth of 255). Red
    // high with blue and green at 0 gives 42 - 42 = 0, green high gives 85, and blue high gives
    // 170.
    auto delta = [&](int32_t c) { return ((high - c) * 42 + span / 2) / span; };
    int32_t hue;
    if (r == high)
        hue = delta(b) - delta(g);
    else if (g == high)
        hue = 85 + delta(r) - delta(b);
    else
        hue = 170 + delta(g) - delta(r);
    // With red highest and green lowest the hue goes negative, and & 0xFF wraps it onto the circle
    // (-10 becomes 246).
    return Pack(static_cast<uint8_t>(hue & 0xFF), static_cast<uint8_t>(saturation), static_cast<uint8_t>(lightness));
}

float PxImage::HueToChannel(float m1, float m2, float hue)
{
    // One wrap is enough because HslToRgb passes hues from -120 to 480.
    if (hue > 360)
        hue -= 360;
    else if (hue < 0)
        hue += 360;
    // The channel rises from m1 to m2 over 0..60 degrees, stays at m2 up to 180, falls back over
    // 180..240 and is m1 beyond.
    if (hue < 60)
        return m1 + (m2 - m1) * hue / 60;
    if (hue < 180)
        return m2;
    if (hue < 240)
        return m1 + (m2 - m1) * (240 - hue) / 60;
    return m1;
}

RGBQUAD PxImage::HslToRgb(RGBQUAD color)
{
    // Saturation and lightness are read from the green and blue bytes, in Pack's order.
    const float s = color.rgbGreen / 255.0f;
    const float l = color.rgbBlue / 255.0f;
    if (s == 0) {
        const uint8_t gray = PxSaturateByte(l * 255);
        return RGBQUAD{gray, gray, gray, 0};
    }
    // l + s (1 - l) is l + s - l s without the rounding of l + s, so full
    // saturation reaches 1 exactly at any lightness.
    const float m2 = l <= 0.5f ? l * (1 + s) : l + s * (1 - l);
    // For s 1 and l 0.5, m2 is 1 and m1 is 0, which spans the full byte range.
    const float m1 = 2 * l - m2;
    // Blue, green and red sample the curve at h - 120, h and h + 120. Hue byte 0 puts red at 120
    // degrees, on the m2 plateau, and blue and green at m1; byte 85 gives pure green.
    const float h = color.rgbRed * 360.0f / 255.0f;
    return RGBQUAD{PxSaturateByte(255 * HueToChannel(m1, m2, h - 120)), PxSaturateByte(255 * HueToChannel(m1, m2, h)),
                   PxSaturateByte(255 * HueToChannel(m1, m2, h + 120)), 0};
}

RGBQUAD PxImage::HslColorRefToRgb(COLORREF color)
{
    return HslToRgb(RgbToQuad(color));
}

namespace
{

// The products and results of RgbToYuv by table: the same double
// arithmetic, looked up instead of multiplied per pixel.
struct YuvTables {
    // The products are stored as doubles, so RgbToYuv's sum is the same double sum the per-pixel
    // formula forms.
    double red[256], green[256], blue[256];
    uint8_t u[511], v[511]; // indexed by blue - Y + 255 and red - Y + 255

    YuvTables()
    {
        for (int32_t k = 0; k < 256; ++k) {
            red[k] = F(0.299f) * k;
            green[k] = F(0.587f) * k;
            blue[k] = F(0.114f) * k;
        }
        // B - Y and R - Y lie in -255..255, which gives 511 entries.
        for (int32_t d = -255; d <= 255; ++d) {
            u[d + 255] = PxSaturateByte(d * F(0.565f) + 128);
            v[d + 255] = PxSaturateByte(d * F(0.713f) + 128);
        }
    }
};

// Made once at start-up (immutable afterwards), so a conversion reads it
// without a guard.
const YuvTables yuvTables;

const YuvTables& Yuv()
{
    return yuvTables;
}

} // namespace

RGBQUAD PxImage::RgbToYuv(RGBQUAD color)
{
    const YuvTables& t = Yuv();
    // Y = trunc(0.299 R + 0.587 G + 0.114 B), always within 0 .. 255.
    const auto y = static_cast<int32_t>(t.red[color.rgbRed] + t.green[color.rgbGreen] + t.blue[color.rgbBlue]);
    // Y is at most 255, so both indices stay within 0..510. For pure blue, Y = trunc(0.114 x 255)
    // = 29, U comes from 226 x 0.565 + 128 = 255.7 and gives 255, and V comes from -29 x 0.713 +
    // 128 = 107.3 and gives 107.
    return Pack(static_cast<uint8_t>(y), t.u[color.rgbBlue - y + 255], t.v[color.rgbRed - y + 255]);
}

RGBQUAD PxImage::YuvToRgb(RGBQUAD color)
{
    // Y is in red, while U and V are in green and blue and are centred on 128 before use.
    const double y = color.rgbRed, u = color.rgbGreen - 128.0, v = color.rgbBlue - 128.0;
    return RGBQUAD{PxSaturateByte(y + F(1.77f) * u), PxSaturateByte(y - F(0.344f) * u - F(0.714f) * v),
                   PxSaturateByte(y + F(1.403f) * v), 0};
}

RGBQUAD PxImage::RgbToYiq(RGBQUAD color)
{
    const double r = color.rgbRed, g = color.rgbGreen, b = color.rgbBlue;
    return Pack(PxSaturateByte(F(0.2992f) * r + F(0.5868f) * g + F(0.114f) * b),
                PxSaturateByte(F(0.596f) * r - F(0.2742f) * g - F(0.3219f) * b + 128),
                PxSaturateByte(F(0.2109f) * r - F(0.5229f) * g + F(0.312f) * b + 128));
}

RGBQUAD PxImage::YiqToRgb(RGBQUAD color)
{
    const double y = color.rgbRed, i = color.rgbGreen - 128.0, q = color.rgbBlue - 128.0;
    return RGBQUAD{PxSaturateByte(y - F(1.104f) * i + F(1.701f) * q), PxSaturateByte(y - F(0.273f) * i - F(0.647f) * q),
                   PxSaturateByte(y + F(0.956f) * i + F(0.621f) * q), 0};
}

RGBQUAD PxImage::RgbToXyz(RGBQUAD color)
{
    const double r = color.rgbRed, g = color.rgbGreen, b = color.rgbBlue;
    // Each stays within 0..255 by the coefficients; the saturation only
    // guards the conversion to a byte.
    return Pack(PxSaturateByte(F(0.412453f) * r + F(0.35758f) * g + F(0.180423f) * b),
                PxSaturateByte(F(0.212671f) * r + F(0.71516f) * g + F(0.072169f) * b),
                PxSaturateByte((F(0.019334f) * r + F(0.119193f) * g + F(0.950227f) * b) * F(0.9184837f)));
}

RGBQUAD PxImage::XyzToRgb(RGBQUAD color)
{
    // k undoes RgbToXyz's Z scale of 0.9184837: the product 0.9184837 x 1.088751 is 0.99999977.
    const double k = 1.088751;
    const double x = color.rgbRed, y = color.rgbGreen, z = color.rgbBlue;
    return RGBQUAD{PxSaturateByte(F(0.055648f) * x - F(0.204043f) * y + F(1.057311f) * k * z),
                   PxSaturateByte(-F(0.969256f) * x + F(1.875992f) * y + F(0.041556f) * k * z),
                   PxSaturateByte(F(3.240479f) * x - F(1.53715f) * y - F(0.498535f) * k * z), 0};
}

namespace
{

// RGB to HSL and RGB to YUV let the vector rows take whole groups of 8 pixels first, then convert
// the rest one by one. Width 21 leaves 5 with AVX2 and all 21 without it. Pairs without RGB go
// through RGB in the loop below, so HSL to YUV is HslToRgb followed by RgbToYuv.
void ConvertRgbRow(uint8_t* p, int32_t width, int32_t source, int32_t destination, Conversion toRgb, Conversion fromRgb)
{
    if (source == ColorSpaceRgb) {
        switch (destination) {
        case ColorSpaceHsl: {
            const int32_t done = PxRowRgbToHsl(p, width);
            return ConvertRow<&Identity, &PxImage::RgbToHsl>(p + 3 * static_cast<size_t>(done), width - done);
        }
        case ColorSpaceYuv: {
            const int32_t done = PxRowRgbToYuv(p, width);
            return ConvertRow<&Identity, &PxImage::RgbToYuv>(p + 3 * static_cast<size_t>(done), width - done);
        }
        case ColorSpaceYiq: return ConvertRow<&Identity, &PxImage::RgbToYiq>(p, width);
        case ColorSpaceXyz: return ConvertRow<&Identity, &PxImage::RgbToXyz>(p, width);
        default: break;
        }
    } else if (destination == ColorSpaceRgb) {
        switch (source) {
        case ColorSpaceHsl: return ConvertRow<&PxImage::HslToRgb, &Identity>(p, width);
        case ColorSpaceYuv: return ConvertRow<&PxImage::YuvToRgb, &Identity>(p, width);
        case ColorSpaceYiq: return ConvertRow<&PxImage::YiqToRgb, &Identity>(p, width);
        case ColorSpaceXyz: return ConvertRow<&PxImage::XyzToRgb, &Identity>(p, width);
        default: break;
        }
    }
    for (int32_t x = 0; x < width; ++x, p += 3) {
        const RGBQUAD c = fromRgb(toRgb(RGBQUAD{p[0], p[1], p[2], 0}));
        p[0] = c.rgbBlue;
        p[1] = c.rgbGreen;
        p[2] = c.rgbRed;
    }
}

} // namespace

bool PxImage::ConvertColorSpace(PxColorSpace destination, PxColorSpace source)
{
    if (dibBlock == nullptr)
        return false;
    // Equal spaces return before the range checks, so an unknown number given on both sides
    // succeeds.
    if (destination == source)
        return true;
    const int32_t width = header.biWidth;
    const int32_t height = header.biHeight;
    // The numbers are checked only for an image with area, and before the conversion pointers are
    // looked up.
    if (height > 0 && width > 0) {
        if (!KnownSpace(source)) {
            SetErrorText("ConvertColorSpace: unknown source colorspace");
            return false;
        }
        if (!KnownSpace(destination)) {
            SetErrorText("ConvertColorSpace: unknown destination colorspace");
            return false;
        }
    }
    const Conversion toRgb = source == ColorSpaceRgb ? &Identity : ToRgbOf(source);
    const Conversion fromRgb = destination == ColorSpaceRgb ? &Identity : FromRgbOf(destination);

    if (RGBQUAD* palette = GetPalette()) {
        // The entries themselves are converted, as the picture's expansion to
        // 24 bits would be pixel by pixel; written back as nearest entries of
        // the unchanged palette, a round trip could not come back. Each entry
        // keeps its alpha. A cancel request made before the call stops it
        // before any change, as it stops the row loop below.
        if (PxCancelled(*this))
            return true;
        // Only the biClrUsed entries in use are converted, and the pixels' indices stay as they
        // are.
        for (uint32_t i = 0; i < header.biClrUsed; ++i) {
            RGBQUAD converted = fromRgb(toRgb(palette[i]));
            converted.rgbReserved = palette[i].rgbReserved;
            SetPaletteEntry(static_cast<uint8_t>(i), converted);
        }
        return true;
    }
    // Cancellation is checked before each row. A cancel midway leaves the earlier rows converted
    // and still returns true.
    for (int32_t y = 0; y < height && !PxCancelled(*this); ++y) {
        PxReportProgress(*this, y, height);
        ConvertRgbRow(GetPixelRow(static_cast<uint32_t>(y)), width, source, destination, toRgb, fromRgb);
    }
    return true;
}

namespace
{

// Writes the components of every pixel as the indices of new 8-bit gray
// planes, made only for the destinations given.
bool ExtractPlanes(PxImage& image, Conversion convert, PxImage* const* planes, int32_t count, bool cmyk)
{
    // Returns false with no error text when there are no pixels or every destination is null.
    if (!image.HasPixels())
        return false;
    bool any = false;
    for (int32_t i = 0; i < count; ++i)
        any = any || planes[i] != nullptr;
    if (!any)
        return false;

    const int32_t width = image.GetWidth();
    const int32_t height = image.GetHeight();
    // Every plane is created before any pixel is written, and the destinations take them over only
    // at the end. So a failed Create leaves all destinations untouched.
    PxImage made[4];
    for (int32_t i = 0; i < count; ++i) {
        if (planes[i] == nullptr)
            continue;
        if (made[i].Create(width, height, 8, PXIMAGE_FORMAT_NONE) == nullptr) {
            image.SetErrorText(made[i].GetErrorText());
            return false;
        }
        made[i].SetGrayPalette();
    }
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* rows[4] = {};
        for (int32_t i = 0; i < count; ++i)
            rows[i] = planes[i] != nullptr ? made[i].GetPixelRow(static_cast<uint32_t>(y)) : nullptr;
        for (int32_t x = 0; x < width; ++x) {
            const RGBQUAD original = image.GetPixelColorUnchecked(x, y, true);
            uint8_t values[4];
            // Cyan, magenta and yellow are the complements of red, green and blue.
            if (cmyk) {
                values[0] = static_cast<uint8_t>(255 - original.rgbRed);
                values[1] = static_cast<uint8_t>(255 - original.rgbGreen);
                values[2] = static_cast<uint8_t>(255 - original.rgbBlue);
                values[3] = PxGrayLevel(original); // the level itself, not its complement
            } else {
                // Without a conversion the planes are the red, green and blue bytes. With one, the
                // first plane gets what Pack put in red: hue for HSL, Y for YUV.
                const RGBQUAD c = convert != nullptr ? convert(original) : original;
                values[0] = c.rgbRed;
                values[1] = c.rgbGreen;
                values[2] = c.rgbBlue;
            }
            for (int32_t i = 0; i < count; ++i) {
                if (rows[i] != nullptr)
                    rows[i][x] = values[i];
            }
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        if (planes[i] != nullptr)
            planes[i]->TakeOver(made[i], true);
    }
    return true;
}

} // namespace

bool PxImage::ExtractRgbChannels(PxImage* first, PxImage* second, PxImage* third)
{
    PxImage* planes[3] = {first, second, third};
    return ExtractPlanes(*this, nullptr, planes, 3, false);
}

bool PxImage::ExtractHslChannels(PxImage* first, PxImage* second, PxImage* third)
{
    PxImage* planes[3] = {first, second, third};
    return ExtractPlanes(*this, &RgbToHsl, planes, 3, false);
}

bool PxImage::ExtractYuvChannels(PxImage* first, PxImage* second, PxImage* third)
{
    PxImage* planes[3] = {first, second, third};
    return ExtractPlanes(*this, &RgbToYuv, planes, 3, false);
}

bool PxImage::ExtractYiqChannels(PxImage* first, PxImage* second, PxImage* third)
{
    PxImage* planes[3] = {first, second, third};
    return ExtractPlanes(*this, &RgbToYiq, planes, 3, false);
}

bool PxImage::ExtractXyzChannels(PxImage* first, PxImage* second, PxImage* third)
{
    PxImage* planes[3] = {first, second, third};
    return ExtractPlanes(*this, &RgbToXyz, planes, 3, false);
}

bool PxImage::ExtractCmykChannels(PxImage* c, PxImage* m, PxImage* y, PxImage* k)
{
    PxImage* planes[4] = {c, m, y, k};
    return ExtractPlanes(*this, nullptr, planes, 4, true);
}

void PxImage::SetHuePalette(float correction)
{
    const uint32_t n = header.biClrUsed;
    if (GetPalette() == nullptr)
        return;
    // One entry has no spread to share out: it gets hue 0.
    const int32_t step = n > 1 ? 255 / static_cast<int32_t>(n - 1) : 0;
    // Hue is i x step x correction, truncated and wrapped by & 0xFF. For example, 16 entries give
    // step 17 and, at correction 1, hues 0, 17, ..., 255. Saturation is 240 and lightness 120 on
    // the 0..255 scale.
    for (uint32_t i = 0; i < n; ++i) {
        const int32_t hue = PxTruncToInt(static_cast<double>(step) * (static_cast<float>(i) * correction));
        SetPaletteEntry(static_cast<uint8_t>(i), HslToRgb(Pack(static_cast<uint8_t>(hue & 0xFF), 240, 120)));
    }
}

bool PxImage::ApplyHueSaturation(uint8_t hue, uint8_t saturation, float blend)
{
    if (dibBlock == nullptr)
        return false;
    if (std::isnan(blend)) {
        SetErrorText("ApplyHueSaturation: blend is not a number");
        return false;
    }
    // NaN is refused above because it would pass through min and max unchanged.
    blend = std::min(std::max(blend, 0.0f), 1.0f);
    // For example, blend 0.5 gives 128. Blends above 0.999 take the replace path, so w is at most
    // 255 whenever it is used.
    const int32_t w = static_cast<int32_t>(blend * 256);
    const bool replace = blend > 0.999f;
    // Full replacement keeps each colour's own HSL lightness and only swaps hue and saturation.
    auto recolour = [&](RGBQUAD old) {
        RGBQUAD hsl = RgbToHsl(old);
        hsl.rgbRed = hue;
        hsl.rgbGreen = saturation;
        return HslToRgb(hsl);
    };

    if (RGBQUAD* palette = GetPalette()) {
        for (uint32_t i = 0; i < header.biClrUsed; ++i) {
            const RGBQUAD old = palette[i];
            RGBQUAD result;
            if (replace) {
                result = recolour(old);
            } else {
                // A partial blend builds its colour with the gray level as lightness, then mixes
                // it with the old entry in floating point.
                const RGBQUAD made = HslToRgb(Pack(hue, saturation, PxGrayLevel(old)));
                auto mix = [blend](uint8_t now, uint8_t before) {
                    return PxSaturateByte(blend * now + (1 - blend) * before);
                };
                result = RGBQUAD{mix(made.rgbBlue, old.rgbBlue), mix(made.rgbGreen, old.rgbGreen),
                                 mix(made.rgbRed, old.rgbRed), 0};
            }
            // The conversions give a reserved byte of 0; the entry's alpha stays.
            result.rgbReserved = old.rgbReserved;
            SetPaletteEntry(static_cast<uint8_t>(i), result);
        }
        return true;
    }

    const PxRegion region = PxWorkRegion(*this);
    // Only selected pixels of the work region are changed; rows run from region.bottom up to, but
    // not including, region.top.
    for (int32_t y = region.bottom; y < region.top && !PxCancelled(*this); ++y) {
        PxReportProgress(*this, y - region.bottom, region.Rows());
        for (int32_t x = region.left; x < region.right; ++x) {
            if (!IsSelectedUnchecked(x, y))
                continue;
            // The pixel's blue, green and red bytes are read and written directly.
            uint8_t* p = GetRgbPointer(x, y);
            const RGBQUAD old{p[0], p[1], p[2], 0};
            RGBQUAD result;
            if (replace) {
                result = recolour(old);
            } else {
                const RGBQUAD made = HslToRgb(Pack(hue, saturation, PxGrayLevel(old)));
                // This is a fixed-point mix: with w 128, made 200 and old 100 give (25600 + 12800)
                // >> 8 = 150.
                auto mix = [w](uint8_t now, uint8_t before) {
                    return static_cast<uint8_t>((now * w + before * (256 - w)) >> 8);
                };
                result = RGBQUAD{mix(made.rgbBlue, old.rgbBlue), mix(made.rgbGreen, old.rgbGreen),
                                 mix(made.rgbRed, old.rgbRed), 0};
            }
            p[0] = result.rgbBlue;
            p[1] = result.rgbGreen;
            p[2] = result.rgbRed;
        }
    }
    return true;
}

bool PxImage::Saturate(int32_t amount, PxColorSpace space)
{
    if (dibBlock == nullptr)
        return false;
    // The region is checked before the space, so an empty region returns false with no error text
    // even when the space is wrong.
    const PxRegion region = PxWorkRegion(*this);
    if (region.Empty())
        return false;
    uint8_t table[256];
    if (space == ColorSpaceHsl) {
        // The amount is added to the saturation byte and clamped: +50 turns 220 into 255, and -50
        // turns 30 into 0.
        for (int32_t k = 0; k < 256; ++k)
            table[k] = PxClampByte(static_cast<int64_t>(k) + amount);
    } else if (space == ColorSpaceYuv) {
        // U and V are scaled about 128 by (amount + 100) / 100, plus 0.5 for rounding. Amount -100
        // maps every entry to 128, which removes all colour.
        for (int32_t k = 0; k < 256; ++k)
            table[k] = PxSaturateByte((k - 128) * (static_cast<double>(amount) + 100) / 100 + 128.5);
    } else {
        SetErrorText("Saturate: wrong colorspace");
        return false;
    }

    for (int32_t y = region.bottom; y < region.top && !PxCancelled(*this); ++y) {
        PxReportProgress(*this, y - region.bottom, region.Rows());
        for (int32_t x = region.left; x < region.right; ++x) {
            if (!IsSelectedUnchecked(x, y))
                continue;
            // Only the saturation byte (HSL) or the U and V bytes (YUV) go through the table
            // before converting back.
            const RGBQUAD c = GetPixelColorUnchecked(x, y, true);
            RGBQUAD result;
            if (space == ColorSpaceHsl) {
                RGBQUAD hsl = RgbToHsl(c);
                hsl.rgbGreen = table[hsl.rgbGreen];
                result = HslToRgb(hsl);
            } else {
                RGBQUAD yuv = RgbToYuv(c);
                yuv.rgbGreen = table[yuv.rgbGreen];
                yuv.rgbBlue = table[yuv.rgbBlue];
                result = YuvToRgb(yuv);
            }
            SetPixelColorUnchecked(x, y, result, false);
        }
    }
    return true;
}

bool PxImage::MergeChannels(PxImage* first, PxImage* second, PxImage* third, PxImage* alpha, PxColorSpace space)
{
    if (first == nullptr || second == nullptr || third == nullptr)
        return false;
    // The first plane sets the size. The other planes, alpha included, are resized in place, which
    // changes the caller's images.
    const int32_t width = first->GetWidth();
    const int32_t height = first->GetHeight();
    PxImage merged;
    merged.CopySettingsFrom(*this);
    // A first plane without pixels gives nothing to merge: no pixel is written.
    if (merged.Create(width, height, 24, GetFormatId()) == nullptr) {
        SetErrorText(merged.GetErrorText());
        return false;
    }
    for (PxImage* plane : {second, third, alpha}) {
        if (plane != nullptr && (plane->GetWidth() != width || plane->GetHeight() != height))
            plane->ResizeSimple(width, height, 1);
    }
    if (alpha != nullptr && !merged.CreateAlpha()) {
        SetErrorText("MergeChannels: can't allocate memory");
        return false;
    }
    // Null for RGB or an unknown number, in which case the three indices are stored as red, green
    // and blue.
    const Conversion toRgb = ToRgbOf(space);
    for (int32_t y = 0; y < height; ++y) {
        PxReportProgress(*this, y, height);
        uint8_t* p = merged.GetPixelRow(static_cast<uint32_t>(y));
        for (int32_t x = 0; x < width; ++x, p += 3) {
            // The first plane goes into the red byte, as Pack orders it, so an HSL merge takes
            // hue, saturation and lightness planes in that order.
            RGBQUAD c = Pack(first->GetPixelIndex(x, y), second->GetPixelIndex(x, y), third->GetPixelIndex(x, y));
            if (toRgb != nullptr)
                c = toRgb(c);
            p[0] = c.rgbBlue;
            p[1] = c.rgbGreen;
            p[2] = c.rgbRed;
            if (alpha != nullptr)
                merged.SetAlphaAt(x, y, alpha->GetPixelIndex(x, y));
        }
    }
    return TakeOver(merged, true);
}
