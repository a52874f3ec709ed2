/*
 * Compares the fast searches for the 9-byte rect magic with a plain byte-by-byte search over
 * random buffers, once for each way of searching, then checks the range limits by hand. The fixed
 * seed repeats the same buffers on a given standard library, so a reported round number can be
 * reached again.
 */
#include "engine/magic_search.h"

#include "engine/rect_header.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// Defines the expected result: the first index in [begin, end) that is a multiple of 3, a pixel
// start counted from rgb and not from begin, with a whole magic before total. The magic may run
// past end but not past total. Without a match the result is end cut to total, or begin if that is
// larger.
uint32_t reference_search(const uint8_t* rgb, uint32_t begin, uint32_t end, uint32_t total)
{
    end = std::min(end, total);
    for (uint32_t i = begin; i < end; ++i)
        if (i % 3 == 0 && total - i >= 9 && std::memcmp(rgb + i, rect_magic.data(), 9) == 0)
            return i;
    return end < begin ? begin : end;
}

class MagicSearchWays : public ::testing::TestWithParam<MagicSearch> {};

// Buffers at every alignment, full of near-magics (the first 2 to 8 bytes),
// whole magics at every phase, and backgrounds that defeat a one-byte filter.
TEST_P(MagicSearchWays, FindsWhatTheByteByByteSearchFinds)
{
    if (!magic_search_available(GetParam()))
        GTEST_SKIP() << "not on this processor";
    std::mt19937 random(77);
    auto pick = [&random](uint32_t low, uint32_t high) {
        return std::uniform_int_distribution<uint32_t>(low, high)(random);
    };
    // The largest offset, 63, plus the largest size, 1200, stays inside these 1264 bytes.
    std::vector<uint8_t> storage(1200 + 64);
    for (int round = 0; round < 20000; ++round) {
        uint8_t* rgb = storage.data() + pick(0, 63);
        const uint32_t size = pick(0, 1200);
        const uint8_t background[] = {0xFF, 0x00, 0x80};
        for (uint32_t i = 0; i < size; ++i)
            rgb[i] = pick(0, 2) == 0 ? static_cast<uint8_t>(random()) : background[round % 3];
        for (uint32_t n = pick(0, 6); n > 0 && size > 0; --n) {
            const uint32_t at = pick(0, size - 1);
            const uint32_t length = std::min<uint32_t>(pick(2, 9), size - at);
            std::memcpy(rgb + at, rect_magic.data(), length);
        }
        const uint32_t total = size;
        // end may lie up to 5 bytes past the data, which exercises the cut to total; begin may
        // equal size, which gives an empty range.
        const uint32_t begin = pick(0, size), end = pick(begin, size + 5);
        ASSERT_EQ(find_rect_magic_using(GetParam(), rgb, begin, end, total),
                  reference_search(rgb, begin, end, total))
            << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, MagicSearchWays,
                         ::testing::Values(MagicSearch::portable, MagicSearch::sse2,
                                           MagicSearch::avx2));

TEST(MagicSearch, SearchesAnEmptyRangeAsNothing)
{
    const uint8_t rgb[9] = {0xFF, 0x00, 0xF8, 'K', 'R', '4', '0', '4', 0x99};
    EXPECT_EQ(find_rect_magic(rgb, 0, 9, 9), 0u);
    EXPECT_EQ(find_rect_magic(rgb, 0, 9, 8), 8u);  // runs past total
    EXPECT_EQ(find_rect_magic(rgb, 3, 3, 9), 3u);
    EXPECT_EQ(find_rect_magic(rgb, 1, 9, 9), 9u);
}

}  // namespace
