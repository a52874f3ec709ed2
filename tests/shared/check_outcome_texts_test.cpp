// The desktop program's texts for files not given whole, byte for byte in
// Windows-1252, and how they sit beside the count on the status line.
#include "shared/check_outcome_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each expected text is compared whole, in Windows-1252 bytes, so \xE9 stands for one accented
// letter.
TEST(CheckOutcomeTexts, SayWhatHappenedToTheFile)
{
    EXPECT_EQ(wrong_password_text("secret.txt"), "Mot de passe incorrect pour secret.txt");
    // The literal is cut before its last e because a hex escape takes in each hex digit after it:
    // \xE9e would be read as one number too large for a char.
    EXPECT_EQ(damaged_text("secret.txt"),
              "secret.txt est ab\xEEm\xE9 : l'image a \xE9t\xE9 modifi\xE9"
              "e");
    EXPECT_EQ(parts_missing_text("poem.txt", {2, 3}), "poem.txt : il manque les parties 2, 3");
    // Six numbers are still listed in full, with no shortening.
    EXPECT_EQ(parts_missing_text("big.bin", {1, 2, 3, 4, 5, 6}),
              "big.bin : il manque les parties 1, 2, 3, 4, 5, 6");
    // A single missing part turns the wording to the singular "la partie", and 0 is printed as it
    // stands.
    EXPECT_EQ(parts_missing_text("poem.txt", {0}), "poem.txt : il manque la partie 0");
    EXPECT_EQ(versions_mixed_text("doc.bin", 2), "doc.bin : parties de 2 versions diff\xE9rentes");
    EXPECT_EQ(cannot_write_text("notes.txt"),
              "Impossible d'\xE9"
              "crire notes.txt");
    // A Windows-1252 name stays as it is.
    EXPECT_EQ(wrong_password_text("r\xE9sum\xE9.txt"),
              "Mot de passe incorrect pour r\xE9sum\xE9.txt");
}

struct StatusCase {
    const char* name;
    std::string count_text;
    std::vector<std::string> problems;
    std::string status;
};

// With three problems only the first is shown, followed by (+2) for the rest. An empty count text
// drops the " - " as well, so the line never opens with a separator.
const StatusCase status_cases[] = {
    {"NoProblem",
     "2 fichier(s) extraits depuis pic.png",
     {},
     "2 fichier(s) extraits depuis pic.png"},
    {"OneBesideTheCount",
     "2 fichier(s) extraits depuis pic.png",
     {"Mot de passe incorrect pour a.txt"},
     "2 fichier(s) extraits depuis pic.png - Mot de passe incorrect pour a.txt"},
    {"SeveralTheFirstAndHowManyMore",
     "1 fichier(s) extraits depuis 3 images",
     {"a.txt : il manque la partie 1", "b.txt : il manque la partie 4",
      "Impossible d'\xE9"
      "crire c.txt"},
     "1 fichier(s) extraits depuis 3 images - a.txt : il manque la partie 1 (+2)"},
    {"NothingExtracted",
     "",
     {"Mot de passe incorrect pour a.txt"},
     "Mot de passe incorrect pour a.txt"},
};

class StatusWithProblems : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusWithProblems, PutsTheFirstProblemBesideTheCount)
{
    const StatusCase& c = GetParam();
    EXPECT_EQ(with_problems(c.count_text, c.problems), c.status);
}

// The case's name becomes the test's suffix, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Lines, StatusWithProblems, ::testing::ValuesIn(status_cases),
                         [](const ::testing::TestParamInfo<StatusCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
