// The tool facing what is not a plain file: links, FIFOs and devices where
// it reads an existing file, endless inputs where it reads a password or a
// picture, and a standard output that cannot be written. Each ends with a
// message and a status; none blocks, copies a file through a link, or reads
// without end.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "tests/cli/page_pictures.h"
#include "tests/cli/run_tool.h"
#include "tests/engine/rect_fixture.h"
#include "tests/support/temp_directory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class Tool : public ::testing::Test {
protected:
    ToolRun run(const std::string& args, const std::string& input = "")
    {
        return run_tool(dir_.path().string(), args, input);
    }
    std::string at(const std::string& name) const { return dir_.file(name); }
    // A picture holding `spec`'s rect alone, as NAME.png.
    void picture_of(const RectSpec& spec, const std::string& name)
    {
        TestPicture picture(64, 16, 0xFF);
        picture.place(spec, 0, 0);
        RgbPicture rgb{picture.width(), picture.height(), picture.bytes()};
        ASSERT_TRUE(page_pictures::write_png(at(name), rgb));
    }
    TempDirectory dir_;
};

// What can have the name of a file the tool reads before it writes: a link
// to a file the user did not mean to give, a link to an endless device, a
// FIFO that nothing writes to.
enum class Entry { link_to_secret, link_to_zero, fifo };

void make_entry(Entry entry, const std::string& path, const std::string& secret)
{
    switch (entry) {
    case Entry::link_to_secret: fs::create_symlink(secret, path); break;
    case Entry::link_to_zero: fs::create_symlink("/dev/zero", path); break;
    case Entry::fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
    }
}

constexpr Entry all_entries[] = {Entry::link_to_secret, Entry::link_to_zero, Entry::fifo};

constexpr const char* not_a_file =
    "target.bin: cannot write: the name is taken by something "
    "that is not a file";

// A later part (a FORCE rect of part 1) starts from the file of its name:
// that file is read only when it is a regular file of the folder.
TEST_F(Tool, ALaterPartNeverReadsItsEarlierPartsThroughALinkOrAFifo)
{
    RectSpec part1;
    part1.name = "target.bin";
    part1.flags = VERSION_1 | FORCE | PARTED_FILE;
    part1.params = 1;
    part1.payload = bytes_of("part one");
    picture_of(part1, "part1.png");
    write_text(at("secret.txt"), "a secret the picture must not copy");
    for (Entry entry : all_entries) {
        fs::remove_all(at("out"));
        fs::create_directory(at("out"));
        make_entry(entry, at("out/target.bin"), at("secret.txt"));
        const ToolRun r = run("extract -q --overwrite -d out part1.png");
        EXPECT_EQ(r.status, 1) << int(entry) << r.err;
        EXPECT_NE(r.err.find(not_a_file), std::string::npos) << r.err;
        EXPECT_EQ(names_in(at("out")), std::vector<std::string>{"target.bin"});
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(at("out/target.bin"))));
    }
}

TEST_F(Tool, AnIpsPatchNeverWaitsOnAFifoOfItsTargetsName)
{
    RectSpec patch;
    patch.name = "target.bin";
    patch.flags = VERSION_1 | PATCH;
    // "PATCH", one record writing "AB" at 0, then "EOF".
    patch.payload = {'P', 'A', 'T', 'C', 'H', 0, 0, 0, 0, 2, 'A', 'B', 'E', 'O', 'F'};
    picture_of(patch, "patch.png");
    fs::create_directory(at("out"));
    make_entry(Entry::fifo, at("out/target.bin"), "");
    const ToolRun r = run("extract -q --overwrite -d out patch.png");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(not_a_file), std::string::npos) << r.err;
    EXPECT_EQ(names_in(at("out")), std::vector<std::string>{"target.bin"});
}

// A standard output that takes nothing: closed, or a full device. What
// the tool had to say there is lost, so the run fails and says why, as
// coreutils' tools do; a run that writes nothing there is not troubled by
// a closed one.
TEST_F(Tool, AStandardOutputThatCannotBeWrittenFailsTheRun)
{
    write_text(at("notes.txt"), letters(3000, 4));
    ASSERT_EQ(run("hide -q notes.txt").status, 0);
    struct Case {
        const char* command;
        const char* redirect;
        int status;
        const char* err;
    } const cases[] = {
        {"list --json notes.txt.png", ">&-", 2, "gravulon: write error: Bad file descriptor\n"},
        {"list --json notes.txt.png", ">/dev/full", 2,
         "gravulon: write error: No space left on device\n"},
        // The log filled the stream's buffer more than once: which write
        // failed, and why, is the stream's to know.
        {"extract -d x notes.txt.png", ">/dev/full", 2,
         "1 file extracted from notes.txt.png\ngravulon: write error: "},
        {"--version", ">/dev/full", 2, "gravulon: write error: No space left on device\n"},
        {"extract -q -d y notes.txt.png", ">&-", 0, "1 file extracted from notes.txt.png\n"},
    };
    for (const Case& c : cases) {
        const std::string command = "cd '" + dir_.path().string() +
                                    "' && LC_ALL=C '" GRAVULON_TOOL "' " + c.command + " " +
                                    c.redirect + " 2>err.txt";
        const int raw = std::system(command.c_str());
        EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, c.status) << c.command << c.redirect;
        EXPECT_EQ(slurp(at("err.txt")).substr(0, std::strlen(c.err)), c.err)
            << c.command << c.redirect;
    }
}

// Inputs without end, or too large to be what they claim: each is refused
// with its reason, after reading no more than the limit.
TEST_F(Tool, EndlessOrHugeInputsAreRefusedWithoutReadingThemWhole)
{
    write_text(at("notes.txt"), letters(3000, 5));
    ASSERT_EQ(run("hide -q notes.txt").status, 0);
    write_text(at("key4096.txt"), std::string(4096, 'k') + "\r\n");
    write_text(at("key4097.txt"), std::string(4097, 'k') + "\n");
    // A sparse file one byte larger than the largest picture read.
    {
        std::ofstream(at("huge.png"));
    }
    fs::resize_file(at("huge.png"), (uint64_t{1} << 30) + 1);
    struct Case {
        const char* args;
        int status;
        const char* err;
    } const cases[] = {
        {"extract -q -p /dev/zero -d x notes.txt.png", 2,
         "gravulon: /dev/zero: the password file's first line is longer than 4096 bytes\n"},
        {"list -p key4097.txt notes.txt.png", 2,
         "gravulon: key4097.txt: the password file's first line is longer than 4096 bytes\n"},
        {"list -q -p key4096.txt notes.txt.png", 0, ""},
        {"list /dev/zero", 2, "gravulon: /dev/zero: a device, not a picture file\n"},
        {"hide /dev/zero", 2, "gravulon: /dev/zero: a device, not a file to hide\n"},
        {"list huge.png", 2,
         "gravulon: huge.png: 1073741825 bytes, more than the 1073741824 bytes of the largest "
         "picture the tool reads\n"},
    };
    for (const Case& c : cases) {
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        EXPECT_EQ(r.err, c.err) << c.args;
    }
}

// hide maps the file it hides; another program cuts the file short after
// that (here: while hide waits for its cover on a FIFO). The run ends with a
// message instead of SIGBUS, and leaves nothing in the output folder.
TEST_F(Tool, AFileCutShortWhileHideReadsItEndsTheRunWithAMessage)
{
    write_text(at("big.bin"), letters(8 << 20, 6));
    write_text(at("small.txt"), letters(3000, 6));
    ASSERT_EQ(run("hide -q --output cover small.txt").status, 0);
    const std::string cover = slurp(at("cover.png"));
    ASSERT_EQ(::mkfifo(at("cover.fifo").c_str(), 0600), 0);
    fs::create_directory(at("out"));
    const std::string command = "cd '" + dir_.path().string() +
                                "' && LC_ALL=C '" GRAVULON_TOOL
                                "' hide -q --cover cover.fifo -d out big.bin 2>err.txt";
    FILE* tool = ::popen(command.c_str(), "r");
    ASSERT_NE(tool, nullptr);
    {
        // Opening the FIFO waits for the tool to open it, after the mapping.
        std::ofstream fifo(at("cover.fifo"), std::ios::binary);
        fs::resize_file(at("big.bin"), 0);
        fifo << cover;
    }
    const int raw = ::pclose(tool);
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2);
    EXPECT_EQ(slurp(at("err.txt")),
              "gravulon: big.bin: cut short while it was being read "
              "(another program changed it); nothing written\n");
    EXPECT_EQ(names_in(at("out")), std::vector<std::string>{});
}

}  // namespace
