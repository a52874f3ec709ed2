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
#include <optional>
#include <regex>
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
        // other.txt's flags without VERSION_1 (bit 12 of the 16-bit field at
        // byte 10 of the rect): a rect this program does not read.
        write_text(at("other.txt"), letters(300, 9));
        ASSERT_EQ(run("hide -q --format bmp other.txt").status, 0);
        std::optional<RgbPicture> other = read_bmp(at("other.txt.bmp"));
        ASSERT_TRUE(other);
        other->rgb[11] &= ~0x10;
        const std::vector<uint8_t> encoded =
            bmp_files::encode(other->width, other->height, other->rgb.data());
        write_text(at("other.txt.bmp"), std::string(encoded.begin(), encoded.end()));
    }

    // A second version of big.bin (other bytes, as many parts) hidden as
    // hide hides it: the pictures v2/big.bin0.png to v2/big.bin6.png.
    void make_second_version()
    {
        fs::create_directory(at("new"));
        write_text(at("new/big.bin"), letters(7 * 1800, 8));
        ASSERT_EQ(run("hide -q --max-width 40 --max-height 17 --output-dir v2 new/big.bin").status,
                  0);
        ASSERT_TRUE(fs::exists(at("v2/big.bin6.png")));
    }

    // test's lines for `pictures`, and extract's (into a folder of its own,
    // which `written` then names the files of) with its status.
    struct BothRuns {
        ToolRun test, extract;
        std::vector<std::string> written;
    };
    BothRuns test_and_extract(const std::string& pictures)
    {
        BothRuns both;
        both.test = run("test " + pictures);
        fs::remove_all(at("out"));
        both.extract = run("extract -q -d out " + pictures);
        both.written = fs::exists(at("out")) ? names_in(at("out")) : std::vector<std::string>{};
        return both;
    }

private:
    TempDirectory dir_;
};

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(text.substr(at, end - at));
    return lines;
}

// The pictures big.bin0.png ... big.bin6.png of `folder` ("" or "v2/")
// whose part numbers `parts` lists.
std::string big_parts(const std::string& folder, const std::string& parts)
{
    std::string pictures;
    for (const char part : parts)
        pictures += " " + folder + "big.bin" + part + ".png";
    return pictures.substr(1);
}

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
        {"other.txt.bmp", "other.txt: not of this program's version, cannot be read\n", 1},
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
    // extract gives nothing of a rect this program does not read either.
    const ToolRun other = run("extract -q -d out other.txt.bmp");
    EXPECT_EQ(other.status, 1) << other.err;
    EXPECT_FALSE(fs::exists(at("out/other.txt")));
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

// Parts of two versions of one name are never mixed: test says so in
// extract's words, for each version, and fails as extract does.
TEST_F(CheckCommand, TwoVersionsOfANameAreToldAsExtractTellsThem)
{
    make_pictures();
    make_second_version();
    const std::string version = "[0-9a-f]{16}";
    const std::string both = "big\\.bin: parts of 2 versions of the file \\(" + version + ", " +
                             version + "\\), never mixed: one of them misses ";
    const BothRuns mixed = test_and_extract(big_parts("", "0") + " " + big_parts("v2/", "123456"));
    EXPECT_TRUE(
        std::regex_match(mixed.test.out, std::regex(both + "1, 2, 3, 4, 5, 6\n" + both + "0\n")))
        << mixed.test.out;
    EXPECT_EQ(mixed.test.status, 1);
    for (const std::string& line : lines_of(mixed.test.out))
        EXPECT_NE(mixed.extract.err.find("gravulon: " + line + "; not written"), std::string::npos)
            << line << "\n"
            << mixed.extract.err;
    EXPECT_EQ(mixed.extract.status, 1);
    EXPECT_TRUE(mixed.written.empty());

    // One version whole beside a part of the other: the whole one holds.
    const BothRuns one_whole = test_and_extract(big_parts("", "0123456") + " v2/big.bin3.png");
    EXPECT_TRUE(std::regex_match(one_whole.test.out,
                                 std::regex("big\\.bin: ok\n" + both + "0, 1, 2, 4, 5, 6\n")))
        << one_whole.test.out;
    EXPECT_EQ(one_whole.test.status, 1);
    EXPECT_EQ(one_whole.written, std::vector<std::string>{"big.bin"});
    EXPECT_EQ(slurp(at("out/big.bin")), slurp(at("big.bin")));
}

// test tells of every file what extract does with it: a file test finds
// whole extract writes, byte for byte; for any other, extract's line of
// refusal begins with test's line; and both exit alike.
TEST_F(CheckCommand, TestAgreesWithExtractAboutEveryFile)
{
    make_pictures();
    make_second_version();
    struct Case {
        const char* what;
        std::string pictures;
    };
    const Case cases[] = {
        {"whole", "good.txt.png old.txt.png"},
        {"split and whole", big_parts("v2/", "6543210")},
        {"damaged", "damaged.txt.bmp"},
        {"wrong password", "-p bad secret.txt.png"},
        {"right password", "-p key secret.txt.png"},
        {"parts missing", big_parts("", "0356")},
        {"mixed versions", big_parts("", "012") + " " + big_parts("v2/", "3456")},
        {"a version whole, one not", big_parts("v2/", "01") + " " + big_parts("", "0123456")},
        {"all at once", "-p bad good.txt.png damaged.txt.bmp secret.txt.png " +
                            big_parts("", "0135") + " " + big_parts("v2/", "2")},
    };
    for (const Case& c : cases) {
        const BothRuns both = test_and_extract(c.pictures);
        EXPECT_FALSE(both.test.out.empty()) << c.what << ": " << both.test.err;
        EXPECT_EQ(both.test.status, both.extract.status) << c.what << ": " << both.extract.err;
        size_t refused = 0;
        for (const std::string& line : lines_of(both.test.out)) {
            const size_t colon = line.rfind(": ");
            const std::string verdict = line.substr(colon + 2);
            if (verdict == "ok" || verdict == "no check stored") {
                // One of the versions hidden, never a mix of them.
                const std::string name = line.substr(0, colon);
                const std::string written = slurp(at("out/" + name));
                EXPECT_TRUE(written == slurp(at(name)) || written == slurp(at("new/" + name)))
                    << c.what << ": " << name;
                continue;
            }
            ++refused;
            EXPECT_NE(both.extract.err.find("gravulon: " + line), std::string::npos)
                << c.what << ": " << line << "\n"
                << both.extract.err;
        }
        size_t refusals = 0;
        for (const std::string& line : lines_of(both.extract.err))
            refusals += line.find("; not written (") != std::string::npos;
        EXPECT_EQ(refusals, refused) << c.what << ": " << both.extract.err;
    }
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
