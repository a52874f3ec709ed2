/*
 * Finds the first pixel-aligned rect magic in a range by one of three interchangeable routines.
 * find_rect_magic picks its routine on the first call and keeps it, while find_rect_magic_using
 * takes the caller's choice. Both clamp the range to total and turn away empty ranges first,
 * because the routines subtract unsigned indexes and rely on begin < end <= total. The vector
 * routines turn each 64-byte block into a mask of FF 00 pairs, check those candidates in
 * increasing order and hand the remaining tail to the portable search.
 */
#include "engine/magic_search.h"

#include "engine/rect_header.h"

#include <cstring>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define GRAVULON_X86_VECTORS 1
#include <immintrin.h>
#endif

namespace {

bool whole_magic_at(const uint8_t* rgb, uint32_t i, uint32_t total)
{
    // Compares the bytes left rather than i + 9, which could wrap near the top of uint32_t; needs
    // i <= total. With total = 100, i = 91 is the last index that passes.
    return total - i >= rect_magic_size &&
           std::memcmp(rgb + i, rect_magic.data(), rect_magic_size) == 0;
}

// Pixel starts of [i, end) one by one.
uint32_t search_portable(const uint8_t* rgb, uint32_t i, uint32_t end, uint32_t total)
{
    // A vector search may hand over at any byte: i = 64 gives misalign 1, so i moves on by 2 to
    // 66. If that step would reach end, no pixel start is left in the range.
    const uint32_t misalign = i % 3;
    if (misalign != 0) {
        if (end - i <= 3 - misalign)
            return end;
        i += 3 - misalign;
    }
    for (;;) {
        if (rgb[i] == rect_magic[0] && total - i > 1 && rgb[i + 1] == rect_magic[1] &&
            whole_magic_at(rgb, i, total))
            return i;
        // Tests the distance before stepping, so i neither passes end nor wraps.
        if (end - i <= 3)
            return end;
        i += 3;
    }
}

#if defined(GRAVULON_X86_VECTORS)

bool magic_at(const uint8_t* rgb, uint32_t i, uint32_t total)
{
    // The masks mark pairs at every byte offset; those that do not start a pixel are dropped here.
    return i % 3 == 0 && whole_magic_at(rgb, i, total);
}

// Checks the candidates of a block at `base` (bit k: index base + k), in
// increasing order; the first true magic, or `none`.
uint32_t first_magic_in(uint64_t bits, const uint8_t* rgb, uint32_t base, uint32_t total,
                        uint32_t none)
{
    while (bits) {
        const uint32_t i = base + static_cast<uint32_t>(__builtin_ctzll(bits));
        if (magic_at(rgb, i, total))
            return i;
        // Clears the lowest set bit, so the next round takes the next higher index: binary 1010
        // becomes 1000.
        bits &= bits - 1;
    }
    return none;
}

// Both vector searches test whole 64-byte blocks of [begin, end) while the 65
// bytes a block reads (its bytes and the one after) lie below total, and
// leave the rest to the portable search. Bit k of a block's mask is set when
// byte k is 0xFF and byte k + 1 is 0x00.

// Bit k of the result is set when byte k at p is 0xFF and byte k + 1 is 0x00.
#define GRAVULON_PAIR_HITS_SSE2(p)                                                               \
    _mm_and_si128(                                                                               \
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi8(-1)), \
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>((p) + 1)),               \
                       _mm_setzero_si128()))

__attribute__((target("sse2"))) uint32_t search_sse2(const uint8_t* rgb, uint32_t begin,
                                                     uint32_t end, uint32_t total)
{
    uint32_t i = begin;
    // The second test is strict because the load at p + 49 reads byte 64 of the block; with
    // exactly 64 bytes left below total, the block goes to the portable search.
    for (; end - i >= 64 && total - i > 64; i += 64) {
        const uint8_t* p = rgb + i;
        const __m128i h0 = GRAVULON_PAIR_HITS_SSE2(p);
        const __m128i h1 = GRAVULON_PAIR_HITS_SSE2(p + 16);
        const __m128i h2 = GRAVULON_PAIR_HITS_SSE2(p + 32);
        const __m128i h3 = GRAVULON_PAIR_HITS_SSE2(p + 48);
        const __m128i any = _mm_or_si128(_mm_or_si128(h0, h1), _mm_or_si128(h2, h3));
        if (_mm_movemask_epi8(any) == 0)
            continue;
        // Each 16-byte part fills its own quarter of the mask: a pair at byte 5 of h2 becomes bit
        // 37, which stands for index i + 37.
        const uint64_t bits =
            static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(h0))) |
            static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(h1))) << 16 |
            static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(h2))) << 32 |
            static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(h3))) << 48;
        // A hit lies below i + 64, which is at most end, so end cannot be mistaken for one.
        const uint32_t found = first_magic_in(bits, rgb, i, total, end);
        if (found != end)
            return found;
    }
    // The blocks may finish exactly at end, and the portable search reads rgb[i] before it looks
    // at end, so it must not be called with an empty range.
    return i < end ? search_portable(rgb, i, end, total) : end;
}

#undef GRAVULON_PAIR_HITS_SSE2

// Built with AVX2 instructions whatever the rest of the build targets, so it may only be called
// once the processor is known to have them.
__attribute__((target("avx2"))) uint32_t search_avx2(const uint8_t* rgb, uint32_t begin,
                                                     uint32_t end, uint32_t total)
{
    const __m256i ff = _mm256_set1_epi8(-1);
    const __m256i zero = _mm256_setzero_si256();
    uint32_t i = begin;
    for (; end - i >= 64 && total - i > 64; i += 64) {
        const uint8_t* p = rgb + i;
        const __m256i a0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
        const __m256i a1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
        const __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 33));
        const __m256i h0 = _mm256_and_si256(_mm256_cmpeq_epi8(a0, ff), _mm256_cmpeq_epi8(b0, zero));
        const __m256i h1 = _mm256_and_si256(_mm256_cmpeq_epi8(a1, ff), _mm256_cmpeq_epi8(b1, zero));
        const __m256i any = _mm256_or_si256(h0, h1);
        if (_mm256_testz_si256(any, any))
            continue;
        // The casts to uint32_t come before the widening: a pair at byte 31 of a half makes
        // movemask's int negative, and sign extension would then set the upper 32 bits too.
        const uint64_t bits = static_cast<uint32_t>(_mm256_movemask_epi8(h0)) |
                              static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(h1)))
                                  << 32;
        const uint32_t found = first_magic_in(bits, rgb, i, total, end);
        if (found != end)
            return found;
    }
    return i < end ? search_portable(rgb, i, end, total) : end;
}

#endif

using SearchFunction = uint32_t (*)(const uint8_t*, uint32_t, uint32_t, uint32_t);

SearchFunction function_of(MagicSearch way)
{
    switch (way) {
#if defined(GRAVULON_X86_VECTORS)
    case MagicSearch::sse2: return &search_sse2;
    case MagicSearch::avx2: return &search_avx2;
#endif
    default: return &search_portable;
    }
}

SearchFunction best_search()
{
    // Widest first, since the first available way is taken.
    for (MagicSearch way : {MagicSearch::avx2, MagicSearch::sse2})
        if (magic_search_available(way))
            return function_of(way);
    return &search_portable;
}

}  // namespace

bool magic_search_available(MagicSearch way)
{
#if defined(GRAVULON_X86_VECTORS)
    __builtin_cpu_init();
    switch (way) {
    case MagicSearch::sse2: return __builtin_cpu_supports("sse2");
    case MagicSearch::avx2: return __builtin_cpu_supports("avx2");
    default: return true;
    }
#else
    return way == MagicSearch::portable;
#endif
}

uint32_t find_rect_magic_using(MagicSearch way, const uint8_t* rgb, uint32_t begin, uint32_t end,
                               uint32_t total)
{
    if (end > total)
        end = total;
    if (begin >= end)
        return end;
    return function_of(way)(rgb, begin, end, total);
}

uint32_t find_rect_magic(const uint8_t* rgb, uint32_t begin, uint32_t end, uint32_t total)
{
    // A local static is initialised once, even when several threads make the first call together.
    static const SearchFunction search = best_search();
    if (end > total)
        end = total;
    if (begin >= end)
        return end;
    return search(rgb, begin, end, total);
}
