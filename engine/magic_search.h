// The scanner's fast search for rect magics. A picture is mostly anything but
// a magic, so the search tests for 0xFF followed by 0x00 (the magic's first
// two bytes, rare together in white, black and noisy pictures) many bytes at
// a time, and checks the full 9 bytes only where that pair occurs. On x86 the
// widest vector instructions the processor has are chosen at run time.
#pragma once

#include <cstdint>

// The first byte index i in [begin, end) with i a multiple of 3 (the first
// byte of a pixel), i + 9 <= total and the 9 bytes at i equal to the magic;
// end when there is none. Reads only bytes below total, which may lie beyond
// end: a magic may start before end and run past it.
uint32_t find_rect_magic(const uint8_t* rgb, uint32_t begin, uint32_t end, uint32_t total);

// The ways of searching, each giving the same result; for tests and benchmarks.
enum class MagicSearch { portable, sse2, avx2 };
bool magic_search_available(MagicSearch way);
// As find_rect_magic, the way given (which must be available).
uint32_t find_rect_magic_using(MagicSearch way, const uint8_t* rgb, uint32_t begin, uint32_t end,
                               uint32_t total);
