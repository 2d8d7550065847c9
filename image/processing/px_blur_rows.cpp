// The Gaussian blur's weighted line sums (see px_blur_rows.h). Each path
// keeps a block of sums in registers through all the lines, so the block
// goes to memory once; the sums are the same floats as one pass over an
// accumulator per line. The rounding is PxRoundToByte's steps in lanes:
// maxps gives its second operand, 0, for NaN; minps caps at 255; cvttps
// truncates; the packs see only 0..255.
#include "image/processing/px_blur_rows.h"

#include <emmintrin.h>

#include "image/core/px_cpu_features.h"

namespace
{

// Positions first .. n - 1, one at a time.
template <typename Store> void SumTail(const PxWeightedLines& s, size_t first, size_t n, Store store)
{
    for (size_t j = first; j < n; ++j) {
        float sum = 0.0f;
        for (int32_t k = 0; k < s.count; ++k)
            sum += s.lines[k][j] * s.weights[k];
        if (s.scale != nullptr)
            sum /= *s.scale;
        store(j, PxRoundToByte(sum));
    }
}

// 16 sums at a time in four SSE registers; returns the first position not done.
template <bool Bytes> size_t SumSse2(const PxWeightedLines& s, size_t n, uint8_t* bytes, float* wholes)
{
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 zero = _mm_setzero_ps();
    const __m128 top = _mm_set1_ps(255.0f);
    // Locals, so the byte stores cannot be taken to change them.
    const bool divide = s.scale != nullptr;
    const __m128 scale = _mm_set1_ps(divide ? *s.scale : 1.0f);
    const int32_t count = s.count;
    const float* const* lines = s.lines;
    const float* weights = s.weights;
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        __m128 sum[4] = {zero, zero, zero, zero};
        for (int32_t k = 0; k < count; ++k) {
            const float* line = lines[k] + i;
            const __m128 w = _mm_set1_ps(weights[k]);
            for (int32_t q = 0; q < 4; ++q)
                sum[q] = _mm_add_ps(sum[q], _mm_mul_ps(_mm_loadu_ps(line + 4 * q), w));
        }
        __m128i whole[4];
        for (int32_t q = 0; q < 4; ++q) {
            const __m128 v = divide ? _mm_div_ps(sum[q], scale) : sum[q];
            whole[q] = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(_mm_add_ps(v, half), zero), top));
        }
        if constexpr (Bytes) {
            const __m128i low = _mm_packs_epi32(whole[0], whole[1]);
            const __m128i high = _mm_packs_epi32(whole[2], whole[3]);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + i), _mm_packus_epi16(low, high));
        } else {
            for (int32_t q = 0; q < 4; ++q)
                _mm_storeu_ps(wholes + i + 4 * q, _mm_cvtepi32_ps(whole[q]));
        }
    }
    return i;
}

#ifdef PX_HAVE_AVX2_PATH
// Up to this many lines the sums lie in 0 .. 255.5 (see px_blur_rows.h).
constexpr int32_t kUnclampedLines = 4096;

// sum / scale + 0.5, to be truncated; clamped to 0 .. 255 only where the
// sums could leave 0 .. 255.5.
PX_TARGET_AVX2 inline __m256 HalfUp(__m256 sum, bool divide, __m256 scale, bool clamp)
{
    const __m256 v = _mm256_add_ps(divide ? _mm256_div_ps(sum, scale) : sum, _mm256_set1_ps(0.5f));
    if (!clamp)
        return v;
    return _mm256_min_ps(_mm256_max_ps(v, _mm256_setzero_ps()), _mm256_set1_ps(255.0f));
}

PX_TARGET_AVX2 inline __m256 Truncated(__m256 v)
{
    return _mm256_round_ps(v, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
}

// 64 sums of the lines from position i in eight AVX registers: kCount
// lines with their weights already broadcast when kCount is not 0, else
// `count` lines.
template <int32_t kCount>
PX_TARGET_AVX2 inline void SumBlock(const float* const* lines, const __m256* broadcast, const float* weights,
                                    int32_t count, size_t i, __m256 sum[8])
{
    for (int32_t q = 0; q < 8; ++q)
        sum[q] = _mm256_setzero_ps();
    const int32_t lineCount = kCount != 0 ? kCount : count;
    for (int32_t k = 0; k < lineCount; ++k) {
        const float* line = lines[k] + i;
        const __m256 weight = kCount != 0 ? broadcast[k] : _mm256_set1_ps(weights[k]);
        for (int32_t q = 0; q < 8; ++q)
            sum[q] = _mm256_add_ps(sum[q], _mm256_mul_ps(_mm256_loadu_ps(line + 8 * q), weight));
    }
}

// 64 sums at a time in eight AVX registers, then 8 at a time; returns the
// first position not done.
template <bool Bytes, int32_t kCount>
PX_TARGET_AVX2 size_t SumAvx2Of(const PxWeightedLines& s, size_t n, uint8_t* bytes, float* wholes)
{
    // Locals, so the byte stores cannot be taken to change them.
    const bool divide = s.scale != nullptr;
    const __m256 scale = _mm256_set1_ps(divide ? *s.scale : 1.0f);
    const bool clamp = s.count > kUnclampedLines;
    const int32_t count = s.count;
    const float* const* lines = s.lines;
    const float* weights = s.weights;
    // packs work within 128-bit halves; this puts the 32 bytes back in order.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    __m256 broadcast[kCount > 0 ? kCount : 1];
    for (int32_t k = 0; k < kCount; ++k)
        broadcast[k] = _mm256_set1_ps(weights[k]);
    size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        __m256 sum[8];
        SumBlock<kCount>(lines, broadcast, weights, count, i, sum);
        if constexpr (Bytes) {
            __m256i whole[8];
            for (int32_t q = 0; q < 8; ++q)
                whole[q] = _mm256_cvttps_epi32(HalfUp(sum[q], divide, scale, clamp));
            for (int32_t h = 0; h < 2; ++h) {
                const __m256i low = _mm256_packs_epi32(whole[4 * h], whole[4 * h + 1]);
                const __m256i high = _mm256_packs_epi32(whole[4 * h + 2], whole[4 * h + 3]);
                const __m256i packed = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(low, high), order);
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(bytes + i + 32 * h), packed);
            }
        } else {
            for (int32_t q = 0; q < 8; ++q)
                _mm256_storeu_ps(wholes + i + 8 * q, Truncated(HalfUp(sum[q], divide, scale, clamp)));
        }
    }
    for (; i + 8 <= n; i += 8) {
        __m256 sum = _mm256_setzero_ps();
        for (int32_t k = 0; k < count; ++k)
            sum = _mm256_add_ps(sum, _mm256_mul_ps(_mm256_loadu_ps(lines[k] + i), _mm256_set1_ps(weights[k])));
        const __m256 halfUp = HalfUp(sum, divide, scale, clamp);
        if constexpr (Bytes) {
            const __m256i whole = _mm256_cvttps_epi32(halfUp);
            const __m128i words = _mm_packs_epi32(_mm256_castsi256_si128(whole), _mm256_extracti128_si256(whole, 1));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(bytes + i), _mm_packus_epi16(words, words));
        } else {
            _mm256_storeu_ps(wholes + i, Truncated(halfUp));
        }
    }
    return i;
}

// The short kernels (radius up to 3) with their length known when compiled:
// the weights stay in registers and the loop over the lines unrolls.
template <bool Bytes> PX_TARGET_AVX2 size_t SumAvx2(const PxWeightedLines& s, size_t n, uint8_t* bytes, float* wholes)
{
    switch (s.count) {
    case 3: return SumAvx2Of<Bytes, 3>(s, n, bytes, wholes);
    case 5: return SumAvx2Of<Bytes, 5>(s, n, bytes, wholes);
    case 7: return SumAvx2Of<Bytes, 7>(s, n, bytes, wholes);
    default: return SumAvx2Of<Bytes, 0>(s, n, bytes, wholes);
    }
}

PX_TARGET_AVX2 void BytesToFloatsAvx2(const uint8_t* in, float* out, size_t n)
{
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + i));
        _mm256_storeu_ps(out + i, _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(bytes)));
    }
    for (; i < n; ++i)
        out[i] = static_cast<float>(in[i]);
}
#endif

template <bool Bytes> size_t SumBlocks(const PxWeightedLines& s, size_t n, uint8_t* bytes, float* wholes)
{
#ifdef PX_HAVE_AVX2_PATH
    if (PxCpuHasAvx2())
        return SumAvx2<Bytes>(s, n, bytes, wholes);
#endif
    return SumSse2<Bytes>(s, n, bytes, wholes);
}

} // namespace

void PxSumLinesToBytes(const PxWeightedLines& sums, size_t n, uint8_t* out)
{
    const size_t done = SumBlocks<true>(sums, n, out, nullptr);
    SumTail(sums, done, n, [out](size_t j, uint8_t v) { out[j] = v; });
}

void PxSumLinesToWholes(const PxWeightedLines& sums, size_t n, float* out)
{
    const size_t done = SumBlocks<false>(sums, n, nullptr, out);
    SumTail(sums, done, n, [out](size_t j, uint8_t v) { out[j] = static_cast<float>(v); });
}

void PxBytesToFloats(const uint8_t* in, float* out, size_t n)
{
#ifdef PX_HAVE_AVX2_PATH
    if (PxCpuHasAvx2()) {
        BytesToFloatsAvx2(in, out, n);
        return;
    }
#endif
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<float>(in[i]);
}

void PxPrefetchLine(const uint8_t* line, size_t n)
{
    for (size_t i = 0; i < n; i += 64)
        _mm_prefetch(reinterpret_cast<const char*>(line + i), _MM_HINT_T0);
}
