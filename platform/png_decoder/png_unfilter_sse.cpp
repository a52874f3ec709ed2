#include "platform/png_decoder/png_unfilter_sse.h"

#include <emmintrin.h>
#include <smmintrin.h>

#include <cstring>

// Functions that use SSE4.1 carry the target themselves on x86, so the rest
// of the file runs on any SSE2 processor; the WebAssembly build is compiled
// with -msse4.1 whole.
#if defined(__x86_64__) || defined(__i386__)
#define SSE41_FUNCTION __attribute__((target("sse4.1")))
#else
#define SSE41_FUNCTION
#endif

namespace png_decoder {
namespace {

// One pixel of 3 or 4 bytes in the low lanes of a register, and back: whole
// pixels only, so a row's last pixel reads and writes nothing past the row.
// Three bytes are put together in a register: a 3-byte memcpy would go
// through the stack, and the 4-byte load of the bytes just stored there
// stalls on the store buffer, tripling the cost of a pixel.
template <unsigned bpp>
__m128i load_pixel(const uint8_t* p)
{
    uint32_t v;
    if constexpr (bpp == 3) {
        uint16_t low;
        std::memcpy(&low, p, 2);
        v = uint32_t(low) | uint32_t(p[2]) << 16;
    } else {
        std::memcpy(&v, p, 4);
    }
    return _mm_cvtsi32_si128(int(v));
}

template <unsigned bpp>
void store_pixel(uint8_t* p, __m128i v)
{
    const uint32_t bits = uint32_t(_mm_cvtsi128_si32(v));
    std::memcpy(p, &bits, bpp);
}

template <unsigned bpp>
void sub_row(const uint8_t* raw, uint8_t* out, size_t bytes)
{
    __m128i left = _mm_setzero_si128();
    for (size_t i = 0; i < bytes; i += bpp) {
        left = _mm_add_epi8(left, load_pixel<bpp>(raw + i));
        store_pixel<bpp>(out + i, left);
    }
}

void unfilter_sub(const uint8_t* raw, const uint8_t*, uint8_t* out, size_t bytes, unsigned bpp)
{
    if (bpp == 3)
        sub_row<3>(raw, out, bytes);
    else
        sub_row<4>(raw, out, bytes);
}

// Sixteen bytes at a time: the raw block is loaded before the block of
// `out` that may cover it is stored.
void unfilter_up(const uint8_t* raw, const uint8_t* prior, uint8_t* out, size_t bytes, unsigned)
{
    size_t i = 0;
    for (; i + 16 <= bytes; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(raw + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prior + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_add_epi8(x, b));
    }
    for (; i < bytes; ++i)
        out[i] = uint8_t(raw[i] + prior[i]);
}

// (a + b) >> 1 per byte: _mm_avg_epu8 gives (a + b + 1) >> 1, one too many
// exactly when a + b is odd, that is when the low bits of a and b differ.
inline __m128i average_down(__m128i a, __m128i b)
{
    const __m128i odd = _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi8(1));
    return _mm_sub_epi8(_mm_avg_epu8(a, b), odd);
}

template <unsigned bpp>
void average_row(const uint8_t* raw, const uint8_t* prior, uint8_t* out, size_t bytes)
{
    __m128i left = _mm_setzero_si128();
    for (size_t i = 0; i < bytes; i += bpp) {
        const __m128i above = load_pixel<bpp>(prior + i);
        left = _mm_add_epi8(load_pixel<bpp>(raw + i), average_down(left, above));
        store_pixel<bpp>(out + i, left);
    }
}

void unfilter_average(const uint8_t* raw, const uint8_t* prior, uint8_t* out, size_t bytes,
                      unsigned bpp)
{
    if (bpp == 3)
        average_row<3>(raw, prior, out, bytes);
    else
        average_row<4>(raw, prior, out, bytes);
}

// Paeth on 16-bit lanes: with p = a + b - c, |p - a| = |b - c|,
// |p - b| = |a - c| and |p - c| = |(b - c) + (a - c)|. The nearest is a
// unless pa > pb or pa > pc; else b unless pb > pc; else c: the same ties
// as the scalar form. Only a comes from the pixel before, so b or c is
// chosen beside a's comparisons and the chain from one pixel to the next is
// short. a, b and c are one pixel each, zero-extended to 16 bits.
SSE41_FUNCTION inline __m128i paeth_nearest(__m128i a, __m128i b, __m128i c)
{
    const __m128i b_c = _mm_sub_epi16(b, c);
    const __m128i a_c = _mm_sub_epi16(a, c);
    const __m128i pa = _mm_abs_epi16(b_c);
    const __m128i pb = _mm_abs_epi16(a_c);
    const __m128i pc = _mm_abs_epi16(_mm_add_epi16(b_c, a_c));
    const __m128i b_or_c = _mm_blendv_epi8(b, c, _mm_cmpgt_epi16(pb, pc));
    const __m128i not_a = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
    return _mm_blendv_epi8(a, b_or_c, not_a);
}

// The raw pixel at `raw` plus the predictor, stored at `out`; given back
// zero-extended, the next pixel's a.
template <unsigned bpp>
SSE41_FUNCTION inline __m128i paeth_pixel(const uint8_t* raw, __m128i nearest, uint8_t* out)
{
    const __m128i pixel = _mm_add_epi8(load_pixel<bpp>(raw), _mm_packus_epi16(nearest, nearest));
    store_pixel<bpp>(out, pixel);
    return _mm_unpacklo_epi8(pixel, _mm_setzero_si128());
}

template <unsigned bpp>
SSE41_FUNCTION void paeth_row(const uint8_t* raw, const uint8_t* prior, uint8_t* out, size_t bytes)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i a = zero;  // left, unfiltered
    __m128i c = zero;  // above-left
    for (size_t i = 0; i < bytes; i += bpp) {
        const __m128i b = _mm_unpacklo_epi8(load_pixel<bpp>(prior + i), zero);
        a = paeth_pixel<bpp>(raw + i, paeth_nearest(a, b, c), out + i);
        c = b;
    }
}

// The lower row's pixel i takes the upper row's pixels i and i - 1 as b and
// c, just computed: its chain runs one step behind the upper row's.
template <unsigned bpp>
SSE41_FUNCTION void paeth_row_pair(const uint8_t* raw0, const uint8_t* raw1, const uint8_t* prior,
                                   uint8_t* out0, uint8_t* out1, size_t bytes)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i a0 = zero, c0 = zero;  // the upper row's left and above-left
    __m128i a1 = zero;             // the lower row's left
    for (size_t i = 0; i < bytes; i += bpp) {
        const __m128i b0 = _mm_unpacklo_epi8(load_pixel<bpp>(prior + i), zero);
        const __m128i upper = paeth_pixel<bpp>(raw0 + i, paeth_nearest(a0, b0, c0), out0 + i);
        a1 = paeth_pixel<bpp>(raw1 + i, paeth_nearest(a1, upper, a0), out1 + i);
        a0 = upper;
        c0 = b0;
    }
}

SSE41_FUNCTION void unfilter_paeth_pair(const uint8_t* raw0, const uint8_t* raw1,
                                        const uint8_t* prior, uint8_t* out0, uint8_t* out1,
                                        size_t bytes, unsigned bpp)
{
    if (bpp == 3)
        paeth_row_pair<3>(raw0, raw1, prior, out0, out1, bytes);
    else
        paeth_row_pair<4>(raw0, raw1, prior, out0, out1, bytes);
}

SSE41_FUNCTION void unfilter_paeth(const uint8_t* raw, const uint8_t* prior, uint8_t* out,
                                   size_t bytes, unsigned bpp)
{
    if (bpp == 3)
        paeth_row<3>(raw, prior, out, bytes);
    else
        paeth_row<4>(raw, prior, out, bytes);
}

}  // namespace

const RowUnfilters& sse2_unfilters()
{
    static const RowUnfilters forms = {
        {scalar_unfilters().by_filter[filter_none], unfilter_sub, unfilter_up, unfilter_average,
         scalar_unfilters().by_filter[filter_paeth]},
        nullptr};
    return forms;
}

const RowUnfilters& sse41_unfilters()
{
    static const RowUnfilters forms = {{scalar_unfilters().by_filter[filter_none], unfilter_sub,
                                        unfilter_up, unfilter_average, unfilter_paeth},
                                       unfilter_paeth_pair};
    return forms;
}

}  // namespace png_decoder
