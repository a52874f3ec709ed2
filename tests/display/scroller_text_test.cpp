/*
 * Pins down the scroller's text and its conversion to letters. The text is measured as a raw
 * array, split at its wide gaps to compare part lengths and wording, and then each byte is looked
 * up in the glyph table. make_letters must finally turn the whole array, closing NUL included,
 * into one quad per byte.
 */
#include "display/scroller_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "display/cracktro_scene.h"
#include "display/glyph_table.h"

namespace {

struct Part {
    std::string text;
    size_t spaces_after;
};

// Splits the text at its runs of two or more spaces: the parts hold single
// spaces only, so each run is a part's trailing gap.
std::vector<Part> split_parts(const std::string& text)
{
    std::vector<Part> parts;
    size_t start = 0;
    // Each pass takes a part or a gap or both, so start moves forward. "AB  C" gives {"AB", 2},
    // then {"C", 0}. A lone space at the very end would stay in the part's text.
    while (start < text.size()) {
        size_t end = start;
        while (end < text.size() &&
               !(text[end] == ' ' && end + 1 < text.size() && text[end + 1] == ' ')) {
            ++end;
        }
        size_t gap_end = end;
        while (gap_end < text.size() && text[gap_end] == ' ')
            ++gap_end;
        parts.push_back({text.substr(start, end - start), gap_end - end});
        start = gap_end;
    }
    return parts;
}

// scroller_text_size counts the closing NUL, which would otherwise add a character to the last
// part.
std::string text_without_nul() { return std::string(scroller_text, scroller_text_size - 1); }

TEST(ScrollerText, IsOneLineOf1216CharactersAndANul)
{
    EXPECT_EQ(sizeof(scroller_text), 1217u);
    EXPECT_EQ(scroller_text[1216], '\0');
    // Agreeing with the array size less one shows that no NUL sits inside the text.
    EXPECT_EQ(std::strlen(scroller_text), 1216u);
}

TEST(ScrollerText, HasThirteenPartsOfTheGivenLengthsAndGaps)
{
    struct Expected {
        size_t characters, spaces;
    };
    // The lengths add up to 1107 and the gaps to 109, together the 1216 characters checked above,
    // so an edit to the text must keep both tests in step.
    const Expected expected[] = {{41, 13}, {39, 9},  {38, 8}, {20, 4},  {17, 12},
                                 {155, 8}, {140, 7}, {91, 7}, {134, 6}, {264, 17},
                                 {33, 8},  {97, 10}, {38, 0}};
    const std::vector<Part> parts = split_parts(text_without_nul());
    ASSERT_EQ(parts.size(), 13u);
    for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_EQ(parts[i].text.size(), expected[i].characters)
            << "part " << i + 1 << ": " << parts[i].text;
        EXPECT_EQ(parts[i].spaces_after, expected[i].spaces) << "part " << i + 1;
    }
}

TEST(ScrollerText, QuotedPartsAreWordForWord)
{
    const std::vector<Part> parts = split_parts(text_without_nul());
    // Stops the test here on a wrong count, since the fixed indexes below would run past the
    // vector.
    ASSERT_EQ(parts.size(), 13u);
    EXPECT_EQ(parts[0].text, "ZED KR404 C'est Merveilleux !\x99 Pr\xE9sente :");
    EXPECT_EQ(parts[1].text, "Une nouvelle Pro Release ! : Gravulon !");
    EXPECT_EQ(parts[3].text, "Code & Gfx : Rotwang");
    EXPECT_EQ(parts[4].text, "Musique : Mandrel");
    EXPECT_EQ(parts[10].text, "ZED KR404 : C'est Merveilleux ! \x99");
    EXPECT_NE(parts[12].text.find("Hybrid Song"), std::string::npos);
}

TEST(ScrollerText, DrawsEveryCharacterButSpaces)
{
    for (size_t i = 0; i + 1 < scroller_text_size; ++i) {
        // Plain char may be signed; the cast keeps accented codes such as 0xE9 at 233 instead of a
        // negative number.
        const uint8_t code = static_cast<uint8_t>(scroller_text[i]);
        if (code == ' ')
            continue;
        EXPECT_NE(glyph_cell_column(code), blank_cell_column)
            << "character " << static_cast<int>(code) << " at " << i << " has no glyph";
    }
}

TEST(ScrollerText, BecomesOneLetterPerByteWithABlankLast)
{
    const std::vector<GlyphQuad> letters = make_letters(scroller_text, scroller_text_size);
    ASSERT_EQ(letters.size(), 1217u);
    EXPECT_EQ(letters[0].texture_u, make_glyph('Z').texture_u);
    EXPECT_EQ(letters[29].texture_u, 0.8798828125f);  // the trade mark sign
    // The NUL has no glyph of its own, so it takes the blank cell at 942 / 1024.
    EXPECT_EQ(letters[1216].texture_u, 0.919921875f);
}

}  // namespace
