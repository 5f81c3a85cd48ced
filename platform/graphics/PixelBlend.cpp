/*
 * Blends rows of premultiplied pixels, with a portable loop and an AVX2 loop for each of the two
 * operations. The public functions pick a loop on their first call and keep it for the life of the
 * process. The AVX2 loops take eight pixels at a time and pass the remainder to the portable ones;
 * both round alike, so no seam shows where they meet.
 */
#include "platform/graphics/PixelBlend.h"

#include <immintrin.h>

namespace PixelBlend {

namespace {

// x * a / 255 on the two 8-bit lanes held in 0x00FF00FF, rounded as pixman does.
inline uint32_t scaleLanes(uint32_t x, uint32_t a)
{
    // Each product plus 0x80 is at most 255 * 255 + 128 = 65153, so it stays in its 16 bits and
    // cannot carry into the other lane. For 200 at 128: 25728, plus its high byte 100 is 25828,
    // and shifted down gives 100.
    uint32_t t = (x & 0x00FF00FFu) * a + 0x00800080u;
    return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

inline uint32_t scalePixel(uint32_t p, uint32_t a)
{
    // Two channels sit in the masked lanes already; the other two are shifted down to be scaled,
    // then back.
    return scaleLanes(p, a) | (scaleLanes(p >> 8, a) << 8);
}

void overPortable(uint32_t* dst, const uint32_t* src, size_t count, uint32_t alpha)
{
    for (size_t i = 0; i < count; ++i) {
        uint32_t s = alpha >= 255 ? src[i] : scalePixel(src[i], alpha);
        // The plain addition relies on premultiplied input: no source channel exceeds the source
        // alpha, so the sum stays within 255. Opaque white at alpha 128 over white gives 128 + 127
        // = 255. A larger channel would carry into its neighbour.
        dst[i] = s + scalePixel(dst[i], 255 - (s >> 24));
    }
}

// x * a / 255 on sixteen 16-bit lanes, with pixman's rounding.
__attribute__((target("avx2"))) inline __m256i scale16(__m256i x, __m256i a)
{
    __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, a), _mm256_set1_epi16(0x80));
    // The shifts must be logical, since products above 32767 would look negative to an arithmetic
    // one.
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

// Each pixel's alpha (16-bit lane 3 of its four) copied to its four lanes.
__attribute__((target("avx2"))) inline __m256i spreadAlpha(__m256i x)
{
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(x, 0xFF), 0xFF);
}

__attribute__((target("avx2"))) void overAVX2(uint32_t* dst, const uint32_t* src, size_t count, uint32_t alpha)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i full = _mm256_set1_epi16(255);
    const __m256i scale = _mm256_set1_epi16(short(alpha));
    const __m256i opaque = _mm256_set1_epi32(int(0xFF000000u));
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        // Clear pictures leave the destination as it is; pictures of organs
        // are mostly clear around the organ.
        if (_mm256_testz_si256(s, s))
            continue;
        // With every source alpha at 255 nothing of the destination remains, so it need not be
        // read.
        if (alpha >= 255 && _mm256_testc_si256(s, opaque)) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), s);
            continue;
        }
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        // Unpacking and the later packing both work within 128-bit halves, so the pixels come back
        // in their original order.
        __m256i sl = _mm256_unpacklo_epi8(s, zero), sh = _mm256_unpackhi_epi8(s, zero);
        if (alpha < 255) {
            sl = scale16(sl, scale);
            sh = scale16(sh, scale);
        }
        __m256i dl = scale16(_mm256_unpacklo_epi8(d, zero), _mm256_sub_epi16(full, spreadAlpha(sl)));
        __m256i dh = scale16(_mm256_unpackhi_epi8(d, zero), _mm256_sub_epi16(full, spreadAlpha(sh)));
        __m256i out = _mm256_packus_epi16(_mm256_add_epi16(sl, dl), _mm256_add_epi16(sh, dh));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), out);
    }
    overPortable(dst + i, src + i, count - i, alpha);
}

void copyPortable(uint32_t* dst, const uint32_t* src, size_t count, uint32_t alpha)
{
    for (size_t i = 0; i < count; ++i)
        dst[i] = alpha >= 255 ? src[i] : scalePixel(src[i], alpha);
}

__attribute__((target("avx2"))) void copyAVX2(uint32_t* dst, const uint32_t* src, size_t count, uint32_t alpha)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i scale = _mm256_set1_epi16(short(alpha));
    size_t i = 0;
    // At full alpha this loop is skipped and copyPortable copies the whole row.
    for (; i + 8 <= count && alpha < 255; i += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        __m256i out = _mm256_packus_epi16(scale16(_mm256_unpacklo_epi8(s, zero), scale), scale16(_mm256_unpackhi_epi8(s, zero), scale));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), out);
    }
    copyPortable(dst + i, src + i, count - i, alpha);
}

using Kernel = void (*)(uint32_t*, const uint32_t*, size_t, uint32_t);

bool hasAVX2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

}

void overWithAlpha(uint32_t* dst, const uint32_t* src, size_t count, uint32_t alpha)
{
    // The AVX2 functions are compiled for that instruction set whatever the build targets, so they
    // may run only after this check.
    static const Kernel kernel = hasAVX2() ? overAVX2 : overPortable;
    kernel(dst, src, count, alpha);
}

void copyWithAlpha(uint32_t* dst, const uint32_t* src, size_t count, uint32_t alpha)
{
    static const Kernel kernel = hasAVX2() ? copyAVX2 : copyPortable;
    kernel(dst, src, count, alpha);
}

}
