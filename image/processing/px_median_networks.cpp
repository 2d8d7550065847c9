// Median networks over vector lanes (see px_median_networks.h): the SSE2
// lanes and the choice of path. The networks themselves are in
// px_median_network_body.h; the AVX2 lanes in px_median_networks_avx2.cpp.
#include "image/processing/px_median_networks.h"

#include <emmintrin.h>

#include "image/core/px_cpu_features.h"
#include "image/processing/px_bgr_lanes.h"
#include "image/processing/px_median_network_body.h"
#include "image/processing/px_median_networks_avx2.h"

namespace
{

// Lanes of unsigned bytes and of signed 32-bit keys, SSE2.
struct BytesSse2 {
    using Value = uint8_t;
    using V = __m128i;
    static constexpr int32_t kLanes = 16;
    // Unaligned loads and stores, so the rows need no particular alignment.
    static PX_INLINE V Load(const Value* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static PX_INLINE void Store(Value* p, V v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    // SSE2 has unsigned byte minimum and maximum, so gray bytes need no comparison and blend,
    // unlike the keys below.
    static PX_INLINE V Min(V a, V b) { return _mm_min_epu8(a, b); }
    static PX_INLINE V Max(V a, V b) { return _mm_max_epu8(a, b); }
};

// SSE2 has no 32-bit min and max: a comparison and a blend.
struct KeysSse2 {
    using Value = int32_t;
    using V = __m128i;
    // Four signed 32-bit keys fill one 128-bit register; the keys are biased, so signed order is
    // their order.
    static constexpr int32_t kLanes = 4;
    static PX_INLINE V Load(const Value* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static PX_INLINE void Store(Value* p, V v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static PX_INLINE V Min(V a, V b)
    {
        // Lanes where a > b become all ones. The minimum takes b there and a elsewhere, so equal
        // values give a, which is the same value. For example, a = 5 and b = 3 sets the mask, and
        // the result is 3.
        const V greater = _mm_cmpgt_epi32(a, b);
        return _mm_or_si128(_mm_and_si128(greater, b), _mm_andnot_si128(greater, a));
    }
    static PX_INLINE V Max(V a, V b)
    {
        const V greater = _mm_cmpgt_epi32(a, b);
        // The same mask with the operands swapped: a where a > b, else b.
        return _mm_or_si128(_mm_and_si128(greater, a), _mm_andnot_si128(greater, b));
    }
};

// The AVX2 entry points' shape: each returns the first column it did not reach.
template <typename Value>
using WiderPath = int32_t (*)(const Value* const* rows, Value* out, int32_t first, int32_t last);

// A 3 x 3 row on the AVX2 path where the processor has it and the row holds
// one of its blocks, else on the SSE2 lanes.
template <typename Sse2, typename Value>
int32_t MedianOf9On(WiderPath<Value> avx2, int32_t avx2Lanes, const Value* const rows[3], Value* out, int32_t first,
                    int32_t last)
{
#ifdef PX_HAVE_AVX2_PATH
    // AVX2 is tried only when the span holds at least one of its blocks (32 bytes or 8 keys). For
    // example, first = 1 and last = 20 bytes goes straight to SSE2. When AVX2 is taken, its return
    // value is passed back unchanged and SSE2 does not continue. The columns it leaves go to the
    // caller.
    if (PxCpuHasAvx2() && last - first >= avx2Lanes)
        return avx2(rows, out, first, last);
#else
    (void)avx2;
    (void)avx2Lanes;
#endif
    // Also reached without AVX2, or for a span shorter than one AVX2 block.
    return MedianOf9<Sse2>(rows, out, first, last);
}

// A 5 x 5 row: AVX2 blocks where the processor has it, then SSE2 blocks.
template <typename Sse2, typename Value>
int32_t MedianOf25On(WiderPath<Value> avx2, const Value* const rows[5], Value* out, int32_t first, int32_t last)
{
    // Unlike the 3 x 3 choice, the SSE2 blocks continue from wherever the AVX2 blocks stopped. The
    // SSE2 return value is therefore the first column neither path reached.
    int32_t x = first;
#ifdef PX_HAVE_AVX2_PATH
    if (PxCpuHasAvx2())
        x = avx2(rows, out, x, last);
#else
    (void)avx2;
#endif
    return MedianOf25<Sse2>(rows, out, x, last);
}

} // namespace

int32_t PxMedianOf9Bytes(const uint8_t* const rows[3], uint8_t* out, int32_t first, int32_t last)
{
    // The 3 x 3 choice needs the AVX2 block width to decide whether the span is long enough.
    return MedianOf9On<BytesSse2>(&PxMedianOf9BytesAvx2, kPxAvx2ByteLanes, rows, out, first, last);
}

int32_t PxMedianOf25Bytes(const uint8_t* const rows[5], uint8_t* out, int32_t first, int32_t last)
{
    return MedianOf25On<BytesSse2>(&PxMedianOf25BytesAvx2, rows, out, first, last);
}

int32_t PxMedianOf9Keys(const int32_t* const rows[3], int32_t* out, int32_t first, int32_t last)
{
    return MedianOf9On<KeysSse2>(&PxMedianOf9KeysAvx2, kPxAvx2KeyLanes, rows, out, first, last);
}

int32_t PxMedianOf25Keys(const int32_t* const rows[5], int32_t* out, int32_t first, int32_t last)
{
    return MedianOf25On<KeysSse2>(&PxMedianOf25KeysAvx2, rows, out, first, last);
}

namespace
{

void ColourKeysPortable(const uint8_t* bgr, int32_t* keys, int32_t width)
{
    for (int32_t x = 0; x < width; ++x, bgr += 3) {
        // The weights sum to 1024, so the shift divides by it and the level stays within 0..255.
        // For example, pure red (0, 0, 255) gives 306 × 255 >> 10 = 76, and white gives 255.
        const uint32_t gray = (117u * bgr[0] + 601u * bgr[1] + 306u * bgr[2]) >> 10;
        // The gray level takes the top byte, so keys order by luminance first, then red, green and
        // blue; the bias makes signed comparison follow that order.
        keys[x] =
            PxBiasedKey(gray << 24 | static_cast<uint32_t>(bgr[2]) << 16 | static_cast<uint32_t>(bgr[1]) << 8 | bgr[0]);
    }
}

void KeyColoursPortable(const int32_t* keys, uint8_t* bgr, int32_t count)
{
    for (int32_t x = 0; x < count; ++x, bgr += 3) {
        // Only the low three bytes are kept, so the bias and the gray level fall away.
        bgr[0] = static_cast<uint8_t>(keys[x]);
        bgr[1] = static_cast<uint8_t>(keys[x] >> 8);
        bgr[2] = static_cast<uint8_t>(keys[x] >> 16);
    }
}

#ifdef PX_HAVE_AVX2_PATH
// Eight pixels at a time; the gray level is the portable integers, (blue,
// red) and (green, 0) word pairs summed by madd.
PX_TARGET_AVX2 int32_t ColourKeysAvx2(const uint8_t* bgr, int32_t* keys, int32_t width)
{
    // Keeps bytes 0 and 2 of each 32-bit lane as 16-bit words; the first madd adds blue × 117 and
    // red × 306.
    const __m256i bytePairs = _mm256_set1_epi32(0x00FF00FF);
    const __m256i blueRed = _mm256_set1_epi32((306 << 16) | 117);
    // After the 8-bit shift, green sits in the low word and the high word's weight is 0, so
    // whatever lands there adds nothing.
    const __m256i green = _mm256_set1_epi32(601);
    const __m256i bias = _mm256_set1_epi32(static_cast<int32_t>(0x80000000u));
    int32_t x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m256i colour = PxLoadBgr8(bgr + 3 * static_cast<size_t>(x));
        const __m256i sums =
            _mm256_add_epi32(_mm256_madd_epi16(_mm256_and_si256(colour, bytePairs), blueRed),
                             _mm256_madd_epi16(_mm256_and_si256(_mm256_srli_epi32(colour, 8), bytePairs), green));
        // The level moves to the top byte; the low bytes come from the loaded colour.
        const __m256i key = _mm256_or_si256(_mm256_slli_epi32(_mm256_srli_epi32(sums, 10), 24), colour);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(keys + x), _mm256_xor_si256(key, bias));
    }
    // A multiple of 8 no larger than width; the portable loop does the rest.
    return x;
}

PX_TARGET_AVX2 int32_t KeyColoursAvx2(const int32_t* keys, uint8_t* bgr, int32_t count)
{
    int32_t x = 0;
    // Each step turns eight keys into eight 3-byte pixels.
    for (; x + 8 <= count; x += 8)
        PxStoreBgr8(bgr + 3 * static_cast<size_t>(x), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(keys + x)));
    return x;
}
#endif

} // namespace

void PxColourKeys(const uint8_t* bgr, int32_t* keys, int32_t width)
{
    int32_t x = 0;
#ifdef PX_HAVE_AVX2_PATH
    if (PxCpuHasAvx2())
        x = ColourKeysAvx2(bgr, keys, width);
#endif
    // Finishes the tail. Without AVX2, or for a width under 8, this does the whole row; a width of
    // 0 does nothing.
    ColourKeysPortable(bgr + 3 * static_cast<size_t>(x), keys + x, width - x);
}

void PxKeyColours(const int32_t* keys, uint8_t* bgr, int32_t count)
{
    int32_t x = 0;
#ifdef PX_HAVE_AVX2_PATH
    if (PxCpuHasAvx2())
        x = KeyColoursAvx2(keys, bgr, count);
#endif
    // The same split: AVX2 does whole blocks of eight, and the portable loop does the rest.
    KeyColoursPortable(keys + x, bgr + 3 * static_cast<size_t>(x), count - x);
}
