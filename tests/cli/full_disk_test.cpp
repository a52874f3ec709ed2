// The tool on a full disk: a small tmpfs mounted for the test (which needs
// root; without it the test is skipped). What cannot be written whole is
// not left at all, and a file that was there stays as it was.
#include "tests/cli/run_tool.h"
#include "tests/support/temp_directory.h"

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* tmpfs_size = "size=256k";

// A tmpfs of 256 KiB on a folder of its own, unmounted at the end.
class SmallDisk {
public:
    explicit SmallDisk(const char* size = tmpfs_size) : path_(place_.file("disk"))
    {
        fs::create_directory(path_);
        mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, size) == 0;
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount(path_.c_str());
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }
    const std::string& path() const { return path_; }

private:
    TempDirectory place_;
    std::string path_;
    bool mounted_ = false;
};

std::string random_bytes(size_t size, uint32_t seed)
{
    std::mt19937 engine(seed);
    std::string s(size, ' ');
    for (char& c : s)
        c = static_cast<char>(1 + engine() % 255);
    return s;
}

void write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

class FullDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!disk_.mounted())
            GTEST_SKIP() << "cannot mount a tmpfs (not root?)";
    }
    ToolRun run(const std::string& args) { return run_tool(dir_.path().string(), args); }
    std::string at(const std::string& name) const { return dir_.file(name); }

    TempDirectory dir_;
    SmallDisk disk_;
};

TEST_F(FullDisk, HideThatCannotWriteEveryPictureLeavesNothing)
{
    write_file(at("big.bin"), random_bytes(400 * 1024, 1));
    for (const char* size : {"", "--max-width 200 --max-height 200 ", "--format bmp ",
                             "--format bmp --max-width 200 --max-height 200 "}) {
        const ToolRun r =
            run(std::string("hide ") + size + "--output-dir '" + disk_.path() + "' big.bin");
        EXPECT_EQ(r.status, 1) << size;
        EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find(" written\n"), std::string::npos) << r.err;
        EXPECT_TRUE(names_in(disk_.path()).empty()) << size;
    }
}

// With --overwrite a set of pictures replaces the pictures of its names only
// once every one of them was written: a run that fills the disk leaves the
// earlier set as it was.
TEST_F(FullDisk, HideWithOverwriteThatCannotWriteEveryPictureKeepsTheEarlierPictures)
{
    write_file(at("big.bin"), random_bytes(400 * 1024, 3));
    const std::vector<std::string> earlier = {"part0.png", "part1.png", "part2.png", "part3.png"};
    for (const std::string& name : earlier)
        write_file(disk_.path() + "/" + name, "an earlier picture " + name);
    const ToolRun r =
        run("hide --overwrite --output part --max-width 200 --max-height 200 "
            "--output-dir '" +
            disk_.path() + "' big.bin");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
    EXPECT_EQ(names_in(disk_.path()), earlier);
    for (const std::string& name : earlier) {
        std::ifstream kept(disk_.path() + "/" + name, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}),
                  "an earlier picture " + name);
    }
}

TEST_F(FullDisk, ExtractionThatCannotCompleteKeepsTheFileThatWasThere)
{
    // Made elsewhere: one picture, and parts of 200 x 200 pixels.
    write_file(at("big.bin"), random_bytes(400 * 1024, 2));
    ASSERT_EQ(run("hide --output whole big.bin").status, 0);
    ASSERT_EQ(run("hide --output part --max-width 200 --max-height 200 big.bin").status, 0);
    std::string parts;
    for (int i = 0; i < 4; ++i)
        parts += " part" + std::to_string(i) + ".png";
    write_file(disk_.path() + "/big.bin", "the user's file");
    for (const std::string& pictures : {std::string(" whole.png"), parts}) {
        for (const char* overwrite : {"", "--overwrite "}) {
            const ToolRun r = run(std::string("extract --join ") + overwrite + "--output-dir '" +
                                  disk_.path() + "'" + pictures);
            EXPECT_EQ(r.status, 1) << pictures << overwrite;
            std::ifstream kept(disk_.path() + "/big.bin", std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the user's file");
            EXPECT_EQ(names_in(disk_.path()), std::vector<std::string>{"big.bin"});
        }
    }
    // Where no file was there, nothing is left either.
    fs::remove(disk_.path() + "/big.bin");
    const ToolRun r = run("extract --join --output-dir '" + disk_.path() + "'" + parts);
    EXPECT_EQ(r.status, 1);
    // Said as the disk filled, or before, when a part needed more room than was left.
    EXPECT_TRUE(r.err.find("disk/big.bin: cannot write: No space left on device") !=
                    std::string::npos ||
                r.err.find("disk/big.bin: needs ") != std::string::npos)
        << r.err;
    EXPECT_TRUE(names_in(disk_.path()).empty());
}

TEST_F(FullDisk, AStubLargerThanTheFreeSpaceIsRefusedBeforeAnythingIsWritten)
{
    write_file(at("sparse.bin"), "head" + std::string(1 << 20, '\0'));
    ASSERT_EQ(run("hide sparse.bin").status, 0);
    const ToolRun r = run("extract --join --output-dir '" + disk_.path() + "' sparse.bin.png");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("sparse.bin: files of long zero runs need 1048580 "
                         "bytes together, and 67108864 are kept free: the folder has "),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(names_in(disk_.path()).empty());
}

// Files made of a byte and a long run of zeros (the run stored as a stub,
// nothing in the picture): on a 256 MiB disk, nine of 30 MiB each do not
// fit together with the 64 MiB kept free, so none is written, where each
// alone would fit and the disk would fill file by file; three do fit.
class StubsDisk : public FullDisk {
protected:
    // z0.png ... as pictures of files "zK.bin": one byte, then 30 MiB of
    // zeros (sparse here, so cheap to make).
    std::string hide_stub_files(int count)
    {
        std::string pictures;
        for (int k = 0; k < count; ++k) {
            const std::string name = "z" + std::to_string(k) + ".bin";
            write_file(at(name), "x");
            fs::resize_file(at(name), 1 + (30u << 20));
            EXPECT_EQ(run("hide -q --max-width 4096 --max-height 4096 " + name).status, 0);
            pictures += " " + name + ".png";
        }
        return pictures;
    }
    SmallDisk large_{"size=256m"};
};

TEST_F(StubsDisk, FilesWhoseStubsDoNotFitTogetherAreNotWrittenAtAll)
{
    if (!large_.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs";
    const std::string pictures = hide_stub_files(9);
    const ToolRun r = run("extract -q --join -d '" + large_.path() + "'" + pictures);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("z0.bin: files of long zero runs need 283115529 "
                         "bytes together, and 67108864 are kept free"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(names_in(large_.path()).empty()) << names_in(large_.path()).size();
    const ToolRun fits = run("extract -q --join -d '" + large_.path() +
                             "' z0.bin.png "
                             "z1.bin.png z2.bin.png");
    EXPECT_EQ(fits.status, 0) << fits.err;
    EXPECT_EQ(names_in(large_.path()), (std::vector<std::string>{"z0.bin", "z1.bin", "z2.bin"}));
}

// A file of 220 MiB, mostly one run of zeros, comes as 75 pictures of
// about 3 MiB of stub each: it would fit the 256 MiB disk alone, but not
// with 64 MiB kept free, and it is refused before its first part is
// written.
TEST_F(StubsDisk, AFileOfManyPicturesWithStubsKeepsTheMarginFree)
{
    if (!large_.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs";
    {
        std::ofstream file(at("s.bin"), std::ios::binary);
        file << std::string(100, 'x');
        file.seekp(100 + (220 << 20));
        file << std::string(100, 'y');
    }
    ASSERT_EQ(run("hide -q s.bin").status, 0);
    std::string pictures;
    for (const std::string& name : names_in(dir_.path()))
        if (name.rfind("s.bin", 0) == 0 && name.size() > 9 &&
            name.substr(name.size() - 4) == ".png")
            pictures += " " + name;
    const ToolRun r = run("extract -q -d '" + large_.path() + "'" + pictures);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("s.bin: files of long zero runs need 230686920 bytes "
                         "together, and 67108864 are kept free"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(names_in(large_.path()).empty());
}

}  // namespace
