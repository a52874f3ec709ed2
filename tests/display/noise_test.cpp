/*
 * Checks the random helpers against the C runtime's own rand sequence: each test seeds, records
 * what the formula gives, seeds again with the same value and expects the helper to repeat it.
 * Both sides share the one rand state, so any extra draw in between breaks the comparison.
 */
#include "display/noise.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(RandomInt, IsLowPlusRandModuloTheSpan)
{
    for (unsigned seed : {1u, 42u, 20240u}) {
        std::srand(seed);
        std::vector<int> expected;
        for (int i = 0; i < 200; ++i)
            expected.push_back(170 + std::rand() % 85);
        std::srand(seed);
        for (int i = 0; i < 200; ++i)
            ASSERT_EQ(random_int(170, 255), expected[i]) << i;
    }
    std::srand(7);
    // The upper bound is exclusive and a negative low is allowed: the results here are -3 to 1.
    for (int i = 0; i < 1000; ++i) {
        const int32_t value = random_int(-3, 2);
        ASSERT_GE(value, -3);
        ASSERT_LT(value, 2);
    }
}

TEST(NoiseBytes, Are128LightBytesFromTheRuntimesSequence)
{
    std::srand(99);
    std::vector<uint8_t> expected;
    for (int i = 0; i < 128; ++i)
        expected.push_back(static_cast<uint8_t>(170 + std::rand() % 85));
    std::srand(99);
    EXPECT_EQ(make_noise_bytes(), expected);

    // Over many draws every value 170..254 shows and 255 never does.
    std::vector<int> seen(256, 0);
    // 100 rounds give 12800 draws over 85 values, about 150 for each.
    for (int round = 0; round < 100; ++round) {
        for (uint8_t byte : make_noise_bytes())
            ++seen[byte];
    }
    for (int value = 0; value < 256; ++value) {
        if (value >= 170 && value <= 254) {
            EXPECT_GT(seen[value], 0) << value;
        } else {
            EXPECT_EQ(seen[value], 0) << value;
        }
    }
}

}  // namespace
