// The tool's list command, and the conventions every command keeps: "-" for
// standard input, -q, short options, --option=value, and -j N giving the
// same output for every N. Runs the built tool as a user does.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "tests/cli/page_pictures.h"
#include "tests/cli/run_tool.h"
#include "tests/support/temp_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using page_pictures::blank;
using page_pictures::load;
using page_pictures::paste;
using page_pictures::write_png;

// Every file of a folder tree with its bytes; none when it is not there.
std::map<std::string, std::string> tree(const fs::path& dir)
{
    std::map<std::string, std::string> files;
    // The directory iterator throws on a missing folder. Returning an empty map lets a run that
    // never made its folder compare equal to one that wrote no file.
    if (!fs::exists(dir))
        return files;
    // Keys are paths relative to dir, so trees under two different roots compare equal when their
    // files do. Empty folders leave no entry.
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file())
            files[fs::relative(e.path(), dir).string()] = slurp(e.path().string());
    return files;
}

// Gives each test a temporary folder of its own, in which the tool runs, so commands use bare file
// names and at() turns the same names into paths for the test itself. The pictures are made by a
// helper and not in SetUp, since a test may need only a file of its own.
class Tool : public ::testing::Test {
protected:
    ToolRun run(const std::string& args, const std::string& input = "")
    {
        return run_tool(dir_.path().string(), args, input);
    }
    // a.txt plain, s.txt enciphered with the password in key, p.txt in parts;
    // large enough that each picture is the rect alone, nothing padded.
    void hide_three_files()
    {
        write_text(at("a.txt"), letters(4000, 1));
        write_text(at("s.txt"), letters(5000, 2));
        write_text(at("p.txt"), letters(3000, 3));
        write_text(at("key"), "sesame\n");
        // Without a check, this file must be listed as "no check", where the other two are listed
        // as "checked".
        ASSERT_EQ(run("hide -q --no-check a.txt").status, 0);
        ASSERT_EQ(run("hide -q -p key s.txt").status, 0);
        ASSERT_EQ(run("hide -q --max-width 40 --max-height 10 p.txt").status, 0);
        // Parts are numbered from 0, so this is the third one, which the "part 1 of 3" of the list
        // test depends on. A failed ASSERT here leaves only this helper; the calling test goes on,
        // marked as failed.
        ASSERT_TRUE(fs::exists(at("p.txt2.png")));
    }
    std::string at(const std::string& name) const { return dir_.file(name); }
    TempDirectory dir_;
};

TEST_F(Tool, ListGivesEachRectsPixelPositionSizePartAndFlagsAndWritesNothing)
{
    hide_three_files();
    // Each picture is its rect alone, so its width and height are the ones the list must print,
    // and the test need not fix them as numbers.
    const RgbPicture a = load(at("a.txt.png")), s = load(at("s.txt.png")),
                     p1 = load(at("p.txt1.png"));
    // The rects are placed away from the corner and at three different positions, so a wrong or
    // swapped coordinate shows. Only the middle part of p.txt is on the page, yet its line must
    // still give the total of 3.
    RgbPicture page = blank(400, 300);
    paste(page, a, 10, 5);
    paste(page, s, 150, 40);
    paste(page, p1, 61, 200);
    ASSERT_TRUE(write_png(at("page.png"), page));
    // Taken once page.png is written, over the whole folder with its bytes, so the comparison
    // after both listings catches a new file as well as a changed one.
    const auto before = tree(at("."));
    const auto size = [](const RgbPicture& p) {
        return std::to_string(p.width) + "x" + std::to_string(p.height);
    };

    const ToolRun text = run("list page.png");
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.err, "");
    // The number of bytes in the part is left open between these two pieces; the rest of the line
    // is checked exactly.
    const std::string part_line_start = "page.png: at 61,200, " + size(p1) + " pixels: p.txt, ";
    const std::string part_line_end =
        ", stub 0, flags PARTED_FILE VERSION_1, part 1 of 3, checked\n";
    const std::string first_lines =
        "page.png: at 10,5, " + size(a) +
        " pixels: a.txt, 4000 bytes, stub 0, flags VERSION_1, no check\n"
        "page.png: at 150,40, " +
        size(s) + " pixels: s.txt, 5000 bytes, stub 0, flags CRYPTED VERSION_1, checked\n";
    EXPECT_EQ(text.out.substr(0, first_lines.size()), first_lines);
    // substr throws when its start lies past the end, so the start is capped: output that is too
    // short then fails the checks instead of ending the test with an exception.
    const std::string last = text.out.substr(std::min(first_lines.size(), text.out.size()));
    EXPECT_EQ(last.rfind(part_line_start, 0), 0u) << last;
    // An ends-with test: for a line of 150 characters and an ending of 60, the ending must be
    // found at 90. If the line is shorter than the ending, the left side is 0 and rfind gives
    // npos, so it fails.
    EXPECT_EQ(last.size() - std::min(last.size(), part_line_end.size()), last.rfind(part_line_end))
        << last;

    const ToolRun json = run("list --json page.png");
    EXPECT_EQ(json.status, 0) << json.err;
    // A whole file has null for both part and parts, where the text line simply leaves the part
    // out.
    const std::string objects =
        "[\n"
        "  {\"picture\": \"page.png\", \"name\": \"a.txt\", \"x\": 10, \"y\": 5, \"width\": " +
        std::to_string(a.width) + ", \"height\": " + std::to_string(a.height) +
        ", \"size\": 4000, \"stub\": 0, \"part\": null, \"enciphered\": false, \"patch\": false, "
        "\"checked\": false, \"parts\": null, \"flags\": [\"VERSION_1\"]},\n"
        "  {\"picture\": \"page.png\", \"name\": \"s.txt\", \"x\": 150, \"y\": 40, \"width\": " +
        std::to_string(s.width) + ", \"height\": " + std::to_string(s.height) +
        ", \"size\": 5000, \"stub\": 0, \"part\": null, \"enciphered\": true, \"patch\": false, "
        "\"checked\": true, \"parts\": null, \"flags\": [\"CRYPTED\", \"VERSION_1\"]},\n"
        "  {\"picture\": \"page.png\", \"name\": \"p.txt\", \"x\": 61, \"y\": 200, ";
    EXPECT_EQ(json.out.substr(0, objects.size()), objects);
    // The size of the part is again left open. The closing bracket shows that no fourth object
    // follows.
    EXPECT_NE(json.out.find("\"part\": 1, \"enciphered\": false, \"patch\": false, "
                            "\"checked\": true, \"parts\": 3, \"flags\": "
                            "[\"PARTED_FILE\", \"VERSION_1\"]}\n]\n"),
              std::string::npos)
        << json.out;

    EXPECT_EQ(tree(at(".")), before);

    // One missing picture makes the status 2 even though page.png lists well; a picture that is
    // there but holds no rect gives 1.
    const ToolRun none = run("list --json page.png missing.png");
    EXPECT_EQ(none.status, 2);
    ASSERT_TRUE(write_png(at("white.png"), blank(40, 10)));
    const ToolRun empty = run("list --json white.png");
    EXPECT_EQ(empty.status, 1);
    // Standard output stays valid JSON with nothing found, an empty array, because the reason goes
    // to standard error.
    EXPECT_EQ(empty.out, "[\n]\n");
    EXPECT_EQ(empty.err, "gravulon: white.png: no rect found\n");
}

TEST_F(Tool, ReadsAPictureFromStandardInput)
{
    hide_three_files();
    // A PNG file, whatever format hide writes.
    ASSERT_TRUE(write_png(at("a-page.png"), load(at("a.txt.png"))));
    // Bytes 1 to 3 of a PNG signature are these letters; byte 0 is not ASCII.
    ASSERT_EQ(slurp(at("a-page.png")).substr(1, 3), "PNG");
    // Calls run_tool directly because run() takes no locale. The result line names the picture as
    // "-", just as it was given.
    const ToolRun quiet =
        run_tool(dir_.path().string(), "extract -q -d got -", slurp(at("a-page.png")), french);
    EXPECT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(quiet.err, "1 fichier(s) extraits depuis -\n");
    EXPECT_EQ(slurp(at("got/a.txt")), slurp(at("a.txt")));

    const ToolRun listed = run("list -", slurp(at("s.txt.png")));
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out.rfind("-: at 0,0, ", 0), 0u) << listed.out;

    // The cover comes from standard input and the file to hide is key; --output postcard makes the
    // postcard.png that is extracted next.
    const ToolRun covered = run("hide -q --cover - --output postcard key", slurp(at("a-page.png")));
    EXPECT_EQ(covered.status, 0) << covered.err;
    const ToolRun uncovered = run("extract -q -d from-cover postcard.png");
    EXPECT_EQ(uncovered.status, 0) << uncovered.err;
    EXPECT_EQ(slurp(at("from-cover/key")), "sesame\n");
    // Cover and password both ask for the one standard input, which is a usage error, like the
    // picture and password of extract below.
    EXPECT_EQ(run("hide --cover - -p - key", "sesame\n").status, 2);

    const ToolRun both = run("extract -p - -", "sesame\n");
    EXPECT_EQ(both.status, 2);
    EXPECT_EQ(both.err,
              "gravulon: standard input gives one thing: one picture, or the "
              "password\nTry 'gravulon extract --help'.\n");
}

TEST_F(Tool, ShortOptionsAndOptionEqualsValueMeanTheLongOnes)
{
    hide_three_files();
    // The long spelling sets the standard: each variant must give the same standard error and the
    // same file.
    const ToolRun reference = run("extract --quiet --output-dir out --password-file key s.txt.png");
    ASSERT_EQ(reference.status, 0) << reference.err;
    for (const char* args :
         {"extract -q -d out -p key s.txt.png",
          "extract --quiet --output-dir=out --password-file=key s.txt.png",
          "extract -qdout -pkey s.txt.png", "extract -q -j1 -d out -p key s.txt.png",
          "extract -q --jobs=3 -d out -p key -- s.txt.png"}) {
        // A file left by the run before would be refused without --overwrite, and could also pass
        // for the output of a run that wrote nothing.
        fs::remove_all(at("out"));
        const ToolRun r = run(args);
        EXPECT_EQ(r.status, 0) << args << ": " << r.err;
        EXPECT_EQ(r.out, "") << args;
        EXPECT_EQ(r.err, reference.err) << args;
        EXPECT_EQ(slurp(at("out/s.txt")), slurp(at("s.txt"))) << args;
    }
    // Options belong to a command: -j is refused by hide and --overwrite by list. A missing value
    // is reported under the option as typed, -d, but a bad count under the long name, --jobs, even
    // when given as -j.
    struct Case {
        const char* args;
        const char* err;
    } const refused[] = {
        {"extract -x a.txt.png", "gravulon: unknown option -x\nTry 'gravulon extract --help'.\n"},
        {"extract -j 0 a.txt.png",
         "gravulon: --jobs must be a whole number of at least 1, not '0'\n"
         "Try 'gravulon extract --help'.\n"},
        {"extract a.txt.png -d", "gravulon: -d needs a value\nTry 'gravulon extract --help'.\n"},
        {"hide -j 2 a.txt", "gravulon: unknown option -j\nTry 'gravulon hide --help'.\n"},
        {"list --overwrite a.txt.png",
         "gravulon: unknown option --overwrite\nTry 'gravulon list --help'.\n"},
    };
    for (const Case& c : refused) {
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
    }
}

TEST_F(Tool, QuietLeavesOutTheLogOfEveryCommand)
{
    write_text(at("a.txt"), letters(200, 1));
    const ToolRun hide = run("hide -q a.txt");
    EXPECT_EQ(hide.status, 0) << hide.err;
    EXPECT_EQ(hide.out, "");
    EXPECT_EQ(hide.err, "1 picture written\n");
    const ToolRun loud = run("extract -d out a.txt.png");
    // Without this, an extraction that logs nothing at all would pass the quiet check.
    EXPECT_NE(loud.out, "");
    // A second folder, so that a.txt is not already there. The result line must be the same with
    // -q, which silences the log only.
    const ToolRun quiet = run("extract -q -d out2 a.txt.png");
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(quiet.err, loud.err);
}

// Eight pictures of every kind: whole files, parts, an enciphered one without
// its password, a JPEG, a missing one, a picture with nothing in it.
TEST_F(Tool, AnyNumberOfJobsGivesTheSameOutputFilesAndStatus)
{
    hide_three_files();
    ASSERT_TRUE(page_pictures::write_jpeg(at("a.jpg"), load(at("a.txt.png")), 90));
    ASSERT_TRUE(write_png(at("white.png"), blank(64, 16)));
    // The parts of p.txt come in the order 2, 0, 1 with other pictures between them, so the result
    // must not depend on which thread finishes first.
    const std::string pictures =
        "p.txt2.png a.txt.png s.txt.png p.txt0.png a.jpg missing.png white.png p.txt1.png";
    const ToolRun one = run("extract -j 1 -d out " + pictures);
    // missing.png alone is enough for status 2; the other pictures are still extracted, as the
    // next check shows for a.txt.
    EXPECT_EQ(one.status, 2);
    EXPECT_NE(one.out.find("a.txt succefull extracted"), std::string::npos);
    for (const char* jobs : {"-j 4", "-j 8", ""}) {
        // Each run extracts into the same folder name, so the messages cannot differ by it. The
        // previous result is moved aside, and each tree is compared with the one before: 4 jobs
        // with 1, 8 with 4, the default with 8.
        fs::rename(at("out"), at("out-1"));
        const ToolRun many = run(std::string("extract ") + jobs + " -d out " + pictures);
        EXPECT_EQ(many.status, one.status) << jobs;
        EXPECT_EQ(many.out, one.out) << jobs;
        EXPECT_EQ(many.err, one.err) << jobs;
        EXPECT_EQ(tree(at("out")), tree(at("out-1"))) << jobs;
        // Frees the name for the next rename, which fails onto a folder that is not empty.
        fs::remove_all(at("out-1"));
    }
    // Joined, the pictures are decoded on the threads; a missing one is
    // reported as it is with one thread, the first in command-line order.
    for (const std::string joined : {"p.txt2.png p.txt0.png p.txt1.png a.txt.png",
                                     "p.txt2.png gone.png p.txt0.png missing.png"}) {
        // The second list reuses these folders, and files left by the first would hide that it
        // writes nothing.
        fs::remove_all(at("joined-1"));
        fs::remove_all(at("joined-4"));
        const ToolRun alone = run("extract --join -j 1 -d joined-1 " + joined);
        const ToolRun shared = run("extract --join -j 4 -d joined-4 " + joined);
        EXPECT_EQ(shared.status, alone.status) << joined;
        EXPECT_EQ(shared.out, alone.out) << joined;
        EXPECT_EQ(shared.err, alone.err) << joined;
        EXPECT_EQ(tree(at("joined-4")), tree(at("joined-1"))) << joined;
        // Files must come out exactly when the status is not 2: the first list writes some, while
        // the second, with two missing pictures, writes none, not even the parts it could read.
        EXPECT_EQ(tree(at("joined-1")).empty(), alone.status == 2) << joined;
    }
    const ToolRun list_one = run("list -j 1 " + pictures);
    const ToolRun list_many = run("list -j 5 " + pictures);
    EXPECT_EQ(list_many.out, list_one.out);
    EXPECT_EQ(list_many.err, list_one.err);
}

}  // namespace
