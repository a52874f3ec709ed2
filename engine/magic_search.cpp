#include "engine/magic_search.h"

#include "engine/rect_header.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool magic_at(const uint8_t* rgb, uint32_t i, uint32_t total)
{
    return i % 3 == 0 && total - i >= rect_magic_size && rgb[i + 1] == rect_magic[1] &&
           std::memcmp(rgb + i, rect_magic.data(), rect_magic_size) == 0;
}

#if defined(__SSE2__)

// Bit k set when byte k of the 16 at p is 0xFF and byte k + 1 is 0x00; reads
// the 17 bytes p[0..16].
inline __m128i pair_hits(const uint8_t* p)
{
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    return _mm_and_si128(_mm_cmpeq_epi8(first, _mm_set1_epi8(-1)),
                         _mm_cmpeq_epi8(second, _mm_setzero_si128()));
}

// Checks the candidates of a 64-byte block at `base`, in increasing order;
// returns the first true magic or `none`.
uint32_t first_magic_in(uint64_t bits, const uint8_t* rgb, uint32_t base, uint32_t total,
                        uint32_t none)
{
    while (bits) {
        const uint32_t i = base + static_cast<uint32_t>(__builtin_ctzll(bits));
        if (magic_at(rgb, i, total))
            return i;
        bits &= bits - 1;
    }
    return none;
}

// Whole 64-byte blocks of [begin, end) while the 65 bytes they read exist;
// returns the index of a magic or the first index not searched (through
// `resume`).
uint32_t search_blocks(const uint8_t* rgb, uint32_t begin, uint32_t end, uint32_t total,
                       uint32_t& resume)
{
    uint32_t i = begin;
    while (end - i >= 64 && total - i > 64) {
        const __m128i h0 = pair_hits(rgb + i);
        const __m128i h1 = pair_hits(rgb + i + 16);
        const __m128i h2 = pair_hits(rgb + i + 32);
        const __m128i h3 = pair_hits(rgb + i + 48);
        const __m128i any = _mm_or_si128(_mm_or_si128(h0, h1), _mm_or_si128(h2, h3));
        if (_mm_movemask_epi8(any) != 0) {
            const uint64_t bits =
                static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(h0))) |
                static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(h1))) << 16 |
                static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(h2))) << 32 |
                static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(h3))) << 48;
            const uint32_t found = first_magic_in(bits, rgb, i, total, end);
            if (found != end) {
                resume = i;
                return found;
            }
        }
        i += 64;
    }
    resume = i;
    return end;
}

#endif

}  // namespace

uint32_t find_rect_magic(const uint8_t* rgb, uint32_t begin, uint32_t end, uint32_t total)
{
    if (end > total)
        end = total;
    if (begin >= end)
        return end;
    uint32_t i = begin;
#if defined(__SSE2__)
    const uint32_t found = search_blocks(rgb, begin, end, total, i);
    if (found != end)
        return found;
#endif
    // Remaining bytes (all of them without SSE2): only pixel starts can hold a magic.
    const uint32_t misalign = i % 3;
    if (misalign != 0) {
        if (end - i <= 3 - misalign)
            return end;
        i += 3 - misalign;
    }
    for (; i < end; i += 3) {
        if (rgb[i] == 0xFF && magic_at(rgb, i, total))
            return i;
        if (end - i <= 3)
            break;
    }
    return end;
}
