// The tool's test command on good, damaged, wrong-password, split and old
// pictures: one line per file, the exit status, and nothing written. Runs
// the built tool as a user does.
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
    const ToolRun r = run("test --join" + six);
    EXPECT_EQ(r.out, "big.bin: part 6 missing\n");
    EXPECT_EQ(r.status, 1);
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

TEST_F(CheckCommand, SpeaksFrenchInAFrenchLocale)
{
    make_pictures();
    EXPECT_EQ(run("test -p bad secret.txt.png", french).out,
              "Mot de passe incorrect pour secret.txt\n");
    EXPECT_EQ(run("test damaged.txt.bmp", french).out,
              "damaged.txt est ab\xC3\xAEm\xC3\xA9 : l'image a \xC3\xA9t\xC3\xA9 modifi\xC3\xA9"
              "e\n");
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
