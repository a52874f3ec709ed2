// Pipes both ways: hide reads the file from standard input under the name
// --name gives, extract --stdout writes the one file a picture holds to
// standard output with the log on standard error, and list --json names a
// picture as the command line does.
#include "tests/cli/run_tool.h"
#include "tests/support/temp_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Bytes a text-mode stream would change: CR LF, a lone LF, NUL, 0x1A.
std::string binary_bytes()
{
    std::string bytes = "line\r\nnext\n\x1A\r";
    bytes += std::string(1, '\0') + letters(3000, 9) + "\r\n\r\n";
    return bytes;
}

class Pipes : public ::testing::Test {
protected:
    ToolRun run(const std::string& args, const std::string& input = "")
    {
        return run_tool(dir_.path().string(), args, input);
    }
    std::string at(const std::string& name) const { return dir_.file(name); }
    TempDirectory dir_;
};

TEST_F(Pipes, AFileHiddenFromStandardInputComesBackOnStandardOutput)
{
    const std::string data = binary_bytes();
    const ToolRun hide = run("hide --name a.bin -", data);
    ASSERT_EQ(hide.status, 0) << hide.err;
    EXPECT_TRUE(fs::exists(at("a.bin.png")));

    // The tool's temporary folder goes where TMPDIR says.
    fs::create_directory(at("tmp"));
    const std::string temporary = "LC_ALL=C TMPDIR='" + at("tmp") + "'";
    const ToolRun extract =
        run_tool(dir_.path().string(), "extract --stdout a.bin.png", "", temporary.c_str());
    EXPECT_EQ(extract.status, 0) << extract.err;
    EXPECT_TRUE(extract.out == data) << "standard output is not the file";
    // The log moves to standard error, ahead of the result line.
    EXPECT_EQ(extract.err.rfind("Found magic at 0x0 (0;0)\n", 0), 0u) << extract.err;
    EXPECT_NE(extract.err.find("a.bin succefull extracted\n"), std::string::npos) << extract.err;
    EXPECT_NE(extract.err.find("1 file extracted from a.bin.png\n"), std::string::npos);
    EXPECT_EQ(run("extract -q --stdout a.bin.png").err, "1 file extracted from a.bin.png\n");
    // Nothing is left in the current folder, nor in the temporary one.
    EXPECT_EQ(names_in(dir_.path()), (std::vector<std::string>{"a.bin.png", "tmp"}));
    EXPECT_EQ(names_in(at("tmp")), std::vector<std::string>{});
}

TEST_F(Pipes, StandardOutputTakesOneFileOrNone)
{
    write_text(at("a.txt"), letters(2000, 1));
    write_text(at("b.txt"), letters(2000, 2));
    ASSERT_EQ(run("hide -q a.txt").status, 0);
    ASSERT_EQ(run("hide -q b.txt").status, 0);

    const ToolRun two = run("extract -q --stdout --join a.txt.png b.txt.png");
    EXPECT_EQ(two.status, 1);
    EXPECT_EQ(two.out, "");
    EXPECT_EQ(two.err,
              "2 files extracted from a.txt.png+b.txt.png\n"
              "gravulon: --stdout writes one file, and the pictures hold 2: a.txt, b.txt\n");
    // Across pictures too: the run's files are counted together.
    EXPECT_EQ(run("extract -q --stdout a.txt.png b.txt.png").out, "");

    const ToolRun one_of_two = run("extract -q --stdout b.txt.png");
    EXPECT_EQ(one_of_two.status, 0);
    EXPECT_EQ(one_of_two.out, slurp(at("b.txt")));
}

TEST_F(Pipes, RefusesWhatStandardInputOrOutputCannotGive)
{
    write_text(at("key"), "sesame\n");
    struct Case {
        const char* args;
        const char* err;
    } const cases[] = {
        {"hide -", "gravulon: hide - needs --name NAME, the name the pictures store\n"},
        {"hide --name a/b.txt -",
         "gravulon: --name takes a file name without a folder, not 'a/b.txt'\n"},
        {"hide --name a.txt -p - -",
         "gravulon: standard input gives one thing: the file, the cover picture or the "
         "password\n"},
        {"extract --stdout -d out a.png",
         "gravulon: --stdout takes no --output-dir or --overwrite\n"},
    };
    for (const Case& c : cases) {
        const ToolRun r = run(c.args, "data");
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), c.err) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
    }
    EXPECT_EQ(names_in(dir_.path()), (std::vector<std::string>{"key"}));
}

TEST_F(Pipes, ListJsonNamesEachPictureAsTheCommandLineDoes)
{
    fs::create_directories(at("in"));
    fs::create_directories(at("other"));
    write_text(at("in/x.txt"), letters(2000, 1));
    write_text(at("other/x.txt"), letters(2000, 2));
    ASSERT_EQ(run("hide -q -d in in/x.txt").status, 0);
    ASSERT_EQ(run("hide -q -d other other/x.txt").status, 0);

    const ToolRun apart = run("list --json in/x.txt.png other/x.txt.png");
    EXPECT_NE(apart.out.find("{\"picture\": \"in/x.txt.png\""), std::string::npos) << apart.out;
    EXPECT_NE(apart.out.find("{\"picture\": \"other/x.txt.png\""), std::string::npos) << apart.out;
    const ToolRun joined = run("list --json --join in/x.txt.png other/x.txt.png");
    EXPECT_NE(joined.out.find("{\"picture\": \"in/x.txt.png+other/x.txt.png\""), std::string::npos)
        << joined.out;
}

}  // namespace
