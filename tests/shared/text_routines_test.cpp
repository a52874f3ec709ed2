/*
 * Checks integer formatting and a growing C string against exact expected texts. A text built by
 * text_append starts from nullptr; the tests carry on with the returned pointer alone and release
 * it with std::free at the end. int_to_text writes into the caller's buffer and returns it, so its
 * result can go straight into an append.
 */
#include "shared/text_routines.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <cstdlib>
#include <string>

namespace {

struct IntCase {
    int32_t value;
    int base;
    const char* text;
};

class IntToText : public ::testing::TestWithParam<IntCase> {};

TEST_P(IntToText, WritesDigitsSignAndTerminator)
{
    const IntCase& c = GetParam();
    char buffer[40];
    // The fill holds no zero byte, so a missing terminator shows up in the string comparison.
    std::memset(buffer, 'X', sizeof buffer);
    EXPECT_EQ(int_to_text(c.value, buffer, c.base), buffer);
    EXPECT_STREQ(buffer, c.text);
}

// INT32_MIN has no positive int32_t counterpart, so plainly negating it would overflow. Bases
// outside 2 to 36 must give an empty text.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntToText,
    ::testing::Values(IntCase{0, 10, "0"}, IntCase{7, 10, "7"}, IntCase{-7, 10, "-7"},
                      IntCase{1234567, 10, "1234567"}, IntCase{-255, 16, "-ff"},
                      IntCase{255, 2, "11111111"}, IntCase{35, 36, "z"}, IntCase{-36, 36, "-10"},
                      IntCase{INT32_MAX, 10, "2147483647"}, IntCase{INT32_MIN, 10, "-2147483648"},
                      IntCase{INT32_MIN, 2, "-10000000000000000000000000000000"},
                      IntCase{INT32_MIN, 16, "-80000000"}, IntCase{42, 1, ""}, IntCase{42, 37, ""},
                      IntCase{42, 0, ""}, IntCase{42, -10, ""}));

TEST(IntToText, MostNegativeBaseTwoFitsInThirtyFourBytes)
{
    // 2^31 takes 32 binary digits; the sign makes 33 characters and the terminator 34 bytes.
    char buffer[34];
    int_to_text(INT32_MIN, buffer, 2);
    EXPECT_EQ(std::strlen(buffer), 33u);
}

TEST(TextAppend, FromNoTextMakesAFreshCopy)
{
    char* text = text_append(nullptr, "abc");
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "abc");
    std::free(text);
}

TEST(TextAppend, EmptyAdditionKeepsTheText)
{
    char* text = text_append(nullptr, "abc");
    text = text_append(text, "");
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "abc");
    std::free(text);
}

TEST(TextAppend, BuildsAResultLineFromPieces)
{
    char number[12];
    char* text = text_append(nullptr, int_to_text(3, number, 10));
    text = text_append(text, " fichier(s) extraits depuis ");
    text = text_append(text, "pic.png");
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "3 fichier(s) extraits depuis pic.png");
    std::free(text);
}

TEST(TextAppend, GrowsALongTextManyTimes)
{
    char* text = nullptr;
    std::string expected;
    // Each piece is four bytes, so the text grows to 8000 bytes.
    for (int i = 0; i < 2000; ++i) {
        text = text_append(text, "\xE9t\xE9 ");  // Windows-1252 bytes pass as they are
        expected += "\xE9t\xE9 ";
    }
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), expected);
    std::free(text);
}

}  // namespace
