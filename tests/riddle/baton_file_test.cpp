/*
 * Checks reading, writing, appending and freeing of baton files against layouts that PlainBaton
 * builds independently. Reader tests encipher such a layout and pass it through read_bytes; writer
 * tests fill a BatonFile and compare what written() returns with the enciphered layout. The
 * position in the key stream is shared state, so the test that uses the stream directly seeds it
 * again before each pass. A file that was read or appended to must go through baton_file_free once
 * its contents have been checked.
 */
#include "riddle/baton_file.h"

#include "tests/riddle/baton_bytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

const BatonTime award_time = {2012, 12, 5, 21, 23, 59, 58, 999};
// The milliseconds lie outside 0 to 999 on purpose: the field has to travel as a plain 16-bit
// number. Its bytes differ, 0x34 then 0x12, so a swapped byte order would show.
const BatonTime other_time = {2013, 1, 2, 3, 4, 5, 6, 0x1234};

// A file with two records, the second of another riddle, with accented
// Windows-1252 bytes and a byte that wraps when enciphered.
PlainBaton two_records()
{
    PlainBaton p;
    p.head("Alice")
        .record("KR404 Gravulon", "Quel est le nom original de cette musique ?", "Rotwang",
                "Brave DUCKS", award_time)
        .record("Autre \xE9nigme", "Q\xFF?", "", "r\xE9ponse", other_time)
        .u8(0);
    return p;
}

// The status together with the file it belongs to. The caller frees `file`; after a refused read
// there is nothing in it to release.
struct ReadResult {
    int result;
    BatonFile file;
};

ReadResult read_bytes(const Bytes& bytes)
{
    // The stream closes on return, but the texts and records in the result live on until
    // baton_file_free.
    FileHandle f = stream_of(bytes);
    ReadResult r{};
    std::memset(&r.file, 0xAB, sizeof r.file);  // the reader must not rely on what was there
    r.result = baton_file_read(f.get(), &r.file);
    return r;
}

// The state expected both after baton_file_free and after a refused read: null pointers and a
// count of zero, so that a further free has nothing to release.
void expect_owns_nothing(const BatonFile& file)
{
    EXPECT_EQ(file.nickname, nullptr);
    EXPECT_EQ(file.records, nullptr);
    EXPECT_EQ(file.count, 0u);
}

// Compares the raw bytes, so a difference in any field fails, though the message does not say
// which.
void expect_time(const BatonTime& a, const BatonTime& b)
{
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
}

TEST(BatonFileWrite, LaysOutEveryFieldWithOneStreamAfterThePlainMagic)
{
    // Appending starts from a zeroed file: no records and a count of 0.
    BatonFile file{};
    std::memcpy(file.magic, baton_magic, 5);
    file.year = 2012;
    file.nickname = const_cast<char*>("Alice");
    ASSERT_TRUE(baton_file_append(&file, "KR404 Gravulon",
                                  "Quel est le nom original de cette musique ?", "Rotwang",
                                  "Brave DUCKS", award_time));
    ASSERT_TRUE(
        baton_file_append(&file, "Autre \xE9nigme", "Q\xFF?", "", "r\xE9ponse", other_time));

    const Bytes out = written(file);
    EXPECT_EQ(out, two_records().enciphered());
    // The magic is checked by itself as well, because it must stay readable: the cipher starts at
    // offset 5.
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 5), Bytes(baton_magic, baton_magic + 5));

    file.nickname = nullptr;  // not ours to free
    baton_file_free(&file);
    expect_owns_nothing(file);
}

// The year is the first thing enciphered, so it meets the first two bytes of the home key. 2012 is
// 0x07DC and is stored low byte first: 0xDC takes key byte 0 and 0x07 takes key byte 1. Each key
// byte is subtracted modulo 256; a key byte of 0xE0, for example, would turn 0xDC into 0xFC.
TEST(BatonFileWrite, YearIsEncipheredFromStreamPositionZero)
{
    BatonFile file{};
    std::memcpy(file.magic, baton_magic, 5);
    // The nickname stays null, and the writer has to store it as an empty text: a length of 0 and
    // no bytes.
    file.year = 2012;
    const Bytes out = written(file);
    // 5 magic + 2 year + 4 length + 0 nickname + end marker
    ASSERT_EQ(out.size(), 12u);
    const uint8_t k0 = static_cast<uint8_t>(home_key()[0]);
    const uint8_t k1 = static_cast<uint8_t>(home_key()[1]);
    EXPECT_EQ(out[5], static_cast<uint8_t>(0xDC - k0));
    EXPECT_EQ(out[6], static_cast<uint8_t>(0x07 - k1));
}

TEST(BatonFileRead, ReadsEveryFieldOfAWellFormedFile)
{
    ReadResult r = read_bytes(two_records().enciphered());
    // Stops the test here on failure, since the checks below follow pointers that a refused read
    // leaves null.
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.file.year, 2012);
    EXPECT_STREQ(r.file.nickname, "Alice");
    ASSERT_EQ(r.file.count, 2u);
    const BatonRecord& a = r.file.records[0];
    EXPECT_STREQ(a.product, "KR404 Gravulon");
    EXPECT_STREQ(a.question, "Quel est le nom original de cette musique ?");
    EXPECT_STREQ(a.author, "Rotwang");
    EXPECT_STREQ(a.answer, "Brave DUCKS");
    expect_time(a.when, award_time);
    const BatonRecord& b = r.file.records[1];
    EXPECT_STREQ(b.product, "Autre \xE9nigme");
    EXPECT_STREQ(b.question, "Q\xFF?");
    EXPECT_STREQ(b.author, "");
    EXPECT_STREQ(b.answer, "r\xE9ponse");
    expect_time(b.when, other_time);
    baton_file_free(&r.file);
    expect_owns_nothing(r.file);
}

// One layout to send through reader and writer; `name` appears in the failure message.
struct RoundTripCase {
    const char* name;
    PlainBaton file;
};

TEST(BatonFileRoundTrip, ReadThenWriteGivesTheSameBytes)
{
    // The long nickname has 70000 bytes, 0x11170, so its length does not fit in 16 bits and the
    // upper half of the length field matters. Its bytes, 0x80, are negative where char is signed.
    // The empty texts give the shortest possible record: 1 marker, four lengths of 4 and 16 bytes
    // of time, 33 in all.
    const RoundTripCase cases[] = {
        {"two records", two_records()},
        {"no record", PlainBaton().head("Bob").u8(0)},
        {"empty nickname", PlainBaton().head("").u8(0)},
        {"empty texts", PlainBaton().head("x").record("", "", "", "", BatonTime{}).u8(0)},
        {"long nickname", PlainBaton().head(std::string(70000, '\x80')).u8(0)},
    };
    for (const RoundTripCase& c : cases) {
        const Bytes original = c.file.enciphered();
        ReadResult r = read_bytes(original);
        ASSERT_EQ(r.result, 0) << c.name;
        EXPECT_EQ(written(r.file), original) << c.name;
        baton_file_free(&r.file);
    }
}

// Markers 2 and 0xFF start a record just as 1 does, but their value is not kept: both are written
// back as 1. What follows the end marker is ignored by the reader and so is absent from the
// written file.
TEST(BatonFileRoundTrip, NormalisesMarkersAndDropsTrailingBytesOnly)
{
    PlainBaton marked;
    marked.head("Alice")
        .record("p", "q", "a", "r", award_time, 2)
        .record("p2", "q2", "a2", "r2", other_time, 0xFF)
        .u8(0)
        .raw("trailing junk");
    PlainBaton normal;
    normal.head("Alice")
        .record("p", "q", "a", "r", award_time)
        .record("p2", "q2", "a2", "r2", other_time)
        .u8(0);

    ReadResult r = read_bytes(marked.enciphered());
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.file.count, 2u);
    EXPECT_EQ(written(r.file), normal.enciphered());
    baton_file_free(&r.file);
}

// The codes as the table fixes them: 0 for a file that was read, -4 for a missing, short or
// different magic, -1 for the years 2013 and 2019, and -3 for 2011, 2020 and 0. The neighbours
// 2012/2013 and 2019/2020 pin down the borders of the range that gives -1.
TEST(BatonFileRead, ResultCodesForMagicAndYear)
{
    struct Case {
        const char* name;
        Bytes bytes;
        int result;
    };
    const Case cases[] = {
        {"empty file", Bytes{}, -4},
        {"four bytes", Bytes{'K', 'R', '4', '0'}, -4},
        {"other magic", PlainBaton().raw("KR405").u16(2012).text("x").u8(0).enciphered(), -4},
        {"lower-case magic", PlainBaton().raw("kr404").u16(2012).text("x").u8(0).enciphered(), -4},
        {"2013", PlainBaton().head("x", 2013).u8(0).enciphered(), -1},
        {"2019", PlainBaton().head("x", 2019).u8(0).enciphered(), -1},
        {"2011", PlainBaton().head("x", 2011).u8(0).enciphered(), -3},
        {"2020", PlainBaton().head("x", 2020).u8(0).enciphered(), -3},
        {"year 0", PlainBaton().head("x", 0).u8(0).enciphered(), -3},
        {"2012", PlainBaton().head("x", 2012).u8(0).enciphered(), 0},
    };
    for (const Case& c : cases) {
        ReadResult r = read_bytes(c.bytes);
        EXPECT_EQ(r.result, c.result) << c.name;
        // A refusal for the year comes after the header was read, so magic and year are still
        // filled in for the caller, while nickname and records are not.
        if (c.result == -1 || c.result == -3) {
            EXPECT_EQ(std::memcmp(r.file.magic, baton_magic, 5), 0) << c.name;
            EXPECT_NE(r.file.year, 2012) << c.name;
        }
        if (c.result != 0)
            expect_owns_nothing(r.file);
        // Done for refused files too: their pointers are null, so the call must be harmless.
        baton_file_free(&r.file);
    }
}

TEST(BatonFileRead, EveryCutIsRefusedExceptRightAfterTheNicknameOrARecord)
{
    const PlainBaton p = two_records();
    const Bytes full = p.enciphered();
    // Where the record list may end without its end marker: after the
    // nickname, after the first record, after the second record.
    const size_t after_nickname = 5 + 2 + 4 + 5;
    // Marker, then the four texts of two_records() with their 4-byte lengths, then 16 bytes of
    // time: 1 + 18 + 47 + 11 + 15 + 16 = 108. Changing a text of the first record there means
    // changing its length here.
    const size_t record_one = 1 + (4 + 14) + (4 + 43) + (4 + 7) + (4 + 11) + 16;
    // Offsets 16, 124 and 179 of a 180-byte file; the last one lacks nothing but the end marker.
    const size_t clean[] = {after_nickname, after_nickname + record_one, full.size() - 1};
    const uint32_t clean_count[] = {0, 1, 2};

    // Starts with an empty file and ends one byte short of the whole, so a cut falls inside every
    // field once.
    for (size_t cut = 0; cut < full.size(); ++cut) {
        ReadResult r = read_bytes(Bytes(full.begin(), full.begin() + cut));
        int expected = -4;
        uint32_t count = 0;
        for (int i = 0; i < 3; ++i)
            if (cut == clean[i]) {
                expected = 0;
                count = clean_count[i];
            }
        ASSERT_EQ(r.result, expected) << "cut at " << cut;
        EXPECT_EQ(r.file.count, count) << "cut at " << cut;
        if (expected != 0)
            expect_owns_nothing(r.file);
        baton_file_free(&r.file);
    }
}

// Each length promises more than the file holds. 0xFFFFFFFF would wrap to 0 if one were added for
// a NUL, and 0x80000000 is negative as a signed 32-bit number. The closest case asks for 7 bytes
// where 6 are left: "Alice" and the end marker. The last case offers 4 of the 16 bytes of a time.
TEST(BatonFileRead, LyingLengthsAreRefused)
{
    struct Case {
        const char* name;
        PlainBaton file;
    };
    const std::string nick = "Alice";
    const Case cases[] = {
        {"nickname 4 GiB", PlainBaton().raw("KR404").u16(2012).u32(0xFFFFFFFF).raw(nick).u8(0)},
        {"nickname 2 GiB", PlainBaton().raw("KR404").u16(2012).u32(0x80000000).raw(nick).u8(0)},
        {"nickname one past the end", PlainBaton().raw("KR404").u16(2012).u32(7).raw(nick).u8(0)},
        {"product past the end",
         PlainBaton().head(nick).u8(1).u32(0x7FFFFFF0).raw("KR404 Gravulon")},
        {"answer past the end",
         PlainBaton().head(nick).u8(1).text("p").text("q").text("a").u32(1u << 30).raw("r")},
        {"time cut short",
         PlainBaton().head(nick).u8(1).text("p").text("q").text("a").text("r").u32(0)},
    };
    for (const Case& c : cases) {
        ReadResult r = read_bytes(c.file.enciphered());
        EXPECT_EQ(r.result, -4) << c.name;
        expect_owns_nothing(r.file);
    }
}

TEST(BatonFileRead, TextWithANulByteIsRefused)
{
    // Texts end at their NUL when written: such a file could not be written back.
    const std::string with_nul("Al\0ce", 5);
    EXPECT_EQ(read_bytes(PlainBaton().head(with_nul).u8(0).enciphered()).result, -4);
    // Here the nickname and the product have already been read when the question is refused, so
    // they must be released again.
    ReadResult r = read_bytes(
        PlainBaton().head("Alice").record("p", with_nul, "a", "r", award_time).u8(0).enciphered());
    EXPECT_EQ(r.result, -4);
    expect_owns_nothing(r.file);
}

#ifndef _WIN32
// A pipe cannot tell its size: the reader then takes a lying length in
// chunks and still stops at the end of what arrives.
TEST(BatonFileRead, PipeWithALyingLengthIsRefusedAndAGoodOneRead)
{
    const Bytes cases[] = {
        PlainBaton().raw("KR404").u16(2012).u32(0xFFFFFFFF).raw("Alice").u8(0).enciphered(),
        two_records().enciphered(),
    };
    const int results[] = {-4, 0};
    for (int i = 0; i < 2; ++i) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // Both files are far smaller than a pipe's buffer, so the whole file can be written before
        // anyone reads.
        ASSERT_EQ(write(fds[1], cases[i].data(), cases[i].size()),
                  static_cast<ssize_t>(cases[i].size()));
        // Without this the reader would wait for more bytes instead of meeting the end of the
        // file.
        close(fds[1]);
        // The stream takes over the descriptor, and FileHandle closes both.
        FileHandle f(fdopen(fds[0], "rb"));
        // Deliberately not initialised: the reader must set the pointers even when it refuses,
        // because baton_file_free below uses them.
        BatonFile file;
        EXPECT_EQ(baton_file_read(f.get(), &file), results[i]);
        if (results[i] == 0) {
            EXPECT_EQ(file.count, 2u);
        }
        baton_file_free(&file);
    }
}
#endif

TEST(BatonText, ReadAndWriteCarryTheStreamPositionOver)
{
    // Two texts one after the other: the second starts where the first ended.
    FileHandle f(std::tmpfile());
    key_stream_seed("k3y");
    baton_text_write(f.get(), "first");
    baton_text_write(f.get(), "");
    baton_text_write(f.get(), "third");
    std::fflush(f.get());
    Bytes expected = PlainBaton().text("first").text("").text("third").plain();
    // The writes moved the stream on, so it goes back to the start. The 22 expected bytes are then
    // enciphered in one run, which matches only if no write restarted the stream.
    key_stream_seed("k3y");
    encipher_bytes(expected.data(), static_cast<uint32_t>(expected.size()));
    EXPECT_EQ(contents_of(f.get()), expected);

    std::rewind(f.get());
    key_stream_seed("k3y");
    const char* want[] = {"first", "", "third"};
    for (const char* w : want) {
        char* t = baton_text_read(f.get());
        ASSERT_NE(t, nullptr);
        EXPECT_STREQ(t, w);
        // Each text comes from the C heap and belongs to the caller, the empty one included.
        std::free(t);
    }
}

TEST(BatonFileAppend, StoresCopiesAndKeepsOrder)
{
    char answer[] = "Brave Duck";
    BatonFile file{};
    ASSERT_TRUE(baton_file_append(&file, "one", "q", "a", answer, award_time));
    // Changes the caller's buffer after the first append: record 0 must keep "Brave Duck", while
    // record 1, appended next, gets "Xrave Duck".
    answer[0] = 'X';
    ASSERT_TRUE(baton_file_append(&file, "two", "q", "a", answer, other_time));
    ASSERT_EQ(file.count, 2u);
    EXPECT_STREQ(file.records[0].answer, "Brave Duck");
    EXPECT_STREQ(file.records[1].answer, "Xrave Duck");
    EXPECT_STREQ(file.records[1].product, "two");
    EXPECT_NE(file.records[1].answer, answer);
    expect_time(file.records[1].when, other_time);
    baton_file_free(&file);
    expect_owns_nothing(file);
    baton_file_free(&file);  // a second free finds nothing to release
}

TEST(BatonRecord, MakeCopiesAndFreeClears)
{
    const char product[] = "KR404 Gravulon";
    BatonRecord r = baton_record_make(product, "q", "a", "r", award_time);
    ASSERT_NE(r.product, nullptr);
    EXPECT_NE(r.product, product);
    EXPECT_STREQ(r.product, product);
    // Freeing also clears the pointers, so the record no longer refers to released memory.
    baton_record_free(&r);
    EXPECT_EQ(r.product, nullptr);
    EXPECT_EQ(r.answer, nullptr);
}

}  // namespace
