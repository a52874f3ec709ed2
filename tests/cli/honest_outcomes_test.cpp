// What the tool says when a file found is not written: a stored name that
// names no file, a second file of a name this run has written already, a
// file already there. The reason is on standard error even with -q, and no
// "No files found" line denies it.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "tests/cli/page_pictures.h"
#include "tests/cli/run_tool.h"
#include "tests/engine/rect_fixture.h"
#include "tests/support/temp_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* no_files_found = "No files found";

class Tool : public ::testing::Test {
protected:
    ToolRun run(const std::string& args) { return run_tool(dir_.path().string(), args); }
    std::string at(const std::string& name) const { return dir_.file(name); }
    // A picture holding the rects of `specs`, one under the other, as NAME.
    void picture_of(const std::vector<RectSpec>& specs, const std::string& name)
    {
        TestPicture picture(64, 16 * uint32_t(specs.size()), 0xFF);
        for (size_t i = 0; i < specs.size(); ++i)
            picture.place(specs[i], 0, uint32_t(16 * i));
        RgbPicture rgb{picture.width(), picture.height(), picture.bytes()};
        ASSERT_TRUE(page_pictures::write_png(at(name), rgb));
    }
    TempDirectory dir_;
};

RectSpec file_rect(const std::string& name, const std::string& text)
{
    RectSpec spec;
    spec.name = name;
    spec.payload = bytes_of(text);
    return spec;
}

TEST_F(Tool, AStoredNameThatNamesNoFileSaysWhyEvenQuiet)
{
    for (const char* stored : {"", ".", "..", "C:", "docs/"}) {
        fs::remove_all(at("out"));
        picture_of({file_rect(stored, "lost")}, "odd.png");
        const ToolRun r = run("extract -q -d out odd.png");
        EXPECT_EQ(r.status, 1) << '"' << stored << '"';
        EXPECT_NE(r.err.find("the stored name names no file here"), std::string::npos)
            << '"' << stored << "\": " << r.err;
        // The line names the name the picture stores, not what is left of it.
        EXPECT_EQ(r.err.rfind("gravulon: out/" + std::string(stored) + ": ", 0), 0) << r.err;
        EXPECT_EQ(r.err.find(no_files_found), std::string::npos) << r.err;
        EXPECT_TRUE(!fs::exists(at("out")) || fs::is_empty(at("out"))) << stored;
    }
}

TEST_F(Tool, AFileAlreadyThereIsNotDeniedByNoFilesFound)
{
    picture_of({file_rect("notes.txt", "new")}, "notes.png");
    fs::create_directory(at("out"));
    write_text(at("out/notes.txt"), "the user's");
    const ToolRun r = run("extract -q -d out notes.png");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "gravulon: out/notes.txt: exists, not replaced; give --overwrite to "
              "replace it\n");
}

// Two rects of one name in one picture, or the same picture given twice:
// the first file written stays, the second is named as such, and the run
// counts one file.
TEST_F(Tool, ASecondFileOfANameThisRunWroteIsNotWrittenNorCounted)
{
    picture_of({file_rect("twice.txt", "first"), file_rect("twice.txt", "second")}, "two.png");
    picture_of({file_rect("once.txt", "only")}, "one.png");
    const std::string second =
        "gravulon: out/twice.txt: a file of that name already came out of these pictures: this "
        "one is not written\n";
    struct Case {
        const char* args;
        const char* err;
    } const cases[] = {
        {"extract -q -d out two.png", "1 file extracted from two.png\n"},
        {"extract -q --overwrite -d out two.png", "1 file extracted from two.png\n"},
        {"extract -q -d out one.png one.png",
         "1 file extracted from one.png\n"
         "gravulon: out/once.txt: a file of that name already came out of these pictures: "
         "this one is not written\n"},
    };
    for (const Case& c : cases) {
        fs::remove_all(at("out"));
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.status, 1) << c.args;
        const std::string expected =
            std::string(c.args).find("two.png") != std::string::npos ? second + c.err : c.err;
        EXPECT_EQ(r.err, expected) << c.args;
        if (fs::exists(at("out/twice.txt"))) {
            EXPECT_EQ(slurp(at("out/twice.txt")), "first") << c.args;
        }
    }
}

// a.png holds a file named b.png, itself a picture of x.txt, and the
// command reads a.png then b.png from the folder it extracts into. The
// pictures are the ones there when the command started, at -j 1 as at
// -j 2: a b.png that a.png's extraction writes is never read.
TEST_F(Tool, ThePicturesOfACommandAreTheOnesThereWhenItStarted)
{
    write_text(at("x.txt"), letters(2000, 8));
    write_text(at("y.txt"), letters(2000, 9));
    ASSERT_EQ(run("hide -q -d made x.txt").status, 0);
    ASSERT_EQ(run("hide -q -d made y.txt").status, 0);
    fs::copy_file(at("made/x.txt.png"), at("b.png"));
    ASSERT_EQ(run("hide -q --output a -d made b.png").status, 0);
    struct Case {
        bool b_there;  // b.png (a picture of y.txt) is there before the command
        const char* options;
        std::vector<std::string> after;
    } const cases[] = {
        {false, "", {"a.png", "b.png"}},
        {true, "--overwrite ", {"a.png", "b.png", "y.txt"}},
    };
    for (const Case& c : cases) {
        for (const char* jobs : {"-j 1 ", "-j 2 "}) {
            fs::remove_all(at("run"));
            fs::create_directory(at("run"));
            fs::copy_file(at("made/a.png"), at("run/a.png"));
            if (c.b_there)
                fs::copy_file(at("made/y.txt.png"), at("run/b.png"));
            const ToolRun r =
                run_tool(at("run"), std::string("extract -q ") + jobs + c.options + "a.png b.png");
            EXPECT_EQ(names_in(at("run")), c.after) << jobs << c.options << r.err;
            if (!c.b_there) {
                EXPECT_NE(r.err.find("b.png: No such file or directory"), std::string::npos)
                    << jobs << r.err;
            }
        }
    }
}

// A parted file whose part 1 cannot be read (a known-header id this program
// does not know; enciphered while part 0 is not, and no password given):
// not written under its name with part 0 alone, and named on standard error.
TEST_F(Tool, APartedFileWithAnUnreadableLaterPartIsNotWrittenAndSaysWhich)
{
    RectSpec part0 = file_rect("split.bin", "part zero");
    part0.flags = VERSION_1 | PARTED_FILE;
    RectSpec unknown_header = file_rect("split.bin", "part one");
    unknown_header.flags = VERSION_1 | PARTED_FILE | KNOW_HEADER;
    unknown_header.params = (9u << 16) | 1;
    RectSpec enciphered = file_rect("split.bin", "part one");
    enciphered.flags = VERSION_1 | PARTED_FILE | CRYPTED;
    enciphered.params = 1;
    const std::string said =
        "gravulon: split.bin: part 1 cannot be read (enciphered without a "
        "password, or of a layout this program does not read): the file "
        "is not written\n";
    for (const RectSpec& part1 : {unknown_header, enciphered}) {
        picture_of({part0, part1}, "split.png");
        for (const char* join : {"", "--join "}) {
            fs::remove_all(at("out"));
            const ToolRun r = run(std::string("extract -q ") + join + "-d out split.png");
            EXPECT_EQ(r.status, 1) << join << r.err;
            EXPECT_NE(r.err.find(said), std::string::npos) << join << r.err;
            EXPECT_FALSE(fs::exists(at("out/split.bin"))) << join;
        }
    }
}

// Parts 0 to 5 of a newer version beside parts 6 to 10 of an older one (a
// set half replaced): never assembled into a file of both, whether the
// pictures are joined as one capture or given as a set, and the message
// says why.
TEST_F(Tool, PartsOfTwoVersionsOfAFileAreNeverMixed)
{
    for (const char* version : {"old", "new"}) {
        fs::create_directories(at(version));
        write_text(at(std::string(version) + "/data.bin"),
                   letters(30000, version[0] == 'o' ? 1 : 2));
        ASSERT_EQ(run_tool(at(version), "hide -q --max-width 64 --max-height 16 data.bin").status,
                  0);
    }
    fs::create_directory(at("mixed"));
    std::string pictures;
    for (int k = 0; k <= 10; ++k) {
        const std::string name = "data.bin" + std::to_string(k) + ".png";
        fs::copy_file(at(std::string(k <= 5 ? "new/" : "old/") + name), at("mixed/" + name));
        pictures += " mixed/" + name;
    }
    for (const char* join : {"--join ", ""}) {
        fs::remove_all(at("out"));
        const ToolRun r = run(std::string("extract -q ") + join + "-d out" + pictures);
        EXPECT_EQ(r.status, 1) << join;
        EXPECT_NE(r.err.find("data.bin: parts of 2 versions of the file"), std::string::npos)
            << join << r.err;
        EXPECT_FALSE(fs::exists(at("out/data.bin"))) << join;
    }
}

}  // namespace
