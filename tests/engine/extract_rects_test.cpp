/*
 * Draws noise pictures with rects placed in them, runs the extraction over them and compares the
 * returned count, the log and the files left in a temporary folder. Small builders shape each
 * rect's flags, parameters and payload, and the fixture supplies the folder, the captured log and
 * a run over a grid of rects. The first tests cover the report of one pass and the gathering of
 * parts over several pictures; the later ones fix the exact log lines, single rects through a
 * table of cases and split files one by one. The key stream is shared state, so the helpers seed
 * it anew before they encipher or decipher.
 */
#include "engine/extract_rects.h"

#include "engine/key_stream.h"
#include "engine/rect_scanner.h"
#include "tests/engine/log_capture.h"
#include "tests/engine/rect_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_directory.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

namespace {

using Bytes = std::vector<uint8_t>;

// The lines of the processing pass: the scan's lines are the "Found magic"
// lines and the detail lines that begin with a blank.
std::string pass2_lines(const std::string& log)
{
    // rfind with position 0 matches only a prefix, so a line that merely contains a blank or
    // "Found magic at " further on is kept. An empty line is kept too, and a last line without its
    // line end gets one.
    std::istringstream in(log);
    std::string line, out;
    while (std::getline(in, line))
        if (line.rfind("Found magic at ", 0) != 0 && line.rfind(" ", 0) != 0)
            out += line + "\n";
    return out;
}

// The part number travels in the parameters of the rect, so part 1 of "notes.txt" is a rect named
// "notes.txt" with parameter 1 and PARTED_FILE set. The cast is needed because the OR of two
// uint16_t values is an int.
RectSpec part_of(const char* name, const Bytes& payload, uint16_t part, uint16_t flags = 0)
{
    return spec_of(name, payload, static_cast<uint16_t>(PARTED_FILE | flags), part);
}

// Works on its own copy of the spec and changes only the payload. The flags stay as they are, so
// the caller has to set CRYPTED or KR404_CRYPTED itself if the extraction is to decipher the rect.
RectSpec enciphered(RectSpec spec, const char* key)
{
    // Seeding comes first because encipher_bytes takes no key: it goes on from wherever the key
    // stream stands.
    key_stream_seed(key);
    encipher_bytes(spec.payload.data(), static_cast<uint32_t>(spec.payload.size()));
    return spec;
}

// Gives the bytes that a wrong password must yield: the table of cases enciphers "hush" with
// "right" and runs the result through here with "wrong", so the expected garbage is computed and
// not written out.
Bytes deciphered(Bytes bytes, const char* key)
{
    key_stream_seed(key);
    decipher_bytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return bytes;
}

// Lays the rects in a 4 x 4 grid of 32 x 4 pixel cells, in scan order.
class Extraction : public ::testing::Test {
protected:
    // Returns what extract_rects returns, the number of files written. Rect i goes to column i % 4
    // and row i / 4: rect 5 lies at x = 1 * 40 + 3 = 43 and y = 1 * 6 + 1 = 7. The picture has
    // room for 16 rects, and list order is scan order because the scan goes row by row.
    int run(const std::vector<RectSpec>& rects, const char* password = nullptr)
    {
        TestPicture picture(4 * 40, 4 * 6);
        picture.fill_noise(7);
        for (size_t i = 0; i < rects.size(); ++i)
            picture.place(rects[i], static_cast<uint32_t>(i % 4) * 40 + 3,
                          static_cast<uint32_t>(i / 4) * 6 + 1);
        // Cleared on each run so that a test with several runs compares the lines of the latest
        // one only. The folder is not emptied, so files of an earlier run are still there.
        log.clear();
        return extract_rects(picture.data(), picture.width(), picture.height(), password, folder);
    }
    std::string pass2() const { return pass2_lines(log.text()); }
    std::string at(const std::string& name) const { return directory.file(name); }

    // Members are initialised in the order they are declared: folder_path reads directory, and
    // folder reads folder_path. Moving one above the member it reads would use an object not yet
    // built. In the other direction, the directory is destroyed after the members that refer to
    // it.
    TempDirectory directory;
    const std::string folder_path = directory.path().string();
    OutputFolder folder = folder_at(folder_path.c_str(), true);
    LogCapture log;
};

TEST_F(Extraction, APictureWithoutRectsGivesNothing)
{
    // The whole log is compared here, not the filtered one, so the scan may not write a line
    // either when it finds nothing.
    EXPECT_EQ(run({}), 0);
    EXPECT_EQ(log.text(), "");
    EXPECT_TRUE(directory.entries().empty());
}

TEST_F(Extraction, TheSecondPassAloneDoesWhatExtractRectsDoesAfterItsOwnScan)
{
    // In scan order the rects are part 1, the whole file and part 0, so the pass has to look back
    // for part 1 once it meets part 0. Three rects make two files, hence the count of 2 against
    // the 3 found by the scan.
    TestPicture picture(4 * 40, 4 * 6);
    picture.fill_noise(3);
    picture.place(part_of("notes.txt", bytes_of("second\n"), 1), 3, 1);
    picture.place(spec_of("x.bin", bytes_of("whole")), 43, 1);
    picture.place(part_of("notes.txt", bytes_of("first\n"), 0), 83, 7);
    ASSERT_EQ(extract_rects(picture.data(), picture.width(), picture.height(), nullptr, folder), 2);
    const std::string whole_run = log.text();
    const Bytes notes = read_file_or_empty(at("notes.txt"));
    // Both files go before the second run; left in place, they would satisfy the checks below even
    // if that run wrote nothing.
    std::remove(at("notes.txt").c_str());
    std::remove(at("x.bin").c_str());

    // The log restarts before the scan and not after it, because whole_run holds the lines of both
    // the scan and the pass.
    log.clear();
    FoundRectList rects;
    ASSERT_EQ(scan_rects(picture.data(), picture.width(), picture.height(), rects), 3u);
    EXPECT_EQ(extract_found_rects(rects, nullptr, folder).count(), 2u);
    EXPECT_EQ(log.text(), whole_run);
    EXPECT_EQ(read_file_or_empty(at("notes.txt")), notes);
    EXPECT_EQ(read_file(at("x.bin")), bytes_of("whole"));
}

// The report says what the pass decided, so that no caller works it out
// again: the files written in order, each parted file with a gap (the parts
// before it written, or nothing without part 0), and each file the folder
// kept, told to the caller's own `tell` as well.
TEST_F(Extraction, ReportsTheFilesWrittenThePartsMissingAndTheFilesKept)
{
    // The scan meets kept.txt, part 0 of notes.txt, part 1 of lone.txt, part 2 of notes.txt and
    // x.bin. That gives one file refused, one cut off at a gap, one that cannot start and one
    // plain success.
    TestPicture picture(4 * 40, 2 * 6);
    picture.fill_noise(5);
    picture.place(spec_of("kept.txt", bytes_of("new")), 3, 1);
    picture.place(part_of("notes.txt", bytes_of("first\n"), 0), 43, 1);
    picture.place(part_of("lone.txt", bytes_of("later"), 1), 83, 1);
    picture.place(part_of("notes.txt", bytes_of("third\n"), 2), 123, 1);
    picture.place(spec_of("x.bin", bytes_of("whole")), 3, 7);
    write_file(at("kept.txt"), bytes_of("mine"));
    std::vector<std::string> told;
    OutputFolder keeping = folder_at(folder_path.c_str(), false);
    // The lambda captures nothing; the vector reaches it through the untyped context pointer set
    // below. The cast must therefore name exactly the type of `told`, and `told` must outlive the
    // pass.
    keeping.tell = [](void* context, const WriteProblemReport& r) {
        static_cast<std::vector<std::string>*>(context)->push_back(r.path);
    };
    keeping.context = &told;
    FoundRectList rects;
    ASSERT_EQ(scan_rects(picture.data(), picture.width(), picture.height(), rects), 5u);

    const ExtractionReport report = extract_found_rects(rects, nullptr, keeping);
    // notes.txt counts as written although it has a gap, so a caller that needs whole files must
    // look at parts_missing as well.
    EXPECT_EQ(report.files_written, (std::vector<std::string>{"notes.txt", "x.bin"}));
    ASSERT_EQ(report.parts_missing.size(), 2u);
    EXPECT_EQ(report.parts_missing[0].name, "notes.txt");
    // Only part 1 is missing: part 2 was found, but the file stops before the gap and "third\n" is
    // not appended.
    EXPECT_EQ(report.parts_missing[0].parts, std::vector<uint32_t>{1});
    EXPECT_TRUE(report.parts_missing[0].written_incomplete);
    EXPECT_EQ(report.parts_missing[1].name, "lone.txt");
    EXPECT_EQ(report.parts_missing[1].parts, std::vector<uint32_t>{0});
    EXPECT_FALSE(report.parts_missing[1].written_incomplete);
    ASSERT_EQ(report.names_refused.size(), 1u);
    EXPECT_EQ(report.names_refused[0].problem, WriteProblem::exists);
    EXPECT_EQ(report.names_refused[0].path, folder_path + "/kept.txt");
    EXPECT_EQ(told, std::vector<std::string>{folder_path + "/kept.txt"});
    EXPECT_FALSE(report.all_written());
    EXPECT_EQ(read_file(at("kept.txt")), bytes_of("mine"));
    EXPECT_EQ(read_file(at("notes.txt")), bytes_of("first\n"));
}

// A set gathers the parts of a file across its pictures, in any order, and
// writes it only when the set ends with no part missing (without check
// blocks: parts 0 to the highest found).
TEST_F(Extraction, ASetWritesASplitFileFromPartsInAnyPictureOrOnlyWhenWhole)
{
    // The picture holds two cells of 40 x 6 pixels side by side, so a list may have at most two
    // specs, at x = 3 and x = 43.
    const auto picture_of = [](const std::vector<RectSpec>& specs) {
        TestPicture picture(2 * 40, 6);
        picture.fill_noise(11);
        for (size_t i = 0; i < specs.size(); ++i)
            picture.place(specs[i], static_cast<uint32_t>(i) * 40 + 3, 1);
        return picture;
    };
    // song.xm arrives backwards, one part in each picture: part 2, then 1, then 0. gap.bin has
    // parts 0 and 2; the highest part found is 2, so part 1 is known to be missing.
    const std::vector<TestPicture> pictures = {
        picture_of({part_of("song.xm", bytes_of("three"), 2), spec_of("a.txt", bytes_of("a"))}),
        picture_of({part_of("gap.bin", bytes_of("g0"), 0), part_of("song.xm", bytes_of("two"), 1)}),
        picture_of({part_of("song.xm", bytes_of("one"), 0), part_of("gap.bin", bytes_of("g2"), 2)}),
    };
    ExtractionSet set(nullptr, folder);
    std::vector<uint32_t> whole;
    for (const TestPicture& picture : pictures) {
        FoundRectList rects;
        scan_rects(picture.data(), picture.width(), picture.height(), rects);
        whole.push_back(set.add_picture(rects).count());
    }
    // Only a.txt is counted while pictures are added. The third picture completes song.xm, yet its
    // count is 0, because a split file waits for finish().
    EXPECT_EQ(whole, (std::vector<uint32_t>{1, 0, 0}));
    EXPECT_FALSE(std::filesystem::exists(at("song.xm")));  // not before the set ends
    const ExtractionReport end = set.finish();
    EXPECT_EQ(end.files_written, std::vector<std::string>{"song.xm"});
    // One list for each written file, indexed by part: part 0 came from picture 2, part 1 from
    // picture 1 and part 2 from picture 0. Pictures are numbered from 0 in the order they were
    // added.
    EXPECT_EQ(end.pictures_of_files, (std::vector<std::vector<uint32_t>>{{2, 1, 0}}));
    EXPECT_EQ(read_file(at("song.xm")), bytes_of("onetwothree"));
    ASSERT_EQ(end.parts_missing.size(), 1u);
    EXPECT_EQ(end.parts_missing[0].name, "gap.bin");
    EXPECT_EQ(end.parts_missing[0].parts, std::vector<uint32_t>{1});
    // A set leaves a file with a gap unwritten, whereas extract_found_rects on a single picture
    // writes the parts before the gap.
    EXPECT_FALSE(std::filesystem::exists(at("gap.bin")));
    EXPECT_EQ(directory.entries(), (std::vector<std::string>{"a.txt", "song.xm"}));
}

// Parts that come early wait in memory up to the set's budget (16 MiB),
// then in a temporary file: three parts of 9.7 MiB each, given last first,
// come back whole either way.
TEST_F(Extraction, ASetsEarlyPartsPastItsMemoryComeBackWholeFromDisk)
{
    // A square of 1800 pixels at three bytes each, less 80 bytes, holds a payload of 9,719,920
    // bytes. Part 2 alone fits in the budget of 16,777,216 bytes; part 1 brings the sum to
    // 19,439,840 and passes it, so both ways of waiting are used.
    constexpr uint32_t side = 1800;
    std::vector<Bytes> payloads;
    std::vector<TestPicture> pictures;
    for (uint16_t part = 0; part < 3; ++part) {
        Bytes payload(size_t{side} * side * 3 - 80);
        // The part number enters the pattern so that swapped parts show: the byte at index 1 is
        // 131 >> 3 = 16 in part 0, 138 >> 3 = 17 in part 1 and 145 >> 3 = 18 in part 2.
        for (size_t i = 0; i < payload.size(); ++i)
            payload[i] = static_cast<uint8_t>((i * 131 + part * 7) >> 3);
        RectSpec spec = part_of("big.bin", payload, part);
        spec.width = side;
        spec.height = side;
        TestPicture picture(side + 4, side + 2);
        picture.place(spec, 2, 1);
        pictures.push_back(std::move(picture));
        payloads.push_back(std::move(payload));
    }
    ExtractionSet set(nullptr, folder);
    // The test comes before the decrement, so the body sees 2, 1 and 0. A condition such as i >= 0
    // would hold forever for an unsigned index.
    for (size_t i = pictures.size(); i-- > 0;) {
        // The list ends with each turn of the loop, so the set cannot lean on it later and has to
        // keep the bytes of a waiting part itself.
        FoundRectList rects;
        scan_rects(pictures[i].data(), pictures[i].width(), pictures[i].height(), rects);
        ASSERT_EQ(rects.size(), 1u);
        set.add_picture(rects);
    }
    EXPECT_EQ(set.finish().files_written, std::vector<std::string>{"big.bin"});
    Bytes whole;
    for (const Bytes& payload : payloads)
        whole.insert(whole.end(), payload.begin(), payload.end());
    EXPECT_TRUE(read_file(at("big.bin")) == whole);
}

TEST_F(Extraction, ShowsControlBytesOfANameInTheLogAndSaysTheNameWritten)
{
    // The name is split into two literals because a hex escape takes every hex digit that follows:
    // "\x07b" would be one character, not the byte 7 and a "b". After \x1B the dot ends the escape
    // by itself.
    const int count =
        run({spec_of("a\x07"
                     "b\x1B.txt",
                     bytes_of("x"))});
    // This needs the full log, since pass2() drops detail lines that begin with a blank.
    EXPECT_NE(log.text().find(" Filename : a\\x07b\\x1B.txt\n"), std::string::npos) << log.text();
#if defined(_WIN32)
    // Windows takes no such name: the writer's refusal shows it the same way.
    EXPECT_EQ(count, 0);
    EXPECT_EQ(pass2(), "Cannot write a\\x07b\\x1B.txt I/O error...\n");
#else
    // Each control byte becomes "_" in the name on disk, while the log keeps the escaped original.
    // The extra line "written as" ties the two names together.
    EXPECT_EQ(count, 1);
    EXPECT_EQ(pass2(),
              "a\\x07b\\x1B.txt written as a_b_.txt\n"
              "a\\x07b\\x1B.txt succefull extracted\n");
    EXPECT_EQ(read_file(at("a_b_.txt")), bytes_of("x"));
#endif
}

TEST_F(Extraction, AssemblesTheExampleParts)
{
    // Part 1 comes first and is only skipped. The file is assembled when the pass reaches part 0,
    // and the search for further parts then covers earlier rects too. Two rects give one file, so
    // the count is 1.
    EXPECT_EQ(run({part_of("notes.txt", bytes_of("second\n"), 1),
                   part_of("notes.txt", bytes_of("first\n"), 0)}),
              1);
    EXPECT_EQ(pass2(),
              "Skip notes.txt part 1\n"
              "Found notes.txt as parted file search for other parts...\n"
              "notes.txt part 0 succefull extracted\n"
              "notes.txt part 1 succefull extracted\n"
              "notes.txt extracted with success...\n");
    EXPECT_EQ(read_file(at("notes.txt")), bytes_of("first\nsecond\n"));
}

// One rect, the password given and everything the run must show. The log is the filtered text of
// pass2(), and an empty `file` means that x.bin must not exist afterwards.
struct SingleCase {
    const char* what;
    RectSpec rect;
    const char* password;
    int count;
    const char* log;
    std::optional<Bytes> file;  // of "x.bin"
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SingleCase. Without it a failing case would be printed as raw bytes instead of by its
// description.
void PrintTo(const SingleCase& c, std::ostream* out) { *out << c.what; }

// WithParamInterface is used and not TestWithParam because Extraction already derives from Test; a
// second Test base would be ambiguous.
class SingleRect : public Extraction, public ::testing::WithParamInterface<SingleCase> {};

TEST_P(SingleRect, TakesItsFlagPath)
{
    const SingleCase& c = GetParam();
    EXPECT_EQ(run({c.rect}, c.password), c.count) << c.what;
    EXPECT_EQ(pass2(), c.log) << c.what;
    // read_file gives an empty optional for a file that is not there, so this one comparison
    // checks both the content and the absence of x.bin.
    EXPECT_EQ(read_file(at("x.bin")), c.file) << c.what;
}

// Clears only the VERSION_1 bit and keeps the others, so a split or enciphered rect stays one. The
// cast brings the int that ~ yields back to 16 bits.
RectSpec without_version(RectSpec spec)
{
    spec.flags &= static_cast<uint16_t>(~VERSION_1);
    return spec;
}

// The carrier has eight bytes of 0x80 for each payload byte, enough even when a single bit is
// hidden in each. The number of bits goes into the parameters, where the extraction reads it.
RectSpec hidden(const char* name, const Bytes& payload, uint32_t bits, uint16_t flags = 0)
{
    RectSpec spec = spec_of(name, hide_in_low_bits(payload, bits, Bytes(payload.size() * 8, 0x80)),
                            static_cast<uint16_t>(HIDED | flags), bits);
    // The header has to give the size of the hidden file and not of its carrier: the 8 bytes of
    // "low bits" are hidden with a carrier of 64, and file_size must say 8.
    spec.override_file_size = true;
    spec.file_size = static_cast<uint32_t>(payload.size());
    return spec;
}

// The size is raised after hiding, so the carrier itself stays well formed and only the claim is
// too large. The 304 bytes are 32 * 4 pixels of three bytes, less 80.
RectSpec oversized_hidden()
{
    RectSpec spec = hidden("x.bin", Bytes(30, 1), 1);  // 240 of the 304 bytes
    spec.file_size = 60;                               // 480 bytes claimed
    return spec;
}

// The password is logged as one star for each byte: "s3cr\xE9t" gives six and "wrong" gives five.
// A wrong password still counts as a file written, since nothing tells its result from the right
// one. The hidden and enciphered case enciphers first and hides second, so the extraction must
// unhide before it deciphers. For the patch, x.bin stays absent because the patch is saved under a
// name of its own, yet the count is 1.
INSTANTIATE_TEST_SUITE_P(
    Paths, SingleRect,
    ::testing::Values(
        SingleCase{"plain", spec_of("x.bin", bytes_of("plain")), nullptr, 1,
                   "x.bin succefull extracted\n", bytes_of("plain")},
        SingleCase{"a password for a plain rect is neither used nor logged",
                   spec_of("x.bin", bytes_of("plain")), "secret", 1, "x.bin succefull extracted\n",
                   bytes_of("plain")},
        SingleCase{"without VERSION_1", without_version(spec_of("x.bin", bytes_of("v"))), nullptr,
                   0,
                   "Error rect found is not compatible with this program version (this program is "
                   "version 1)\n",
                   std::nullopt},
        SingleCase{"crypted without password",
                   enciphered(spec_of("x.bin", bytes_of("hush"), CRYPTED), "pw"), nullptr, 0,
                   "Error x.bin need to specify a crypt key (password)\n", std::nullopt},
        SingleCase{"an empty password is none",
                   enciphered(spec_of("x.bin", bytes_of("hush"), CRYPTED), "pw"), "", 0,
                   "Error x.bin need to specify a crypt key (password)\n", std::nullopt},
        SingleCase{"crypted with its password",
                   enciphered(spec_of("x.bin", bytes_of("hush"), CRYPTED), "s3cr\xE9t"),
                   "s3cr\xE9t", 1,
                   "Decrypting x.bin if your password '******' is wrong the result too !\n"
                   "x.bin succefull extracted\n",
                   bytes_of("hush")},
        SingleCase{
            "crypted with a wrong password",
            enciphered(spec_of("x.bin", bytes_of("hush"), CRYPTED), "right"), "wrong", 1,
            "Decrypting x.bin if your password '*****' is wrong the result too !\n"
            "x.bin succefull extracted\n",
            deciphered(enciphered(spec_of("x.bin", bytes_of("hush")), "right").payload, "wrong")},
        SingleCase{"home key, no password, no line",
                   enciphered(spec_of("x.bin", bytes_of("home"), KR404_CRYPTED), home_key()),
                   nullptr, 1, "x.bin succefull extracted\n", bytes_of("home")},
        SingleCase{"FORCE skips deciphering and the writer warns",
                   spec_of("x.bin", bytes_of("as is"), FORCE | CRYPTED), nullptr, 1,
                   "Warning : writing crypted file !\nx.bin succefull extracted\n",
                   bytes_of("as is")},
        SingleCase{"hidden in 2 bits", hidden("x.bin", bytes_of("low bits"), 2), nullptr, 1,
                   "x.bin success unhide ! 2 low bits...\nx.bin succefull extracted\n",
                   bytes_of("low bits")},
        SingleCase{
            "hidden and home-key enciphered",
            hidden("x.bin", enciphered(spec_of("x.bin", bytes_of("both")), home_key()).payload, 4,
                   KR404_CRYPTED),
            nullptr, 1, "x.bin success unhide ! 4 low bits...\nx.bin succefull extracted\n",
            bytes_of("both")},
        SingleCase{"hidden form larger than the rect", oversized_hidden(), nullptr, 0,
                   "x.bin failed unhide ! error -4 skip the file...\n", std::nullopt},
        SingleCase{"IPS patch without its target",
                   spec_of("x.bin", Bytes{0, 0, 1, 0, 1, 'A', 'E', 'O', 'F'}, PATCH | KNOW_HEADER,
                           4u << 16),
                   nullptr, 1,
                   "x.bin not found writing patch_x.bin.ips...\nx.bin succefull extracted\n",
                   std::nullopt}));

TEST_F(Extraction, ABadBitsCountIsReportedBothByTheUnhideStepAndTheDriver)
{
    RectSpec spec = hidden("h.bin", bytes_of("bad"), 2);
    // Changed only after hidden() has built a valid carrier for 2 bits, so the count of 3 in the
    // parameters is the sole fault. Both log lines belong to h.bin, and the pass still goes on to
    // ok.bin.
    spec.params = 3;
    EXPECT_EQ(run({spec, spec_of("ok.bin", bytes_of("ok"))}), 1);
    EXPECT_EQ(pass2(),
              "Unable to 'unhide' the image : param invalid or program version obselete\n"
              "h.bin failed unhide ! error -4 skip the file...\n"
              "ok.bin succefull extracted\n");
}

TEST_F(Extraction, GoesOnAfterARectThatNeedsAPassword)
{
    // The payload of c.bin need not be enciphered here: without a password the rect is refused on
    // its flag and leaves no file, not even an empty one.
    EXPECT_EQ(run({spec_of("c.bin", bytes_of("c"), CRYPTED), spec_of("d.bin", bytes_of("d"))}), 1);
    EXPECT_EQ(pass2(),
              "Error c.bin need to specify a crypt key (password)\n"
              "d.bin succefull extracted\n");
    EXPECT_EQ(directory.entries(), std::vector<std::string>{"d.bin"});
}

TEST_F(Extraction, WritesThePartsInPartOrderWhereverTheyLie)
{
    // Part 2 lies before part 0 and part 1 after it, so the search must cover the whole list for
    // each part. p.bin is finished at the turn of part 0, ahead of "other"; part 1 gets its "Skip"
    // line only when the pass reaches it later.
    EXPECT_EQ(run({part_of("p.bin", bytes_of("2"), 2), part_of("p.bin", bytes_of("0"), 0),
                   spec_of("other", bytes_of("o")), part_of("p.bin", bytes_of("1"), 1)}),
              2);
    EXPECT_EQ(pass2(),
              "Skip p.bin part 2\n"
              "Found p.bin as parted file search for other parts...\n"
              "p.bin part 0 succefull extracted\n"
              "p.bin part 1 succefull extracted\n"
              "p.bin part 2 succefull extracted\n"
              "p.bin extracted with success...\n"
              "other succefull extracted\n"
              "Skip p.bin part 1\n");
    EXPECT_EQ(read_file(at("p.bin")), bytes_of("012"));
}

TEST_F(Extraction, StopsAtTheFirstMissingPart)
{
    // The search for part 1 finds nothing and ends the file there, so part 2 is never appended.
    // The count and the closing line are those of a whole file; the gap shows in the report, not
    // here.
    EXPECT_EQ(run({part_of("p.bin", bytes_of("0"), 0), part_of("p.bin", bytes_of("2"), 2)}), 1);
    EXPECT_EQ(pass2(),
              "Found p.bin as parted file search for other parts...\n"
              "p.bin part 0 succefull extracted\n"
              "p.bin extracted with success...\n"
              "Skip p.bin part 2\n");
    EXPECT_EQ(read_file(at("p.bin")), bytes_of("0"));
}

TEST_F(Extraction, WritesNothingWithoutPartZero)
{
    // Only part 0 starts an assembly. Each later part is skipped at its own turn, so no file is
    // even created.
    EXPECT_EQ(run({part_of("p.bin", bytes_of("1"), 1), part_of("p.bin", bytes_of("2"), 2)}), 0);
    EXPECT_EQ(pass2(), "Skip p.bin part 1\nSkip p.bin part 2\n");
    EXPECT_TRUE(directory.entries().empty());
}

TEST_F(Extraction, MatchesPartsByNameAndFlag)
{
    // Its parameter is 1 and its name is p.bin, so only the absent PARTED_FILE flag keeps it from
    // being taken as part 1. q.bin has the flag and the number, but another name.
    RectSpec not_parted = spec_of("p.bin", bytes_of("single"), 0, 1);
    EXPECT_EQ(
        run({part_of("p.bin", bytes_of("0"), 0), part_of("q.bin", bytes_of("Q"), 1), not_parted}),
        2);
    EXPECT_EQ(read_file(at("p.bin")), bytes_of("single"));  // the single file came last
    EXPECT_EQ(pass2(),
              "Found p.bin as parted file search for other parts...\n"
              "p.bin part 0 succefull extracted\n"
              "p.bin extracted with success...\n"
              "Skip q.bin part 1\n"
              "p.bin succefull extracted\n");
}

// The second assembly logs no "Decrypting" line and still gives "zeroone": it finds the first copy
// of part 0, which the first assembly left deciphered in the list. Deciphering a part a second
// time would garble it, so each rect must remember that it is done.
TEST_F(Extraction, AssemblesTwiceFromTwoCopiesOfPartZeroAndDeciphersOnce)
{
    const RectSpec part0 = enciphered(part_of("p.bin", bytes_of("zero"), 0, CRYPTED), "pw");
    const RectSpec part1 = enciphered(part_of("p.bin", bytes_of("one"), 1, CRYPTED), "pw");
    EXPECT_EQ(run({part0, part1, part0}, "pw"), 2);
    EXPECT_EQ(pass2(),
              "Found p.bin as parted file search for other parts...\n"
              "Decrypting p.bin if your password '**' is wrong the result too !\n"
              "p.bin part 0 succefull extracted\n"
              "Decrypting p.bin if your password '**' is wrong the result too !\n"
              "p.bin part 1 succefull extracted\n"
              "p.bin extracted with success...\n"
              "Skip p.bin part 1\n"
              "Found p.bin as parted file search for other parts...\n"
              "p.bin part 0 succefull extracted\n"
              "p.bin part 1 succefull extracted\n"
              "p.bin extracted with success...\n");
    EXPECT_EQ(read_file(at("p.bin")), bytes_of("zeroone"));
}

TEST_F(Extraction, AbandonsAPartedFileOnAFaultyPart)
{
    RectSpec bad_header = part_of("p.bin", bytes_of("1"), 1, KNOW_HEADER);
    // The low half of the parameters keeps the part number and the high half takes the header id,
    // giving 0x00090001. The OR must not be an assignment, or the rect would no longer be part 1.
    bad_header.params |= 9u << 16;
    struct Case {
        RectSpec part1;
        const char* password;
        const char* line;
    } cases[] = {
        {bad_header, nullptr, "Error : unknow header id\nError while writing part 1 of p.bin\n"},
        {without_version(part_of("p.bin", bytes_of("1"), 1)), nullptr,
         "Error rect found is not compatible with this program version (this program is "
         "version 1)\n"},
        {part_of("p.bin", bytes_of("1"), 1, CRYPTED), nullptr,
         "Error p.bin need to specify a crypt key (password)\n"},
    };
    // The cases share one folder, and each run replaces the p.bin of the run before. The count is
    // 0 although part 0 has been written, because the file was abandoned.
    for (const Case& c : cases) {
        EXPECT_EQ(run({part_of("p.bin", bytes_of("0"), 0), c.part1}, c.password), 0);
        // After the failed assembly the pass still reaches part 1 at its own turn. The version is
        // checked before the part number, so a rect without VERSION_1 gives the version error a
        // second time instead of a "Skip" line.
        const std::string outer_skip = (c.part1.flags & VERSION_1)
                                           ? "Skip p.bin part 1\n"
                                           : "Error rect found is not compatible with this "
                                             "program version (this program is version 1)\n";
        EXPECT_EQ(pass2(), std::string("Found p.bin as parted file search for other parts...\n"
                                       "p.bin part 0 succefull extracted\n") +
                               c.line + outer_skip);
        EXPECT_EQ(read_file(at("p.bin")), bytes_of("0"));  // part 0 stays written
    }
}

TEST_F(Extraction, DeciphersEachPartWithItsOwnKeyStream)
{
    // Each part is enciphered from a freshly seeded stream. If the extraction let the stream run
    // on from part 0 into part 1, "home" would come out right and "-made" would not.
    const RectSpec part0 =
        enciphered(part_of("p.bin", bytes_of("home"), 0, KR404_CRYPTED), home_key());
    const RectSpec part1 =
        enciphered(part_of("p.bin", bytes_of("-made"), 1, KR404_CRYPTED), home_key());
    EXPECT_EQ(run({part1, part0}), 1);
    EXPECT_EQ(read_file(at("p.bin")), bytes_of("home-made"));
}

// A folder that keeps its files: neither the garbage a wrong password gives
// nor a parted file replaces the file of that name; the other files come out.
TEST_F(Extraction, AFolderThatKeepsItsFilesLeavesThemAndWritesTheOthers)
{
    // Both files exist before the run, so one whole file and one split file are refused. Only
    // new.bin is counted, which shows that a refusal does not end the pass.
    write_file(at("x.bin"), bytes_of("mine"));
    write_file(at("p.bin"), bytes_of("mine too"));
    folder.replace_existing = false;
    EXPECT_EQ(run({enciphered(spec_of("x.bin", bytes_of("hush"), CRYPTED), "right"),
                   part_of("p.bin", bytes_of("0"), 0), part_of("p.bin", bytes_of("1"), 1),
                   spec_of("new.bin", bytes_of("new"))},
                  "wrong"),
              1);
    EXPECT_EQ(read_file(at("x.bin")), bytes_of("mine"));
    EXPECT_EQ(read_file(at("p.bin")), bytes_of("mine too"));
    EXPECT_EQ(read_file(at("new.bin")), bytes_of("new"));
    // The listing is in name order, not in the order of writing, and it also shows that no
    // temporary file is left behind.
    EXPECT_EQ(directory.entries(), (std::vector<std::string>{"new.bin", "p.bin", "x.bin"}));
}

}  // namespace
