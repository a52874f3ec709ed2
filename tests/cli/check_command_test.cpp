// What the check block does for the tool: test tells each file's outcome on
// good, damaged, wrong-password, split and old pictures and writes nothing;
// extract refuses what its check refuses, never writing it under its name
// nor over a file already there, and writes it as NAME.damaged when asked.
// Runs the built tool as a user does.
#include "tests/cli/run_tool.h"
#include "tests/encoder/bmp_files.h"
#include "tests/support/temp_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class CheckCommand : public ::testing::Test {
protected:
    ToolRun run(const std::string& args, const char* locale = english)
    {
        return run_tool(dir_.path().string(), args, "", locale);
    }
    std::string at(const std::string& name) const { return dir_.file(name); }

    // good.txt, secret.txt (password in key), old.txt (no check block), the
    // BMP damaged.txt with one payload byte changed, and big.bin in 7 parts.
    void make_pictures()
    {
        write_text(at("key"), "right one\n");
        write_text(at("bad"), "wrong one\n");
        write_text(at("good.txt"), letters(3000, 1));
        write_text(at("secret.txt"), letters(3000, 2));
        write_text(at("old.txt"), letters(3000, 3));
        write_text(at("damaged.txt"), letters(3000, 4));
        write_text(at("big.bin"), letters(7 * 1800, 5));
        ASSERT_EQ(run("hide -q good.txt").status, 0);
        ASSERT_EQ(run("hide -q -p key secret.txt").status, 0);
        ASSERT_EQ(run("hide -q --no-check old.txt").status, 0);
        ASSERT_EQ(run("hide -q --format bmp damaged.txt").status, 0);
        ASSERT_EQ(run("hide -q --max-width 40 --max-height 17 big.bin").status, 0);
        ASSERT_TRUE(fs::exists(at("big.bin6.png")));
        ASSERT_FALSE(fs::exists(at("big.bin7.png")));
        // The BMP's middle rows are the middle of the payload.
        std::string bmp = slurp(at("damaged.txt.bmp"));
        bmp[bmp.size() / 2] ^= 0x01;
        write_text(at("damaged.txt.bmp"), bmp);
    }

private:
    TempDirectory dir_;
};

TEST_F(CheckCommand, TellsEachFilesOutcomeAndExitsWithOneUnlessAllHold)
{
    make_pictures();
    std::string all_parts;
    for (int part = 0; part < 7; ++part)
        all_parts += " big.bin" + std::to_string(part) + ".png";
    struct Case {
        std::string args;
        std::string out;
        int status;
    };
    const Case cases[] = {
        {"good.txt.png", "good.txt: ok\n", 0},
        {"-p key secret.txt.png", "secret.txt: ok\n", 0},
        {"-p bad secret.txt.png", "secret.txt: wrong password\n", 1},
        {"secret.txt.png", "secret.txt: enciphered, no password given\n", 1},
        {"damaged.txt.bmp", "damaged.txt: damaged\n", 1},
        {"old.txt.png", "old.txt: no check stored\n", 0},
        {"-p bad old.txt.png", "old.txt: no check stored\n", 0},
        {"big.bin0.png", "big.bin: parts 1, 2, 3, 4, 5, 6 missing\n", 1},
        {"big.bin3.png", "big.bin: parts 0, 1, 2, 4, 5, 6 missing\n", 1},
        {"--join" + all_parts, "big.bin: ok\n", 0},
        // The pictures of one command are one set, as extract takes them.
        {all_parts.substr(1), "big.bin: ok\n", 0},
        {"good.txt.png old.txt.png -p bad secret.txt.png",
         "good.txt: ok\nold.txt: no check stored\nsecret.txt: wrong password\n", 1},
    };
    const std::vector<std::string> before = names_in(at("."));
    for (const Case& c : cases) {
        const ToolRun r = run("test " + c.args);
        EXPECT_EQ(r.out, c.out) << c.args;
        EXPECT_EQ(r.status, c.status) << c.args << ": " << r.err;
    }
    EXPECT_EQ(names_in(at(".")), before) << "test writes nothing";
}

TEST_F(CheckCommand, ALastPartMissingIsNamed)
{
    make_pictures();
    std::string six;
    for (int part = 0; part < 6; ++part)
        six += " big.bin" + std::to_string(part) + ".png";
    for (const std::string join : {"--join", ""}) {
        const ToolRun r = run("test " + join + six);
        EXPECT_EQ(r.out, "big.bin: part 6 missing\n") << join;
        EXPECT_EQ(r.status, 1) << join;
    }
}

TEST_F(CheckCommand, TheNameIsTheUtf8NameHiddenWhateverTheHeaderHolds)
{
    const std::string greek =
        "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC.txt";
    write_text(at(greek), letters(500, 6));
    ASSERT_EQ(run("hide -q --output greek '" + greek + "'").status, 0);
    EXPECT_EQ(run("test greek.png").out, greek + ": ok\n");
    const ToolRun listed = run("list --json greek.png");
    EXPECT_NE(listed.out.find("\"name\": \"" + greek + "\""), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("\"checked\": true, \"parts\": null"), std::string::npos)
        << listed.out;
}

// A split file whose first part is missing is named by the block of a part
// there is, never by the header's stand-in.
TEST_F(CheckCommand, ASplitFileIsNamedByItsUtf8NameWithoutItsFirstPart)
{
    const std::string greek = "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD.txt";
    write_text(at(greek), letters(6000, 7));
    ASSERT_EQ(run("hide -q --max-width 40 --max-height 40 --output gs '" + greek + "'").status, 0);
    ASSERT_TRUE(fs::exists(at("gs1.png")));
    ASSERT_FALSE(fs::exists(at("gs2.png")));
    EXPECT_EQ(run("test gs1.png").out, greek + ": part 0 missing\n");
    EXPECT_EQ(run("test gs0.png").out, greek + ": part 1 missing\n");
    const ToolRun listed = run("list gs1.png");
    EXPECT_EQ(listed.out.find("gs1.png: at 0,0, "), 0u) << listed.out;
    EXPECT_NE(listed.out.find(" pixels: " + greek + ", "), std::string::npos) << listed.out;
}

TEST_F(CheckCommand, SpeaksFrenchInAFrenchLocale)
{
    make_pictures();
    EXPECT_EQ(run("test -p bad secret.txt.png", french).out,
              "Mot de passe incorrect pour secret.txt\n");
    EXPECT_EQ(run("test damaged.txt.bmp", french).out,
              "damaged.txt est ab\xC3\xAEm\xC3\xA9 : l'image a \xC3\xA9t\xC3\xA9 modifi\xC3\xA9"
              "e\n");
}

TEST_F(CheckCommand, ExtractWritesNothingItsCheckRefusesAndTouchesNoFileThere)
{
    make_pictures();
    struct Case {
        std::string args;
        std::string name;  // the file the picture holds
        std::string err;   // the line naming it, after "gravulon: "
    };
    const Case cases[] = {
        {"-p bad secret.txt.png", "secret.txt", "secret.txt: wrong password"},
        {"damaged.txt.bmp", "damaged.txt",
         "damaged.txt: damaged: the picture's pixels were changed, by JPEG or scaling for "
         "example"},
        {"big.bin0.png", "big.bin", "big.bin: parts 1, 2, 3, 4, 5, 6 missing"},
    };
    for (const Case& c : cases) {
        fs::remove_all(at("out"));
        fs::create_directory(at("out"));
        write_text(at("out/" + c.name), "mine");
        for (const char* overwrite : {"", "--overwrite "}) {
            const ToolRun r = run("extract -q -d out " + std::string(overwrite) + c.args);
            EXPECT_EQ(r.status, 1) << c.args;
            EXPECT_NE(r.err.find("gravulon: " + c.err +
                                 "; not written (--keep-damaged writes it as NAME.damaged)\n"),
                      std::string::npos)
                << c.args << ": " << r.err;
            EXPECT_EQ(slurp(at("out/" + c.name)), "mine") << c.args;
            EXPECT_EQ(names_in(at("out")), std::vector<std::string>{c.name}) << c.args;
        }
        const ToolRun kept = run("extract -q --keep-damaged -d out " + c.args);
        EXPECT_EQ(kept.status, 1) << c.args;
        EXPECT_NE(kept.err.find("gravulon: " + c.err + "; written as " + c.name + ".damaged\n"),
                  std::string::npos)
            << c.args << ": " << kept.err;
        EXPECT_TRUE(fs::exists(at("out/" + c.name + ".damaged"))) << c.args;
        EXPECT_EQ(slurp(at("out/" + c.name)), "mine") << c.args;
    }
    // The damaged file kept is the picture's bytes, one byte off.
    const std::string kept = slurp(at("out/big.bin.damaged"));
    EXPECT_EQ(kept, slurp(at("big.bin")).substr(0, kept.size()));
}

TEST_F(CheckCommand, ExtractWritesTheFilesThatHoldUnderTheirUtf8Names)
{
    make_pictures();
    const std::string greek =
        "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC.txt";
    write_text(at(greek), letters(500, 6));
    ASSERT_EQ(run("hide -q --output greek '" + greek + "'").status, 0);
    std::string all_parts;
    for (int part = 0; part < 7; ++part)
        all_parts += " big.bin" + std::to_string(part) + ".png";
    const ToolRun r = run("extract -q -d out -p key greek.png secret.txt.png old.txt.png");
    EXPECT_EQ(r.status, 0) << r.err;
    const ToolRun joined = run("extract -q -d out --join" + all_parts);
    EXPECT_EQ(joined.status, 0) << joined.err;
    EXPECT_EQ(names_in(at("out")),
              (std::vector<std::string>{"big.bin", "old.txt", "secret.txt", greek}));
    for (const std::string& name :
         {std::string("big.bin"), std::string("old.txt"), std::string("secret.txt"), greek})
        EXPECT_EQ(slurp(at("out/" + name)), slurp(at(name))) << name;
}

TEST_F(CheckCommand, APictureWithoutFilesFails)
{
    const std::vector<uint8_t> white(40 * 10 * 3, 0xFF);
    const std::vector<uint8_t> bmp = bmp_files::encode(40, 10, white.data());
    write_text(at("white.bmp"), std::string(bmp.begin(), bmp.end()));
    const ToolRun r = run("test white.bmp");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "gravulon: white.bmp: no file found\n");
    EXPECT_EQ(r.status, 1);
}

}  // namespace
