/*
 * Checks the readers that load a file into a byte vector, by path, from an open file and up to a
 * byte limit. Most tests write known bytes to a temporary folder, read them back and compare both
 * the result and the buffer. Buffers often start with stale bytes, so a reader that appends, or
 * leaves old data after a refusal, fails the comparison. Sizes cluster around multiples of one
 * chunk, where a loop of fixed-size reads tends to go wrong.
 */
#include "shared/whole_file.h"

#include "shared/file_handle.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_directory.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace {

constexpr size_t chunk = 1 << 20;  // what the reader asks for at a time

// Bytes that differ from one position to the next across chunk edges.
std::vector<uint8_t> pattern(size_t size)
{
    std::vector<uint8_t> bytes(size);
    // The i / 251 term keeps chunks from looking alike: 7 * chunk is a multiple of 256, so i * 7
    // alone would repeat in every chunk. With it, bytes one chunk apart differ by 81 or 82 modulo
    // 256.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
    return bytes;
}

std::string path_in(const TempDirectory& folder, const char* name)
{
    return (folder.path() / name).string();
}

}  // namespace

TEST(WholeFile, ReadsEverySizeAroundTheChunkEdgesByPathAndFromAnOpenFileWhereItStands)
{
    TempDirectory folder;
    for (size_t size : {size_t{0}, size_t{1}, chunk - 1, chunk, chunk + 1, 3 * chunk + 5}) {
        SCOPED_TRACE(size);
        const std::string path = path_in(folder, "payload.bin");
        const std::vector<uint8_t> bytes = pattern(size);
        ASSERT_TRUE(write_file(path, bytes));

        std::vector<uint8_t> by_path{9, 9};
        EXPECT_TRUE(read_whole_file(path.c_str(), by_path));
        EXPECT_EQ(by_path, bytes);

        FileHandle file(std::fopen(path.c_str(), "rb"));
        ASSERT_TRUE(file);
        // For 3 * chunk + 5 bytes this skips chunk + 1, leaving 2 * chunk + 4 to read from an
        // unaligned start.
        const size_t skipped = size / 3;
        std::fseek(file.get(), static_cast<long>(skipped), SEEK_SET);
        std::vector<uint8_t> from_file{9, 9};
        EXPECT_TRUE(read_whole_file(file.get(), from_file));
        EXPECT_EQ(from_file, std::vector<uint8_t>(bytes.begin() + skipped, bytes.end()));
    }
}

// The tool reserves a picture file's size plus one chunk so that a large
// picture takes one block of its size, not a doubled one beside its pixels.
TEST(WholeFile, ReadsIntoTheBlockReservedForTheSizePlusOneChunkWithoutGrowingIt)
{
    TempDirectory folder;
    for (size_t size : {size_t{0}, size_t{1}, chunk - 1, chunk, chunk + 1, 3 * chunk}) {
        SCOPED_TRACE(size);
        const std::string path = path_in(folder, "picture.bin");
        const std::vector<uint8_t> bytes = pattern(size);
        ASSERT_TRUE(write_file(path, bytes));
        FileHandle file(std::fopen(path.c_str(), "rb"));
        ASSERT_TRUE(file);
        std::vector<uint8_t> data;
        data.reserve(size + whole_file_chunk);
        // Reserving leaves the vector empty but fixes its block, so an unchanged address after the
        // read proves nothing was reallocated.
        const uint8_t* block = data.data();
        EXPECT_EQ(read_file_at_most(file.get(), 4 * chunk, data), FileRead::complete);
        EXPECT_EQ(data, bytes);
        EXPECT_EQ(data.data(), block);
    }
}

TEST(WholeFile, RefusesAMissingFileNoPathAndAFolderWithNothingLeftInTheBuffer)
{
    TempDirectory folder;
    const std::string missing = path_in(folder, "missing.bin");
    const std::string folder_path = folder.path().string();
    // On Linux fopen can open a folder for reading and only the read fails, so checking the open
    // alone is not enough.
    for (const char* path :
         {missing.c_str(), static_cast<const char*>(nullptr), folder_path.c_str()}) {
        SCOPED_TRACE(path ? path : "nullptr");
        std::vector<uint8_t> data{1, 2, 3};
        EXPECT_FALSE(read_whole_file(path, data));
        EXPECT_TRUE(data.empty());
    }
}

#if !defined(_WIN32)
TEST(WholeFile, ReadsAPipeByPathToItsEnd)
{
    TempDirectory folder;
    const std::string path = path_in(folder, "pipe");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    const std::vector<uint8_t> bytes = pattern(2 * chunk + 3);
    // Opening a pipe for writing blocks until a reader opens it, so the writer needs its own
    // thread.
    std::thread writer([&] { write_file(path, bytes); });
    std::vector<uint8_t> data;
    EXPECT_TRUE(read_whole_file(path.c_str(), data));
    writer.join();
    EXPECT_EQ(data, bytes);
}
#endif

TEST(WholeFile, StopsOnceMoreThanTheLimitHasArrivedAndTakesExactlyTheLimit)
{
    TempDirectory folder;
    const std::string path = path_in(folder, "payload.bin");
    const std::vector<uint8_t> bytes = pattern(chunk + 10);
    ASSERT_TRUE(write_file(path, bytes));
    // The file holds chunk + 10 bytes: a limit equal to that passes, one byte less is refused.
    struct Case {
        uint64_t most;
        FileRead outcome;
    } cases[] = {{chunk + 10, FileRead::complete},
                 {chunk + 9, FileRead::too_large},
                 {10, FileRead::too_large},
                 {0, FileRead::too_large}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.most);
        FileHandle file(std::fopen(path.c_str(), "rb"));
        ASSERT_TRUE(file);
        std::vector<uint8_t> data{9};
        EXPECT_EQ(read_file_at_most(file.get(), c.most, data), c.outcome);
        // A refused read must leave nothing, not the part that fitted.
        EXPECT_EQ(data, c.outcome == FileRead::complete ? bytes : std::vector<uint8_t>{});
    }
}
