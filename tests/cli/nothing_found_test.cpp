// What extraction says beside its status line: parted files that come back
// incomplete, and why a picture gave nothing (a JPEG, too small, enciphered,
// zoomed), a page enlarged pixel for pixel read back and extracted; and the names the
// tool shows and writes for stored names it cannot take as they are.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "tests/cli/page_pictures.h"
#include "tests/cli/run_tool.h"
#include "tests/support/folder_names.h"
#include "tests/support/temp_directory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using page_pictures::blank;
using page_pictures::load;
using page_pictures::paste;
using page_pictures::write_png;

// Runs the tool's hide, extract and list commands in a temporary directory and compares exit
// status, output and written files with what is expected. A test writes a file, has hide turn it
// into a picture, in some cases alters that picture or sets it in a page, and then lets extract or
// list read the result. The fixture owns the directory, so relative names in the command strings
// and paths from at() mean the same files. Extract does not replace an existing file, so loops
// whose rounds write one clear the output directory first.
const std::string nothing_found = "No files found (or they are enciphered)\n";

// GoogleTest builds a new fixture object for each test, so dir_ starts fresh and several tests can
// use notes.txt without meeting each other's files.
class Tool : public ::testing::Test {
protected:
    // The arguments travel as one string, so callers put names holding spaces, brackets or control
    // bytes in single quotes.
    ToolRun run(const std::string& args, const std::string& input = "")
    {
        return run_tool(dir_.path().string(), args, input);
    }
    // A white page showing notes.txt's picture at (37, 21), as a browser at
    // 100 % would.
    RgbPicture page_with_notes()
    {
        write_text(at("notes.txt"), letters(3000, 7));
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // stand in a function that returns a picture.
        EXPECT_EQ(run("hide -q notes.txt").status, 0);
        RgbPicture page = blank(420, 260);
        paste(page, load(at("notes.txt.png")), 37, 21);
        return page;
    }
    std::string at(const std::string& name) const { return dir_.file(name); }
    TempDirectory dir_;
};

TEST_F(Tool, AGapInTheFoundPartsExitsOneAndNamesTheMissingParts)
{
    // 4000 bytes at no more than 40 x 10 pixels a picture are split into parts 0 to 3; the check
    // for data.txt3.png makes sure the last of them exists before the cases name it.
    write_text(at("data.txt"), letters(4000, 3));
    // Without a check block, the parts found are all there is to go by.
    ASSERT_EQ(run("hide -q --no-check --max-width 40 --max-height 10 data.txt").status, 0);
    ASSERT_TRUE(fs::exists(at("data.txt3.png")));
    // With parts 0 and 2 given, only part 1 is reported: nothing found shows that part 3 exists.
    // Parts are taken in any order on the command line. A gap after part 0 still leaves the
    // beginning of the file written, while a missing part 0 leaves nothing to write and gives the
    // "No files found" status.
    struct Case {
        const char* pictures;
        const char* err;
    } const cases[] = {
        {"data.txt0.png data.txt2.png",
         "1 file extracted from data.txt0.png+data.txt2.png\n"
         "gravulon: data.txt: part 1 missing, the file written stops before part 1 and is "
         "incomplete\n"},
        {"data.txt0.png data.txt3.png data.txt1.png",
         "1 file extracted from data.txt0.png+data.txt3.png+data.txt1.png\n"
         "gravulon: data.txt: part 2 missing, the file written stops before part 2 and is "
         "incomplete\n"},
        {"data.txt3.png data.txt1.png",
         "No files found (or they are enciphered)\n"
         "gravulon: data.txt: parts 0, 2 missing, nothing of it was written\n"},
    };
    for (const Case& c : cases) {
        // A partial data.txt from the round before would make extract refuse to write the next
        // one.
        fs::remove_all(at("out"));
        const ToolRun r = run(std::string("extract -q --join -d out ") + c.pictures);
        EXPECT_EQ(r.status, 1) << c.pictures;
        EXPECT_EQ(r.err, c.err) << c.pictures;
    }
    // No clearing is needed here because the last case writes nothing. A case that writes a file,
    // added at the end of the list, would leave a data.txt in the way of this run.
    const ToolRun whole =
        run("extract -q --join -d out data.txt0.png data.txt1.png "
            "data.txt2.png data.txt3.png");
    EXPECT_EQ(whole.status, 0) << whole.err;
    EXPECT_EQ(slurp(at("out/data.txt")), slurp(at("data.txt")));
}

TEST_F(Tool, APictureThatGivesNothingGetsTheHintsThatFitIt)
{
    const RgbPicture page = page_with_notes();
    ASSERT_TRUE(page_pictures::write_jpeg(at("page.jpg"), page, 92));
    ASSERT_TRUE(write_png(at("page-125.png"), page_pictures::zoomed(page, 1.25)));
    ASSERT_TRUE(write_png(at("page-150.png"), page_pictures::zoomed(page, 1.5)));
    write_text(at("tiny.txt"), "0123456789");
    ASSERT_EQ(run("hide -q tiny.txt").status, 0);
    // The 27 x 2 rect alone, as hide wrote it before it padded small pictures.
    const RgbPicture padded = load(at("tiny.txt.png"));
    RgbPicture cut = blank(27, 2);
    // The two pictures have different row lengths: the source advances by padded.width pixels a
    // row, the copy by 27, which is 81 bytes. Only the left 27 pixels of the top two rows are
    // kept.
    for (uint32_t y = 0; y < 2; ++y)
        std::copy_n(padded.rgb.data() + y * padded.width * 3, 27 * 3, cut.rgb.data() + y * 27 * 3);
    ASSERT_TRUE(write_png(at("tiny.png"), cut));

    // Begins right after the number, so that "about 125" and "about 150" can be put before the
    // same text.
    const std::string zoomed =
        " %: the bytes cannot be recovered; ask for a picture made with --for-screens, or "
        "capture at 100 %\n";
    struct Case {
        const char* args;
        std::string err;
    } const cases[] = {
        {"page.jpg", nothing_found +
                         "gravulon: hint: page.jpg is a JPEG picture: its lossy compression "
                         "changed the pixels, and the files with them; use the PNG or BMP "
                         "picture itself\n"},
        {"page-125.png",
         nothing_found + "gravulon: hint: page-125.png: captured at about 125" + zoomed},
        {"page-150.png",
         nothing_found + "gravulon: hint: page-150.png: captured at about 150" + zoomed},
        {"tiny.png", nothing_found +
                         "gravulon: hint: tiny.png is 27x2 pixels: a picture 30 pixels wide or "
                         "less, or 2 rows high or less, is never scanned on its own; extract it "
                         "with --join\n"},
    };
    for (const Case& c : cases) {
        const ToolRun r = run(std::string("extract -q -d out ") + c.args);
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
    }
    EXPECT_FALSE(fs::exists(at("out/notes.txt")));
    // The hint's advice is put to the test: the same 27 x 2 picture that gave nothing alone gives
    // its file with --join.
    const ToolRun joined = run("extract -q --join -d out tiny.png");
    EXPECT_EQ(joined.status, 0) << joined.err;
    EXPECT_EQ(slurp(at("out/tiny.txt")), "0123456789");
}

TEST_F(Tool, APageEnlargedPixelForPixelGivesItsFilesBack)
{
    const RgbPicture page = page_with_notes();
    struct Case {
        double scale;
        const char* percent;
    } const cases[] = {{2, "200"},   {3, "300"},   {1.25, "125"},
                       {1.5, "150"}, {2.5, "250"}, {4, "400"}};
    for (const Case& c : cases) {
        // Off the picture's origin by a fraction of a device pixel, as a
        // page's picture sits at a display scaling.
        const double left = 1.4, top = 2.3;
        // big.png is overwritten in each round, so both extract and list below see the current
        // scale.
        ASSERT_TRUE(write_png(at("big.png"), page_pictures::pixelated(page, c.scale, left, top)));
        fs::remove_all(at("out"));
        const ToolRun r = run("extract -q -d out big.png");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, std::string("gravulon: big.png: scaled capture, about ") + c.percent +
                             " %, recovered\n1 file extracted from big.png\n");
        EXPECT_EQ(slurp(at("out/notes.txt")), slurp(at("notes.txt"))) << c.scale;
        // list gives the rect's place in the picture as given: the first
        // device pixel of the page's pixel (37, 21).
        const ToolRun listed = run("list big.png");
        EXPECT_EQ(listed.status, 0) << listed.err;
        // pixelated() shows page pixel floor((x + 0.5 - left) / scale) at device pixel x, so the
        // first x showing column 37 is ceil(left + 37 * scale - 0.5). At scale 2 that is
        // ceil(74.9) = 75, and row 21 starts at ceil(43.8) = 44, giving "big.png: at 75,44, ". The
        // closing comma keeps 44 from matching 440.
        const std::string place = "big.png: at " +
                                  std::to_string(long(std::ceil(left + 37 * c.scale - 0.5))) + "," +
                                  std::to_string(long(std::ceil(top + 21 * c.scale - 0.5))) + ", ";
        // rfind from position 0 can match only at the very start, which makes this a prefix test.
        EXPECT_EQ(listed.out.rfind(place, 0), 0u) << listed.out;
    }
}

TEST_F(Tool, AFileOfTenBytesHiddenAloneIsFoundAlone)
{
    write_text(at("ten.txt"), "0123456789");
    const ToolRun hide = run("hide ten.txt");
    EXPECT_EQ(hide.status, 0) << hide.err;
    EXPECT_EQ(hide.err, "1 picture written\n");
    const RgbPicture picture = load(at("ten.txt.png"));
    // 31 x 3 is one pixel and one row above the sizes the tool never scans on their own, 30 wide
    // or 2 high, which is why the extraction below needs no --join.
    EXPECT_EQ(picture.width, 31u);
    EXPECT_EQ(picture.height, 3u);
    const ToolRun alone = run("extract -q -d out ten.txt.png");
    EXPECT_EQ(alone.status, 0) << alone.err;
    EXPECT_EQ(slurp(at("out/ten.txt")), "0123456789");
}

TEST_F(Tool, ControlBytesOfANameNeverReachTheTerminalOrAFileName)
{
    // The literal is split because a hex escape takes every hex digit after it: "\x07esc" unsplit
    // would read \x07e, a tilde, and lose the bell byte.
    const std::string name =
        "bell\x07"
        "esc\x1B[31m.txt";
    write_text(at(name), letters(100, 9));
    const ToolRun hide = run("hide '" + name + "'");
    EXPECT_EQ(hide.status, 0) << hide.err;
    const ToolRun extract = run("extract -d out '" + name + ".png'");
    const ToolRun list = run("list '" + name + ".png'");
    const ToolRun json = run("list --json '" + name + ".png'");
    for (const ToolRun* r : {&hide, &extract, &list, &json}) {
        // Both streams of all four runs are searched, since names appear in the log, the status
        // line, the listing and the JSON alike.
        for (const std::string* text : {&r->out, &r->err}) {
            EXPECT_EQ(text->find('\x07'), std::string::npos) << *text;
            EXPECT_EQ(text->find('\x1B'), std::string::npos) << *text;
        }
    }
    EXPECT_EQ(extract.status, 0) << extract.err;
    EXPECT_NE(extract.out.find(" Filename : bell\\x07esc\\x1B[31m.txt\n"), std::string::npos)
        << extract.out;
    // Shown and written names differ: the log spells a control byte out as \x07, while the file
    // name gets one underscore for each.
    EXPECT_NE(extract.out.find("bell\\x07esc\\x1B[31m.txt written as bell_esc_[31m.txt\n"),
              std::string::npos)
        << extract.out;
    EXPECT_EQ(extract.err, "1 file extracted from bell\\x07esc\\x1B[31m.txt.png\n");
    EXPECT_EQ(slurp(at("out/bell_esc_[31m.txt")), slurp(at(name)));
    EXPECT_NE(list.out.find(": bell\\x07esc\\x1B[31m.txt, 100 bytes"), std::string::npos)
        << list.out;
    EXPECT_NE(json.out.find("\"name\": \"bell\\u0007esc\\u001b[31m.txt\""), std::string::npos)
        << json.out;
}

TEST_F(Tool, NamesInUtf8AreShownOnceEncodedAndCutBetweenCharacters)
{
    write_text(at("notes.txt"), letters(200, 4));
    ASSERT_EQ(run("hide -q notes.txt").status, 0);
    // Only the picture's own file name is UTF-8 here; the name stored inside stays notes.txt.
    // Encoding the two bytes of an é a second time would show four bytes, which the exact
    // comparison below would catch.
    fs::copy_file(at("notes.txt.png"), fs::u8path(at("r\xC3\xA9sum\xC3\xA9.png")));
    const ToolRun shown = run("extract -q -d out 'r\xC3\xA9sum\xC3\xA9.png'");
    EXPECT_EQ(shown.err, "1 file extracted from r\xC3\xA9sum\xC3\xA9.png\n");

    std::string long_name;
    for (int i = 0; i < 30; ++i)
        long_name += "\xC3\xA9";
    long_name += ".txt";  // 64 bytes
    // The extension survives the cut: 42 bytes less 4 for ".txt" leave 38, room for 19 characters
    // of two bytes.
    std::string stored;
    for (int i = 0; i < 19; ++i)
        stored += "\xC3\xA9";
    stored += ".txt";  // 42 bytes
    write_text(at(long_name), "a file with a long name");
    // Without a check block the header's 42 bytes are all a rect has.
    const ToolRun hide = run("hide -q --no-check --output long '" + long_name + "'");
    EXPECT_EQ(hide.status, 0) << hide.err;
    // The warning and the status line are expected on err even with -q.
    EXPECT_EQ(hide.err, "gravulon: " + long_name +
                            ": longer than the 42 bytes a picture stores: stored as " + stored +
                            "\n1 picture written\n");
    const ToolRun extract = run("extract -q -d long-out long.png");
    EXPECT_EQ(extract.status, 0) << extract.err;
    EXPECT_EQ(slurp(at("long-out/") + stored), "a file with a long name");
}

// Pictures made on Windows store names in Windows-1252: the file gets the
// UTF-8 name the log and the status show, not bytes no terminal shows right.
TEST_F(Tool, AWindows1252NameIsWrittenAsTheUtf8NameItShows)
{
    // Byte 0x80 tells Windows-1252 from Latin-1: it is the euro sign in the first, E2 82 AC in
    // UTF-8, and a control character in the second.
    const std::string cp1252 = "r\xE9sum\xE9 \x80.txt";
    const std::string utf8 = "r\xC3\xA9sum\xC3\xA9 \xE2\x82\xAC.txt";
    write_text(at(cp1252), letters(120, 5));
    // --output gives the picture a plain name, so the Windows-1252 bytes reach extract only as the
    // stored name.
    ASSERT_EQ(run("hide -q --output cv '" + cp1252 + "'").status, 0);
    const ToolRun extract = run("extract -d out cv.png");
    EXPECT_EQ(extract.status, 0) << extract.err;
    EXPECT_EQ(extract.err, "1 file extracted from cv.png\n");
    // Comparing the whole list also proves that no second file was left under the stored bytes.
    EXPECT_EQ(names_ending_with(at("out"), ".txt"), std::vector<std::string>{utf8});
    EXPECT_EQ(slurp(at("out/") + utf8), slurp(at(cp1252)));

    fs::create_directory(at("kept"));
    // The file in the way bears the UTF-8 name, so this holds only if extract looks for an
    // existing file under the converted name, not the stored one.
    write_text(at("kept/") + utf8, "mine");
    const ToolRun kept = run("extract -q -d kept cv.png");
    EXPECT_EQ(kept.status, 1);
    EXPECT_NE(kept.err.find("kept/" + utf8 + ": exists, not replaced"), std::string::npos)
        << kept.err;
    EXPECT_EQ(slurp(at("kept/") + utf8), "mine");
}

}  // namespace
