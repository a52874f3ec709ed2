// The page's engine writes its files into its own memory: what it names
// there, in which order, and what it refuses, must be what the engine does
// in a folder of a disk.
#include "engine/extract_rects.h"
#include "engine/file_entries.h"
#include "engine/files_in_memory.h"
#include "engine/ips_patch.h"
#include "engine/rect_scanner.h"
#include "tests/engine/rect_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <utility>

namespace {

using Bytes = std::vector<uint8_t>;
using Named = std::vector<std::pair<std::string, Bytes>>;

constexpr const char* folder_path = "/files";

// Lets a patch be written as its records plus an end marker. The left operand is taken by value
// and serves as the result, so neither original changes.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A rect of 40 x 6 pixels, room for the small files here.
RectSpec small_rect(const char* name, const Bytes& payload, uint16_t flags = 0, uint32_t params = 0)
{
    // 40 * 6 pixels of three bytes, less 80, leave 640 bytes, far more than the largest payload
    // here, which has 60.
    RectSpec spec = spec_of(name, payload, flags, params);
    spec.width = 40;
    spec.height = 6;
    return spec;
}

// Sets the rects in one row, 44 pixels apart, at x = 2, 46, 90 and so on, so list order is scan
// order. The picture ends with this function, and the callers rely on the list holding its own
// bytes.
FoundRectList rects_of(const std::vector<RectSpec>& specs)
{
    TestPicture picture(static_cast<uint32_t>(specs.size()) * 44, 8);
    picture.fill_noise(7);
    for (size_t i = 0; i < specs.size(); ++i)
        picture.place(specs[i], static_cast<uint32_t>(i) * 44 + 2, 1);
    FoundRectList rects;
    scan_rects(picture.data(), picture.width(), picture.height(), rects);
    return rects;
}

// Empties the store as it reads it: a second call gives only what was written in between. Several
// tests use this to look at one step at a time.
Named take_named()
{
    Named named;
    for (FileInMemory& file : take_files_in_memory())
        named.emplace_back(file.path, std::move(file.bytes));
    return named;
}

// The files and the room for them belong to the process and not to a fixture object, so they are
// reset on both sides of each test. Without the reset after it, a limit of 100 bytes would reach
// into whatever runs next.
class FilesInMemory : public ::testing::Test {
protected:
    void SetUp() override
    {
        take_files_in_memory();
        set_room_for_files(std::nullopt);
    }
    void TearDown() override { SetUp(); }

    const OutputFolder folder = folder_at(folder_path, true);
};

TEST_F(FilesInMemory, APictureGivesItsFilesInTheOrderWrittenAndALaterOneTakesTheSameName)
{
    FoundRectList rects =
        rects_of({small_rect("a.txt", bytes_of("one")), small_rect("b.txt", bytes_of("two")),
                  small_rect("a.txt", bytes_of("three"))});
    const ExtractionReport report = extract_found_rects(rects, nullptr, folder);
    // The count takes in each write, so it is 3 for two names. The later a.txt replaces the bytes
    // but keeps the first place in the order.
    EXPECT_EQ(report.count(), 3u);
    EXPECT_EQ(take_named(),
              (Named{{"/files/a.txt", bytes_of("three")}, {"/files/b.txt", bytes_of("two")}}));
    EXPECT_EQ(take_named(), Named{});  // taken out: nothing stays
}

TEST_F(FilesInMemory, AnIpsPatchRewritesItsTargetInMemory)
{
    FoundRectList rects = rects_of({small_rect("data.bin", bytes_of("abcdefgh"))});
    extract_found_rects(rects, nullptr, folder);
    // The record says offset 2, size 2 and the data "XY", so "cd" in "abcdefgh" is overwritten.
    // The parameters mark the "PATCH" signature as taken off, which is why the payload starts with
    // the record.
    RectSpec patch =
        small_rect("data.bin", Bytes{0, 0, 2, 0, 2, 'X', 'Y'} + Bytes{0x45, 0x4F, 0x46},
                   PATCH | KNOW_HEADER, 4u << 16);
    FoundRect rect = make_found_rect(patch);
    EXPECT_EQ(apply_ips_patch(&rect, "data.bin", folder), EngineResult::ok);
    EXPECT_EQ(take_named(), (Named{{"/files/data.bin", bytes_of("abXYefgh")}}));
}

TEST_F(FilesInMemory, AFileThatOutgrowsTheRoomIsNotWrittenAsOnAFullDisk)
{
    // After first.bin 40 of the 100 bytes are free, so the 60 of second.bin do not fit. third.bin
    // needs 30 and fits only if the refused file gives back whatever it had taken.
    set_room_for_files(100);
    FoundRectList rects =
        rects_of({small_rect("first.bin", Bytes(60, 'a')), small_rect("second.bin", Bytes(60, 'b')),
                  small_rect("third.bin", Bytes(30, 'c'))});
    const ExtractionReport report = extract_found_rects(rects, nullptr, folder);
    ASSERT_EQ(report.names_refused.size(), 1u);
    EXPECT_EQ(report.names_refused[0].path, "/files/second.bin");
    EXPECT_EQ(take_named(),
              (Named{{"/files/first.bin", Bytes(60, 'a')}, {"/files/third.bin", Bytes(30, 'c')}}));
}

TEST_F(FilesInMemory, ASplitFileOfASetIsNamedOnlyWhenWhole)
{
    ExtractionSet set(nullptr, folder);
    FoundRectList later = rects_of({small_rect("song.xm", bytes_of("two"), PARTED_FILE, 1),
                                    small_rect("a.txt", bytes_of("a"))});
    set.add_picture(later);
    // Taking the files out here must not take the waiting part of song.xm along, neither in the
    // list nor in the set; finish() still needs it.
    EXPECT_EQ(take_named(), (Named{{"/files/a.txt", bytes_of("a")}}));
    FoundRectList first = rects_of({small_rect("song.xm", bytes_of("one"), PARTED_FILE, 0)});
    set.add_picture(first);
    EXPECT_EQ(take_named(), Named{});  // a later picture could still bring a part
    EXPECT_EQ(set.finish().files_written, std::vector<std::string>{"song.xm"});
    EXPECT_EQ(take_named(), (Named{{"/files/song.xm", bytes_of("onetwo")}}));
}

TEST_F(FilesInMemory, EntriesAreCreatedAndRenamedAsInAFolder)
{
    FileHandle created = create_new_file("/files/new.txt");
    ASSERT_TRUE(created);
    std::fputs("made", created.get());
    // Closes the file before its name is tried again and renamed, so that "made" is flushed and
    // complete.
    created.reset();
    // Calls that succeed need not clear errno, so it is set to 0 first; otherwise a value left
    // from an earlier failure could pass the check.
    errno = 0;
    EXPECT_FALSE(create_new_file("/files/new.txt"));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_TRUE(rename_replacing("/files/new.txt", "/files/old.txt"));
    EXPECT_FALSE(entry_exists("/files/new.txt"));
    errno = 0;
    // A failed rename must also leave its destination alone: old.txt still holds "made" at the
    // end.
    EXPECT_FALSE(rename_replacing("/files/gone.txt", "/files/old.txt"));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(open_existing_regular_file("/files/gone.txt"));
    EXPECT_EQ(take_named(), (Named{{"/files/old.txt", bytes_of("made")}}));
}

}  // namespace
