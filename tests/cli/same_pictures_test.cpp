// hide reads the file it hides a part at a time. The pictures (and the
// hiding log) it makes are pinned here byte for byte, as hide made them when
// it held the whole file: split files with and without a password, a known
// header and a PE stamp, a patch that is never cut, a file stored whole,
// a low-bit cover, pictures without a check block, and a file read from
// standard input (held in memory) against the same file read by parts.
#include "tests/cli/run_tool.h"
#include "tests/support/temp_directory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// FNV-1a, 64 bits: a digest that stays the same on every machine.
uint64_t digest(const std::string& bytes, uint64_t hash = 0xcbf29ce484222325ull)
{
    for (const char c : bytes)
        hash = (hash ^ static_cast<uint8_t>(c)) * 0x100000001b3ull;
    return hash;
}

std::string zeros(size_t count) { return std::string(count, '\0'); }

// Letters with a zero run past the threshold in the middle (a part ends
// after it) and a stub at the end.
std::string split_file()
{
    return letters(10000, 1) + zeros(2000) + letters(28000, 2) + zeros(300);
}

// A PE: "MZ", its header's offset at 60, "PE" there; stamped, and taken
// off as a known header, in part 0.
std::string pe_file()
{
    std::string pe = "MZ" + letters(126, 3);
    pe[60] = static_cast<char>(0x80);
    pe[61] = pe[62] = pe[63] = 0;
    return pe + "PE" + zeros(2) + letters(30000, 4);
}

// A patch with a zero run of more than a megabyte right before its last
// byte: one part whatever its runs, the run told in the log.
std::string patch_file() { return "PATCH" + letters(60000, 5) + zeros(1100000) + "!"; }

struct Case {
    const char* what;
    std::string file;
    const char* args;  // after "hide --format bmp -d out", the file last
    uint64_t pictures;
    uint64_t log;
};

class SamePictures : public ::testing::Test {
protected:
    ToolRun run(const std::string& args, const std::string& input = "")
    {
        return run_tool(dir_.path().string(), args, input);
    }
    // The digest of every picture in out/, in name order, names included.
    uint64_t pictures_digest()
    {
        uint64_t hash = digest("");
        for (const std::string& name : names_in(dir_.file("out")))
            hash = digest(slurp(dir_.file("out/" + name)), digest(name, hash));
        return hash;
    }
    TempDirectory dir_;
};

TEST_F(SamePictures, HideMakesThePicturesItMadeWhenItHeldTheWholeFile)
{
    write_text(dir_.file("key.txt"), "a password\n");
    // The cover: a picture of letters, 200 x 201 pixels.
    write_text(dir_.file("cover.bin"), letters(120000, 9));
    ASSERT_EQ(run("hide -q --format bmp --force --max-width 200 --max-height 201 --output cover "
                  "cover.bin")
                  .status,
              0);
    const Case cases[] = {
        {"split", split_file(), "--max-width 60 --max-height 40", 2406507764674372058u,
         11067302288800360911u},
        {"split, from standard input", split_file(), "--max-width 60 --max-height 40 --name in.bin",
         2406507764674372058u, 11067302288800360911u},
        {"split, password", split_file(), "--max-width 60 --max-height 40 -p key.txt",
         13636957572472820187u, 2795029610001232660u},
        {"split, no check", split_file(), "--max-width 60 --max-height 40 --no-check",
         10726740148740539754u, 17405871983202902166u},
        {"PE, known header", pe_file(), "--max-width 50 --max-height 50 -p key.txt",
         11394893685473692447u, 15678210517601113285u},
        {"patch", patch_file(), "--max-width 700 --max-height 600", 2742246355210986872u,
         14806461680254100148u},
        {"whole, --force", split_file(), "--max-width 150 --max-height 100 --force",
         15922710546230758746u, 2446544196910851668u},
        {"cover, password", letters(3000, 6) + zeros(40), "--cover cover.bmp -p key.txt",
         13755428015125622636u, 18228766683437645291u},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(dir_.file("out"));
        const bool piped = std::string(c.what).find("standard input") != std::string::npos;
        write_text(dir_.file("in.bin"), c.file);
        const ToolRun r =
            run(std::string("hide --format bmp -d out ") + c.args + (piped ? " -" : " in.bin"),
                piped ? c.file : "");
        ASSERT_EQ(r.status, 0) << c.what << "\n" << r.err;
        EXPECT_EQ(pictures_digest(), c.pictures) << c.what;
        EXPECT_EQ(digest(r.out), c.log) << c.what;
    }
}

}  // namespace
