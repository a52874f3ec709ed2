// Pictures made for screens (hide --for-screens) read back from captures of
// a page shown at a display scaling, smoothed as browsers smooth pictures:
// every file whole, or nothing written and exit 1; and the pictures read
// as before at 100 %.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "tests/cli/page_pictures.h"
#include "tests/cli/run_tool.h"
#include "tests/support/temp_directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;
using page_pictures::blank;
using page_pictures::load;
using page_pictures::paste;
using page_pictures::write_png;

class ForScreens : public ::testing::Test {
protected:
    ToolRun run(const std::string& args) { return run_tool(dir_.path().string(), args, ""); }
    std::string at(const std::string& name) const { return dir_.file(name); }
    void write_random(const std::string& name, size_t size, uint32_t seed)
    {
        std::mt19937 random(seed);
        std::string bytes(size, '\0');
        for (char& c : bytes)
            c = char(random());
        write_text(at(name), bytes);
    }
    // A white page showing `picture` at (37, 21).
    RgbPicture page_with(const std::string& picture)
    {
        RgbPicture page = blank(1100, 700);
        paste(page, load(at(picture)), 37, 21);
        return page;
    }
    TempDirectory dir_;
};

TEST_F(ForScreens, ACaptureAtAnyScalingGivesTheFileWhole)
{
    write_random("data.bin", 20000, 5);
    const ToolRun hide = run("hide -q --for-screens data.bin");
    ASSERT_EQ(hide.status, 0) << hide.err;
    const RgbPicture page = page_with("data.bin.png");
    struct Case {
        double scale;
        bool coarse;
        const char* percent;
    } const cases[] = {
        {1.25, true, "125"}, {1.5, true, "150"},   {1.75, true, "175"},
        {2.0, true, "200"},  {2.5, true, "250"},   {1.25, false, "125"},
        {1.5, false, "150"}, {1.75, false, "175"}, {2.0, false, "200"},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.scale) + (c.coarse ? " coarse" : " exact");
        ASSERT_TRUE(write_png(at("capture.png"),
                              page_pictures::smoothed(page, c.scale, 0.4, 0.7, c.coarse)));
        fs::remove_all(at("out"));
        const ToolRun r = run("extract -q -d out capture.png");
        EXPECT_EQ(r.status, 0) << what << ": " << r.err;
        EXPECT_EQ(r.err, std::string("gravulon: capture.png: scaled capture, about ") + c.percent +
                             " %, recovered\n1 file extracted from capture.png\n")
            << what;
        EXPECT_EQ(slurp(at("out/data.bin")), slurp(at("data.bin"))) << what;
    }
}

TEST_F(ForScreens, ACaptureWithAChangedBlockGivesNoFileRatherThanAWrongOne)
{
    write_random("data.bin", 20000, 7);
    ASSERT_EQ(run("hide -q --for-screens data.bin").status, 0);
    const RgbPicture picture = load(at("data.bin.png"));
    RgbPicture page = page_with("data.bin.png");
    // Block (10, 5) of the copy, which begins 2 pixels right of the rect's
    // picture (3 W + 4 pixels wide in all): one of the file's pixels.
    const uint32_t rect_width = (picture.width - 4) / 3;
    const uint32_t x = 37 + rect_width + 2 + 2 * 10, y = 21 + 2 * 5;
    for (uint32_t dy = 0; dy < 2; ++dy)
        for (uint32_t dx = 0; dx < 2; ++dx)
            for (int ch = 0; ch < 3; ++ch) {
                uint8_t& b = page.rgb[(size_t(y + dy) * page.width + x + dx) * 3 + ch];
                b = uint8_t(b ^ 0x40);
            }
    ASSERT_TRUE(write_png(at("capture.png"), page_pictures::smoothed(page, 1.5, 0.4, 0.7, true)));
    const ToolRun r = run("extract -q -d out capture.png");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_FALSE(fs::exists(at("out/data.bin")));
}

TEST_F(ForScreens, AtOneHundredPercentThePictureReadsAsBeforeAndTheCopyIsSkipped)
{
    write_random("data.bin", 3000, 6);
    ASSERT_EQ(run("hide -q --for-screens data.bin").status, 0);
    // The plain scan finds the rect and no rect in its copy.
    const ToolRun listed = run("list data.bin.png");
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.err, "");
    EXPECT_EQ(listed.out.rfind("data.bin.png: at 0,0, ", 0), 0u) << listed.out;
    EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 1) << listed.out;
    const ToolRun r = run("extract -q -d out data.bin.png");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(slurp(at("out/data.bin")), slurp(at("data.bin")));
}

TEST_F(ForScreens, AnOrdinaryPictureCapturedScaledGivesNothingAndSaysWhy)
{
    write_random("plain.bin", 20000, 8);
    ASSERT_EQ(run("hide -q plain.bin").status, 0);
    const RgbPicture page = page_with("plain.bin.png");
    ASSERT_TRUE(write_png(at("capture.png"), page_pictures::smoothed(page, 1.5, 0.4, 0.7, true)));
    const ToolRun r = run("extract -q -d out capture.png");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "No files found (or they are enciphered)\n"
              "gravulon: hint: capture.png: captured at about 150 %: the bytes cannot be "
              "recovered; ask for a picture made with --for-screens, or capture at 100 %\n");
    EXPECT_FALSE(fs::exists(at("out/plain.bin")));
}

TEST_F(ForScreens, WhatCannotGoWithItIsRefusedWithASentence)
{
    write_random("data.bin", 300, 9);
    ASSERT_TRUE(write_png(at("cover.png"), blank(200, 200, 0x80)));
    struct Case {
        const char* args;
        const char* err;
    } const cases[] = {
        {"--cover cover.png",
         "gravulon: --for-screens cannot go with --cover: the low bits of a picture never "
         "survive a scaled screen\n"},
        {"--no-check",
         "gravulon: --for-screens needs the check block: a copy read from a scaled screen "
         "is only taken when its checksums hold\n"},
    };
    for (const Case& c : cases) {
        const ToolRun r = run(std::string("hide -q --for-screens ") + c.args + " data.bin");
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_EQ(r.err.substr(0, std::string(c.err).size()), c.err) << c.args;
        EXPECT_FALSE(fs::exists(at("data.bin.png"))) << c.args;
    }
}

}  // namespace
