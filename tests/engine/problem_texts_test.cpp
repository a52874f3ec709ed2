// The list of files an extraction did not give whole: one text each, in the
// order the program's status line and the page show them, a file its check
// already named never named again for its missing parts.
#include "engine/problem_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

RefusedFile refused(const std::string& name, CheckRefusal reason)
{
    RefusedFile file;
    file.name = name;
    file.reason = reason;
    return file;
}

std::string after_slash(const std::string& path) { return path.substr(path.rfind('/') + 1); }

TEST(ProblemTexts, OneTextPerFileInTheOrderShown)
{
    ExtractionReport report;
    report.refused_by_check.push_back(refused("a.txt", CheckRefusal::wrong_password));
    report.refused_by_check.push_back(refused("b.txt", CheckRefusal::damaged));
    report.refused_by_check.push_back(refused("c.bin", CheckRefusal::part_unreadable));
    RefusedFile split = refused("d.bin", CheckRefusal::parts_missing);
    split.missing_parts = {2, 3};
    report.refused_by_check.push_back(split);
    RefusedFile mixed = refused("e.bin", CheckRefusal::versions_mixed);
    mixed.versions = {1, 2};
    report.refused_by_check.push_back(mixed);
    report.parts_missing.push_back({"d.bin", {2, 3}, false});
    report.parts_missing.push_back({"f.bin", {1}, true});
    RefusedName name;
    name.path = "out/dir/g.txt";
    report.names_refused.push_back(name);

    const std::vector<std::string> expected = {
        "Mot de passe incorrect pour a.txt",
        "b.txt est ab\xEEm\xE9 : l'image a \xE9t\xE9 modifi\xE9"
        "e",
        "d.bin : il manque les parties 2, 3",
        "e.bin : parties de 2 versions diff\xE9rentes",
        "f.bin : il manque la partie 1",
        "Impossible d'\xE9"
        "crire g.txt",
    };
    EXPECT_EQ(problem_texts(report, &after_slash), expected);
    EXPECT_TRUE(problem_texts(ExtractionReport(), &after_slash).empty());
}

}  // namespace
