// Several runs of the tool at once on the same names, and runs killed or
// interrupted at the worst moments: a set of pictures or a file that a run
// reports as written is whole and all of one run, a file that was there
// stays as it was until it is replaced whole, and nothing of a run is left
// behind.
#include "tests/cli/run_tool.h"
#include "tests/support/temp_directory.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Starts every command (shell text, run in `dir`) at once and waits for all;
// their exit statuses in order, -1 for one that did not exit.
std::vector<int> run_together(const std::string& dir, const std::vector<std::string>& commands)
{
    std::vector<pid_t> pids;
    for (const std::string& command : commands) {
        const std::string text = "cd '" + dir + "' && exec " + command;
        const char* argv[] = {"/bin/sh", "-c", text.c_str(), nullptr};
        pid_t pid = -1;
        EXPECT_EQ(posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ),
                  0);
        pids.push_back(pid);
    }
    std::vector<int> statuses;
    for (pid_t pid : pids) {
        int raw = 0;
        waitpid(pid, &raw, 0);
        statuses.push_back(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1);
    }
    return statuses;
}

// The pictures of a file of 30000 letters at 64 x 16 pixels: 11 parts.
constexpr size_t file_size = 30000;
constexpr const char* small_pictures = "--max-width 64 --max-height 16";
const std::vector<std::string> eleven_pictures = {
    "same0.png", "same1.png", "same10.png", "same2.png", "same3.png", "same4.png",
    "same5.png", "same6.png", "same7.png",  "same8.png", "same9.png"};

struct Round {
    std::vector<std::string> contents;  // what run i hid, as in/i/data.bin
    std::vector<int> statuses;
};

// `runs` hides of files of one name and size but different bytes, all at
// once, with one --output into one folder.
Round hide_together(const TempDirectory& place, int runs, const char* options, uint32_t seed)
{
    Round round;
    std::vector<std::string> commands;
    for (int i = 0; i < runs; ++i) {
        const std::string folder = "in/" + std::to_string(i);
        fs::create_directories(place.file(folder));
        round.contents.push_back(letters(file_size, seed * 100 + i));
        write_text(place.file(folder + "/data.bin"), round.contents.back());
        commands.push_back("'" GRAVULON_TOOL "' hide -q " + std::string(small_pictures) + " " +
                           options + " --output same -d out " + folder + "/data.bin >/dev/null " +
                           "2>>errors.txt");
    }
    round.statuses = run_together(place.path().string(), commands);
    return round;
}

// What extract --join makes of the folder's pictures, or "" when it fails.
std::string extract_folder(const TempDirectory& place)
{
    fs::remove_all(place.file("x"));
    const ToolRun run = run_tool(place.path().string(), "extract -q --join -d x out/*.png");
    if (run.status != 0)
        return std::string();
    return slurp(place.file("x/data.bin"));
}

class ConcurrentHides : public ::testing::TestWithParam<int> {};

TEST_P(ConcurrentHides, WithoutOverwriteOneRunWritesTheWholeSetAndTheOthersAreRefused)
{
    for (uint32_t round = 0; round < 10; ++round) {
        TempDirectory place;
        const Round r = hide_together(place, GetParam(), "", round);
        ASSERT_EQ(std::count(r.statuses.begin(), r.statuses.end(), 0), 1)
            << "round " << round << "\n"
            << slurp(place.file("errors.txt"));
        ASSERT_EQ(std::count(r.statuses.begin(), r.statuses.end(), 1), GetParam() - 1);
        const size_t winner =
            std::find(r.statuses.begin(), r.statuses.end(), 0) - r.statuses.begin();
        ASSERT_EQ(names_in(place.file("out")), eleven_pictures) << "round " << round;
        ASSERT_EQ(extract_folder(place), r.contents[winner]) << "round " << round;
    }
}

TEST_P(ConcurrentHides, WithOverwriteEveryRunSucceedsAndTheSetIsOneRunsWhole)
{
    for (uint32_t round = 0; round < 10; ++round) {
        TempDirectory place;
        const Round r = hide_together(place, GetParam(), "--overwrite", round);
        ASSERT_EQ(r.statuses, std::vector<int>(GetParam(), 0)) << "round " << round << "\n"
                                                               << slurp(place.file("errors.txt"));
        ASSERT_EQ(names_in(place.file("out")), eleven_pictures) << "round " << round;
        const std::string found = extract_folder(place);
        ASSERT_NE(std::find(r.contents.begin(), r.contents.end(), found), r.contents.end())
            << "round " << round << ": the pictures are not one run's set";
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, ConcurrentHides, ::testing::Values(2, 8));

bool strace_works() { return std::system("strace -o /dev/null true >/dev/null 2>&1") == 0; }

// hide --overwrite of a new version killed at each rename of its commit:
// what is left never extracts, with exit 0, to a file that is neither
// version, and the next run leaves the folder with its own set alone.
TEST(KilledHide, StoppedInsideItsCommitNeverLeavesAMixedSetThatExtracts)
{
    if (!strace_works())
        GTEST_SKIP() << "strace cannot trace here";
    for (int when = 1; when <= 11; ++when) {
        TempDirectory place;
        const std::string dir = place.path().string();
        const std::string old_version = letters(file_size, 1), new_version = letters(file_size, 2);
        write_text(place.file("data.bin"), old_version);
        ASSERT_EQ(run_tool(dir, "hide -q " + std::string(small_pictures) +
                                    " --output same -d out "
                                    "data.bin")
                      .status,
                  0);
        write_text(place.file("data.bin"), new_version);
        const std::string killed =
            "strace -o /dev/null --inject=rename:signal=KILL:when=" + std::to_string(when) +
            " '" GRAVULON_TOOL "' hide -q " + small_pictures +
            " --overwrite --output same -d out data.bin";
        ASSERT_EQ(run_together(dir, {killed}), std::vector<int>{-1}) << "rename " << when;
        const ToolRun extract = run_tool(dir, "extract -q --join -d x out/*.png");
        if (extract.status == 0) {
            const std::string found = slurp(place.file("x/data.bin"));
            EXPECT_TRUE(found == old_version || found == new_version)
                << "killed at rename " << when << ": a file of both versions, exit 0";
        }
        ASSERT_EQ(run_tool(dir, "hide -q " + std::string(small_pictures) +
                                    " --overwrite --output same -d out data.bin")
                      .status,
                  0);
        EXPECT_EQ(names_in(place.file("out")), eleven_pictures) << "rename " << when;
    }
}

}  // namespace

// hide --overwrite killed while it writes its new pictures (before any
// rename): the pictures from before are whole and nothing else is left,
// since a picture is written unnamed until the commit.
TEST(KilledHide, StoppedWhileWritingItsPicturesLeavesTheOldSetWholeAndNothingElse)
{
    if (!strace_works())
        GTEST_SKIP() << "strace cannot trace here";
    for (int when : {1, 4, 9}) {
        TempDirectory place;
        const std::string dir = place.path().string();
        const std::string old_version = letters(file_size, 3), new_version = letters(file_size, 4);
        write_text(place.file("data.bin"), old_version);
        ASSERT_EQ(run_tool(dir, "hide -q " + std::string(small_pictures) +
                                    " --output same -d out data.bin")
                      .status,
                  0);
        write_text(place.file("data.bin"), new_version);
        const std::string killed =
            "strace -f -o /dev/null --inject=write:signal=KILL:when=" + std::to_string(when) +
            " '" GRAVULON_TOOL "' hide -q " + small_pictures +
            " --overwrite --output same -d out data.bin";
        ASSERT_EQ(run_together(dir, {killed}), std::vector<int>{-1}) << "write " << when;
        EXPECT_EQ(names_in(place.file("out")), eleven_pictures) << "write " << when;
        EXPECT_TRUE(extract_folder(place) == old_version) << "write " << when;
    }
}

namespace {

// A 2 MB file in one picture (1024 x 1024 holds 3 MB): its extraction
// writes the file in some 500 writes.
struct BigPicture {
    TempDirectory place;
    std::string dir = place.path().string();
    std::string bytes = letters(2000000, 7);
    BigPicture()
    {
        write_text(place.file("big.bin"), bytes);
        EXPECT_EQ(run_tool(dir, "hide -q big.bin").status, 0);
        std::filesystem::remove(place.file("big.bin"));
        fs::create_directory(place.file("x"));
    }
};

// The places a kill can hit an extraction: before its first write, between
// its two writes (the payload, then the rest), as the file is named, and
// between the two steps of a replacement (named, then renamed over the old
// file), which alone leaves a name behind: the next run removes it.
struct KillPoint {
    const char* inject;
    bool overwrite;
};

constexpr KillPoint kill_points[] = {
    {"write:signal=KILL:when=1", false},  {"write:signal=KILL:when=2", false},
    {"linkat:signal=KILL:when=1", false}, {"write:signal=KILL:when=1", true},
    {"write:signal=KILL:when=2", true},   {"linkat:signal=KILL:when=1", true},
    {"rename:signal=KILL:when=1", true},
};

bool is_temporary(const std::string& name) { return name.find(".part~") != std::string::npos; }

TEST(KilledExtraction, LeavesNoTemporaryFileAndAnEarlierFileWhole)
{
    if (!strace_works())
        GTEST_SKIP() << "strace cannot trace here";
    BigPicture big;
    for (const KillPoint& point : kill_points) {
        fs::remove_all(big.place.file("x"));
        fs::create_directory(big.place.file("x"));
        if (point.overwrite)
            write_text(big.place.file("x/big.bin"), "the file from before");
        const std::string options = point.overwrite ? "--overwrite " : "";
        const std::string killed = std::string("strace -f -o /dev/null --inject=") + point.inject +
                                   " '" GRAVULON_TOOL "' extract -q -j 1 " + options +
                                   "-d x big.bin.png";
        ASSERT_EQ(run_together(big.dir, {killed}), std::vector<int>{-1}) << point.inject;
        std::vector<std::string> left = names_in(big.place.file("x"));
        left.erase(std::remove_if(left.begin(), left.end(), is_temporary), left.end());
        const std::vector<std::string> before =
            point.overwrite ? std::vector<std::string>{"big.bin"} : std::vector<std::string>{};
        EXPECT_EQ(left, before) << options << point.inject;
        if (point.overwrite) {
            EXPECT_EQ(slurp(big.place.file("x/big.bin")), "the file from before") << point.inject;
        }
        // Whatever the kill left, the next run in the folder removes.
        ASSERT_EQ(run_tool(big.dir, "extract -q --overwrite -d x big.bin.png").status, 0);
        EXPECT_EQ(names_in(big.place.file("x")), std::vector<std::string>{"big.bin"})
            << options << point.inject;
        EXPECT_TRUE(slurp(big.place.file("x/big.bin")) == big.bytes) << point.inject;
    }
}

// Between the moment a replacing file gets a temporary name and the rename
// that gives it the final one: SIGTERM, SIGINT or SIGHUP there (the rename
// not done) removes the temporary name before the run ends.
TEST(InterruptedExtraction, RemovesItsTemporaryNameOnTheWayOut)
{
    if (!strace_works())
        GTEST_SKIP() << "strace cannot trace here";
    BigPicture big;
    for (const char* signal_name : {"TERM", "INT", "HUP"}) {
        write_text(big.place.file("x/big.bin"), "the file from before");
        const std::string interrupted =
            std::string("strace -f -o /dev/null --inject=rename:error=EINTR:signal=") +
            signal_name + " '" GRAVULON_TOOL "' extract -q --overwrite -d x big.bin.png";
        EXPECT_EQ(run_together(big.dir, {interrupted}), std::vector<int>{-1}) << signal_name;
        EXPECT_EQ(names_in(big.place.file("x")), std::vector<std::string>{"big.bin"})
            << signal_name;
        EXPECT_EQ(slurp(big.place.file("x/big.bin")), "the file from before") << signal_name;
    }
}

// The pid of a process that has ended.
pid_t ended_process()
{
    pid_t pid = -1;
    const char* argv[] = {"/bin/true", nullptr};
    posix_spawn(&pid, "/bin/true", nullptr, nullptr, const_cast<char**>(argv), environ);
    int raw = 0;
    waitpid(pid, &raw, 0);
    return pid;
}

TEST(DeadRunsTemporaries, AreRemovedByTheNextRunInTheirFolderAndLiveOnesKept)
{
    BigPicture big;
    const std::string dead = "big.bin.part~" + std::to_string(ended_process()) + "-0badf00d";
    const std::string alive = "big.bin.part~" + std::to_string(getpid()) + "-1234abcd";
    const std::vector<std::string> not_ours = {"big.bin.part~", "big.bin.part~7", "notes.part~x-1"};
    for (const std::string& name : std::vector<std::string>{dead, alive})
        write_text(big.place.file("x/" + name), "left");
    for (const std::string& name : not_ours)
        write_text(big.place.file("x/" + name), "someone's");
    ASSERT_EQ(run_tool(big.dir, "extract -q -d x big.bin.png").status, 0);
    std::vector<std::string> expected = not_ours;
    expected.push_back(alive);
    expected.push_back("big.bin");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names_in(big.place.file("x")), expected);
    EXPECT_TRUE(slurp(big.place.file("x/big.bin")) == big.bytes);
}

// Where the file system has no unnamed files, a file is written under a
// temporary name of its own (NAME.part~PID-RANDOM). A kill leaves it, and
// the next run in the folder removes it; SIGTERM, SIGINT or SIGHUP remove it
// on the way out. The file that was there stays whole either way.
const std::string without_unnamed = "env LD_PRELOAD='" GRAVULON_NO_UNNAMED_FILES "' ";

TEST(WithoutUnnamedFiles, AKilledOrInterruptedRunLeavesNoTemporaryFileForLong)
{
    if (!strace_works())
        GTEST_SKIP() << "strace cannot trace here";
    BigPicture big;
    const char* stops[] = {"signal=KILL:when=1", "signal=KILL:when=2", "signal=TERM:when=1",
                           "signal=INT:when=2", "signal=HUP:when=2"};
    for (const char* stop : stops) {
        for (const char* options : {"", "--overwrite "}) {
            fs::remove_all(big.place.file("x"));
            fs::create_directory(big.place.file("x"));
            if (*options)
                write_text(big.place.file("x/big.bin"), "the file from before");
            const std::string stopped =
                without_unnamed + "strace -f -o /dev/null --inject=write:" + stop +
                " '" GRAVULON_TOOL "' extract -q -j 1 " + options + "-d x big.bin.png";
            ASSERT_EQ(run_together(big.dir, {stopped}), std::vector<int>{-1}) << stop;
            std::vector<std::string> left = names_in(big.place.file("x"));
            const bool killed = std::string(stop).find("KILL") != std::string::npos;
            if (killed)
                left.erase(std::remove_if(left.begin(), left.end(), is_temporary), left.end());
            EXPECT_EQ(left,
                      *options ? std::vector<std::string>{"big.bin"} : std::vector<std::string>{})
                << stop << " " << options;
            if (*options) {
                EXPECT_EQ(slurp(big.place.file("x/big.bin")), "the file from before") << stop;
            }
            const ToolRun next = run_tool(big.dir, "extract -q --overwrite -d x big.bin.png");
            ASSERT_EQ(next.status, 0) << next.err;
            EXPECT_EQ(names_in(big.place.file("x")), std::vector<std::string>{"big.bin"})
                << stop << " " << options;
        }
    }
}

}  // namespace
