/*
 * Checks how a found rect becomes a file: the known-header templates put in front of the payload,
 * the file name taken from the stored path, and the writing itself. The first tests call the
 * template and name functions directly. The WriteRectFile tests then run write_rect_file on a
 * temporary folder and compare its result, the file's bytes, the folder's entries and the log. A
 * written file is template, payload and stub_size zero bytes in that order, and several tests pin
 * down what stays in the folder when a write is refused or fails.
 */
#include "engine/rect_writer.h"

#include "engine/known_headers.h"
#include "engine/output_name.h"
#include "tests/engine/log_capture.h"
#include "tests/engine/rect_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_directory.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include "tests/engine/file_size_limit.h"
#endif

namespace {

// Logged by known_header_length itself for id 1, so it also comes first in the log of a file
// written with that id.
const char* const kkrunchy_lines =
    "You use :\nkkrunchy best compressor ever ;) ZED KR404 Newbies on the scene !\n";

std::vector<uint8_t> concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

template <size_t N>
std::vector<uint8_t> vec(const std::array<uint8_t, N>& a)
{
    return std::vector<uint8_t>(a.begin(), a.end());
}

TEST(KnownHeaders, TemplatesHoldTheirBytes)
{
    EXPECT_EQ(vec(kkrunchy_header_template), bytes_of("MZZED KR404 PE"));
    EXPECT_EQ(vec(mz_header_template), bytes_of("MZ"));
    EXPECT_EQ(vec(ips_header_template), bytes_of("PATCH"));
    const auto& dos = mingw_header_template;
    EXPECT_EQ(std::vector<uint8_t>(dos.begin(), dos.begin() + 12), bytes_of("MZZED KR404 "));
    // The four bytes at offset 60 are a little-endian number, the place of the PE signature in an
    // MZ file. They give 128, where the P and E checked below stand; with a length of 130 the
    // template ends right after them.
    EXPECT_EQ(dos[60] | dos[61] << 8 | dos[62] << 16 | dos[63] << 24, 128);
    EXPECT_EQ(std::vector<uint8_t>(dos.begin() + 78, dos.begin() + 117),
              bytes_of("This program cannot be run in DOS mode."));
    // 0x24 is the dollar sign that ends a string for the DOS print call.
    EXPECT_EQ(std::vector<uint8_t>(dos.begin() + 117, dos.begin() + 121),
              (std::vector<uint8_t>{0x0D, 0x0D, 0x0A, 0x24}));
    EXPECT_EQ(dos[128], 'P');
    EXPECT_EQ(dos[129], 'E');
}

// Each id is asked twice with a fresh LogCapture, so a line logged just the first time would fail
// the second round. An id without a template has length 0 and null bytes, and logs nothing here.
TEST(KnownHeaders, LengthByIdAndTheKkrunchyLinesEveryTimeForId1)
{
    struct Case {
        uint16_t id;
        int length;
        const char* log;
    } cases[] = {
        {0, 0, ""}, {1, 14, kkrunchy_lines}, {2, 130, ""}, {3, 2, ""}, {4, 5, ""}, {5, 0, ""},
        {7, 0, ""}, {0xFFFF, 0, ""}};
    for (const Case& c : cases) {
        for (int call = 0; call < 2; ++call) {
            LogCapture log;
            EXPECT_EQ(known_header_length(c.id), c.length) << c.id;
            EXPECT_EQ(log.text(), c.log) << c.id;
        }
        // Outside the capture's scope: this checks that pointer and length agree on which ids have
        // a template.
        EXPECT_EQ(known_header_bytes(c.id) != nullptr, c.length > 0);
    }
}

struct NameCase {
    const char* stored;
    const char* output;
};

class OutputName : public ::testing::TestWithParam<NameCase> {};

TEST_P(OutputName, KeepsOnlyTheLastComponent)
{
    RectSpec spec;
    spec.name = GetParam().stored;
    EXPECT_EQ(output_file_name(make_header(spec)), GetParam().output);
}

// Both slashes separate on every platform, since the cases are not split by system. One letter and
// a colon at the front is a drive and is dropped, while a digit or two letters are kept. A path
// that ends in a separator or a bare drive gives an empty name, which output_name_allowed refuses.
INSTANTIATE_TEST_SUITE_P(Cases, OutputName,
                         ::testing::Values(NameCase{"report.txt", "report.txt"},
                                           NameCase{"docs\\report.txt", "report.txt"},
                                           NameCase{"../report.txt", "report.txt"},
                                           NameCase{"/etc/passwd", "passwd"},
                                           NameCase{"C:report.txt", "report.txt"},
                                           NameCase{"c:\\windows\\win.ini", "win.ini"},
                                           NameCase{"\\\\server\\share\\x.bin", "x.bin"},
                                           NameCase{"\\\\?\\C:\\x.bin", "x.bin"},
                                           NameCase{"a/b\\c/d", "d"}, NameCase{"dir/", ""},
                                           NameCase{"C:", ""},
                                           NameCase{"1:x", "1:x"},  // not a drive letter
                                           NameCase{"ab:c", "ab:c"}));

// Windows refuses control bytes in a name itself; elsewhere the tool would
// make a file whose name drives the terminal of whoever lists the folder.
TEST(OutputName, ControlBytesBecomeUnderscoresOutsideWindows)
{
    // The first literal is split after \x07 because a hex escape takes every hex digit that
    // follows, and the b would become part of it.
    struct Case {
        const char* stored;
        const char* elsewhere;
    } const cases[] = {
        {"a\x07"
         "b\x1B[31m\x7F.txt",
         "a_b_[31m_.txt"},
        {"dir\x01/x\ty.bin", "x_y.bin"},
        {"plain.txt", "plain.txt"},
    };
    for (const Case& c : cases) {
        RectSpec spec;
        spec.name = c.stored;
        const RectHeader header = make_header(spec);
        // Without a slash find_last_of returns npos, and npos + 1 is 0, so substr then gives the
        // whole name.
        const std::string stored_part =
            std::string(c.stored).substr(std::string(c.stored).find_last_of('/') + 1);
#if defined(_WIN32)
        EXPECT_EQ(output_file_name(header), stored_part) << c.elsewhere;
        EXPECT_FALSE(rect_names(header).replaces_bytes) << c.elsewhere;
#else
        EXPECT_EQ(output_file_name(header), c.elsewhere);
        EXPECT_EQ(rect_names(header).replaces_bytes, stored_part != c.elsewhere) << c.elsewhere;
#endif
    }
}

// The part before the first dot decides, without regard to case or to spaces at its end: "NUL
// .txt" counts as NUL. COM and LPT need exactly one digit after them, where 0xB9, 0xB2 and 0xB3,
// the superscript 1, 2 and 3 of Latin-1, count as digits and 0xB4 does not. A space in front makes
// the name an ordinary one.
TEST(OutputName, ReservedDeviceNamesInEveryForm)
{
    const char* reserved[] = {"CON",         "con",     "Con.txt",  "PRN",        "aux.tar.gz",
                              "NUL",         "nul ",    "NUL .txt", "COM1",       "com9.log",
                              "COM0",        "LPT1",    "lpt9",     "LPT0.x",     "COM\xB9",
                              "lpt\xB2.txt", "COM\xB3", "CONIN$",   "conout$.txt"};
    for (const char* name : reserved)
        EXPECT_TRUE(is_reserved_device_name(name)) << name;
    const char* ordinary[] = {"CONS",  "console.txt", "COM10", "LPT",        "COM", "xNUL",
                              "a.CON", " CON",        "COM1x", "report.txt", "",    "COM\xB4"};
    for (const char* name : ordinary)
        EXPECT_FALSE(is_reserved_device_name(name)) << name;
}

TEST(OutputName, NamesThatAreNoFileOfTheCurrentDirectoryAreRefused)
{
    for (const char* name : {"", ".", ".."})
        EXPECT_FALSE(output_name_allowed(name)) << name;
    EXPECT_TRUE(output_name_allowed("report.txt"));
#if defined(_WIN32)
    // On Windows a colon opens a stream of another file, and dots and spaces at the end of a name
    // are dropped, so "..." and " " name no file. Elsewhere these are plain names, as the other
    // branch expects.
    for (const char* name : {"CON", "nul.txt", "COM3", "a:b", "file::$DATA", "...", ". .", " "})
        EXPECT_FALSE(output_name_allowed(name)) << name;
#else
    for (const char* name : {"CON", "a:b", "..."})
        EXPECT_TRUE(output_name_allowed(name)) << name;
#endif
}

// Members are built in the order they are declared, and that order matters: folder_path is read
// from directory, and folder is made from folder_path. The log comes last and captures until the
// test ends, so tests that write several files clear it in between.
class WriteRectFile : public ::testing::Test {
protected:
    std::string at(const std::string& name) const { return directory.file(name); }
    TempDirectory directory;
    const std::string folder_path = directory.path().string();
    // true lets the writer replace files that are already there; a folder made with false keeps
    // them.
    const OutputFolder folder = folder_at(folder_path.c_str(), true);
    LogCapture log;
};

// 40 * 8 * 3 is 960 bytes, which leaves 880 for the payload behind the header. stub_size may be
// far larger, since the writer makes those zeros itself and they take no room in the rect.
RectSpec file_spec(const char* name, const std::vector<uint8_t>& payload, uint16_t flags = 0)
{
    RectSpec spec;
    spec.name = name;
    spec.flags = static_cast<uint16_t>(VERSION_1 | flags);
    spec.payload = payload;
    spec.width = 40;
    spec.height = 8;
    return spec;
}

TEST_F(WriteRectFile, WritesThePayloadAndTheStubInBinaryMode)
{
    // Newlines, a carriage return and ^Z would all change in text mode.
    const std::vector<uint8_t> payload = {'a', '\n', 'b', '\r', '\n', 0x1A, 'c', '\n'};
    RectSpec spec = file_spec("lines.txt", payload);
    spec.stub_size = 70000;  // more than one chunk of zeros
    FoundRect rect = make_found_rect(spec);
    EXPECT_EQ(write_rect_file(&rect, folder), EngineResult::ok);
    EXPECT_EQ(read_file(at("lines.txt")), concat(payload, std::vector<uint8_t>(70000, 0)));
    EXPECT_EQ(log.text(), "");
}

// All four cases write to the same x.exe, so each one also replaces the file before it. For id 3
// the file is "MZ", "body" and two zeros, 8 bytes. The log names the output file, not the stored
// path "dir/x.exe".
TEST_F(WriteRectFile, RestoresEachKnownHeaderWithItsLogLines)
{
    struct Case {
        uint16_t id;
        std::vector<uint8_t> header;
        std::string log;
    } cases[] = {
        {1, vec(kkrunchy_header_template),
         std::string(kkrunchy_lines) + "x.exe copy farbrausch header\n"},
        {2, vec(mingw_header_template), "x.exe copy mingwin win32 header\n"},
        {3, bytes_of("MZ"), "x.exe copy mz header yeah ! save 2 bytes ;)\n"},
        {4, bytes_of("PATCH"), "x.exe copy ips 'PATCH' header yeah ! save 5 bytes ;)\n"},
    };
    for (const Case& c : cases) {
        RectSpec spec = file_spec("dir/x.exe", bytes_of("body"), KNOW_HEADER);
        spec.params = static_cast<uint32_t>(c.id) << 16;
        spec.stub_size = 2;
        FoundRect rect = make_found_rect(spec);
        log.clear();
        EXPECT_EQ(write_rect_file(&rect, folder), EngineResult::ok);
        EXPECT_EQ(log.text(), c.log);
        EXPECT_EQ(read_file(at("x.exe")),
                  concat(concat(c.header, bytes_of("body")), std::vector<uint8_t>(2, 0)));
    }
}

TEST_F(WriteRectFile, UnknownHeaderIdLeavesACreatedFileEmptyAndAnExistingOneUnchanged)
{
    for (uint16_t id : {0, 5}) {
        RectSpec spec = file_spec("odd.bin", bytes_of("data"), KNOW_HEADER);
        spec.params = static_cast<uint32_t>(id) << 16;
        FoundRect rect = make_found_rect(spec);
        // The first write has to meet no file, as the second round would otherwise find the one
        // left by the first.
        std::filesystem::remove(at("odd.bin"));
        log.clear();
        EXPECT_EQ(write_rect_file(&rect, folder), EngineResult::malformed);
        EXPECT_EQ(log.text(), "Error : unknow header id\n");
        EXPECT_EQ(read_file(at("odd.bin")), std::vector<uint8_t>{});
        // The file that was there is never emptied for a file that never came.
        write_file(at("odd.bin"), bytes_of("old"));
        EXPECT_EQ(write_rect_file(&rect, folder), EngineResult::malformed);
        EXPECT_EQ(read_file(at("odd.bin")), bytes_of("old"));
        // The whole listing is compared, so a temporary file left behind would show up.
        EXPECT_EQ(directory.entries(), std::vector<std::string>{"odd.bin"});
    }
    RectSpec part = file_spec("odd.bin", bytes_of("data"), KNOW_HEADER | PARTED_FILE);
    // Id 9 has no template, and the low half makes this part 1, which would be appended. The
    // refusal must come before anything is added to the file.
    part.params = 9u << 16 | 1;
    FoundRect rect = make_found_rect(part);
    write_file(at("odd.bin"), bytes_of("part0"));
    EXPECT_EQ(write_rect_file(&rect, folder), EngineResult::malformed);
    EXPECT_EQ(read_file(at("odd.bin")), bytes_of("part0"));
}

// The old file is longer than what replaces it, so a write that did not cut it would leave a tail.
// Part 0 starts the file anew and part 1 is added behind it with its own stub: "onetwo" and one
// zero.
TEST_F(WriteRectFile, ReplacesASingleFileAndAppendsLaterParts)
{
    write_file(at("song.xm"), bytes_of("an older and longer file"));
    RectSpec part0 = file_spec("song.xm", bytes_of("one"), PARTED_FILE);
    RectSpec part1 = file_spec("song.xm", bytes_of("two"), PARTED_FILE);
    part1.params = 1;
    part1.stub_size = 1;
    FoundRect r0 = make_found_rect(part0), r1 = make_found_rect(part1);
    EXPECT_EQ(write_rect_file(&r0, folder), EngineResult::ok);
    EXPECT_EQ(write_rect_file(&r1, folder), EngineResult::ok);
    EXPECT_EQ(read_file(at("song.xm")), concat(bytes_of("onetwo"), {0}));

    FoundRect single = make_found_rect(file_spec("song.xm", bytes_of("whole")));
    EXPECT_EQ(write_rect_file(&single, folder), EngineResult::ok);
    EXPECT_EQ(read_file(at("song.xm")), bytes_of("whole"));

    // A later part creates the file when part 0 is not there.
    FoundRect lone = make_found_rect(part1);
    // The name is changed in rect.header alone while the raw bytes still say song.xm, so this also
    // shows that the writer goes by the decoded header. The zeros end the name, because copy_n
    // copies none.
    lone.header.file_name.fill(0);
    std::copy_n("lone.xm", 7, lone.header.file_name.begin());
    EXPECT_EQ(write_rect_file(&lone, folder), EngineResult::ok);
    EXPECT_EQ(read_file(at("lone.xm")), concat(bytes_of("two"), {0}));
}

TEST_F(WriteRectFile, NormalisesAndWritesTheHeaderBackFirst)
{
    RectSpec spec = file_spec("f.bin", bytes_of("x"), FORCE | PARTED_FILE);
    // file_spec adds VERSION_1, so the flags are set again without it. The writer must add it and
    // drop FORCE, in the decoded header and in the raw bytes alike.
    spec.flags = FORCE | PARTED_FILE;  // as read: no VERSION_1
    FoundRect rect = make_found_rect(spec);
    EXPECT_EQ(write_rect_file(&rect, folder), EngineResult::ok);
    EXPECT_EQ(rect.header.flags, VERSION_1 | PARTED_FILE);
    EXPECT_EQ(decode_rect_header(rect.bytes.data()).flags, VERSION_1 | PARTED_FILE);
}

// Neither cipher flag stops the write: the bytes go out as stored, with one warning and the result
// ok.
TEST_F(WriteRectFile, WarnsAndWritesAPayloadThatIsStillEnciphered)
{
    for (uint16_t flag : {CRYPTED, KR404_CRYPTED}) {
        FoundRect rect = make_found_rect(file_spec("c.bin", bytes_of("\x01\x02"), flag));
        log.clear();
        EXPECT_EQ(write_rect_file(&rect, folder), EngineResult::ok);
        EXPECT_EQ(log.text(), "Warning : writing crypted file !\n");
        EXPECT_EQ(read_file(at("c.bin")), bytes_of("\x01\x02"));
    }
}

TEST_F(WriteRectFile, AnEmptyPayloadWritesOnlyTheTemplateAndTheStub)
{
    RectSpec spec = file_spec("e.bin", {}, KNOW_HEADER);
    spec.params = 3u << 16;
    spec.stub_size = 3;
    FoundRect rect = make_found_rect(spec);
    EXPECT_EQ(write_rect_file(&rect, folder), EngineResult::ok);
    EXPECT_EQ(read_file(at("e.bin")), (std::vector<uint8_t>{'M', 'Z', 0, 0, 0}));
}

// The folder is listed after each write, so a "docs" or "tmp" folder made from the stored path
// would fail the test.
TEST_F(WriteRectFile, WritesIntoTheOutputFolderWhateverTheStoredPath)
{
    for (const char* stored : {"docs\\report.txt", "../report.txt", "C:\\tmp\\report.txt"}) {
        FoundRect rect = make_found_rect(file_spec(stored, bytes_of("r")));
        EXPECT_EQ(write_rect_file(&rect, folder), EngineResult::ok) << stored;
        EXPECT_EQ(directory.entries(), std::vector<std::string>{"report.txt"}) << stored;
    }
    log.clear();
    FoundRect rect = make_found_rect(file_spec("docs/", bytes_of("r")));
    EXPECT_EQ(write_rect_file(&rect, folder), EngineResult::name_refused);
    // "docs/" leaves an empty name, hence the two spaces in the line.
    EXPECT_EQ(log.text(), "Cannot write  I/O error...\n");
}

TEST_F(WriteRectFile, RefusesNamesThatAreNoFileOfTheOutputFolder)
{
    std::vector<const char*> names = {"..", "."};
#if defined(_WIN32)
    names.insert(names.end(), {"CON", "nul.txt", "Com1", "LPT9.log", "aux ", "CONIN$", "COM\xB9",
                               "file.txt:stream", "xy::$DATA", "...", "C:D:x"});
#endif
    for (const char* name : names) {
        // The refusal has to come with and without the PATCH flag. uint16_t{0} gives both list
        // elements one type, which the loop needs.
        for (uint16_t patch : {uint16_t{0}, PATCH}) {
            FoundRect rect = make_found_rect(file_spec(name, bytes_of("PATCH-data"), patch));
            log.clear();
            EXPECT_EQ(write_rect_file(&rect, folder), EngineResult::name_refused) << name;
            // Just the two ends of the line are checked, not the name between them.
            EXPECT_NE(log.text().find("Cannot write "), std::string::npos) << name;
            EXPECT_NE(log.text().find(" I/O error...\n"), std::string::npos) << name;
        }
    }
    // Checked once after all names and both flag values, so no refused write may have left a file.
    EXPECT_TRUE(directory.entries().empty());
}

// The name itself is allowed, but a directory already holds it, so the result is cannot_write and
// not name_refused.
TEST_F(WriteRectFile, ReportsAFileThatCannotBeCreated)
{
    std::filesystem::create_directory(at("busy"));
    FoundRect rect = make_found_rect(file_spec("busy", bytes_of("r")));
    EXPECT_EQ(write_rect_file(&rect, folder), EngineResult::cannot_write);
    EXPECT_EQ(log.text(), "Cannot write busy I/O error...\n");
    EXPECT_EQ(write_rect_file(nullptr, folder), EngineResult::missing_input);
}

// A folder that keeps the files it has: each one the writer meets is told,
// left as it is, and no log line is written for it.
TEST_F(WriteRectFile, AFolderThatKeepsItsFilesHasEachOneToldAndUnchanged)
{
    std::vector<std::string> told;
    OutputFolder keeping = folder_at(folder_path.c_str(), false);
    // The lambda captures nothing; the list reaches it through context, which must therefore point
    // to a vector of strings.
    keeping.tell = [](void* context, const WriteProblemReport& r) {
        static_cast<std::vector<std::string>*>(context)->push_back(
            std::string(r.problem == WriteProblem::exists ? "exists " : "other ") + r.path);
    };
    keeping.context = &told;
    write_file(at("kept.txt"), bytes_of("mine"));
    RectSpec part0 = file_spec("kept.txt", bytes_of("one"), PARTED_FILE);
    RectSpec part1 = part0;
    part1.params = 1;
    // The three specs stand for the ways a file can be opened: a single file, a first part and a
    // later part. Even part 1, which would only add to kept.txt, is refused.
    for (const RectSpec& spec : {file_spec("kept.txt", bytes_of("new")), part0, part1}) {
        FoundRect rect = make_found_rect(spec);
        told.clear();
        log.clear();
        EXPECT_EQ(write_rect_file(&rect, keeping), EngineResult::exists);
        EXPECT_EQ(told, std::vector<std::string>{"exists " + folder_path + "/kept.txt"});
        EXPECT_EQ(log.text(), "");
        EXPECT_EQ(read_file(at("kept.txt")), bytes_of("mine"));
    }
    FoundRect fresh = make_found_rect(file_spec("fresh.txt", bytes_of("new")));
    EXPECT_EQ(write_rect_file(&fresh, keeping), EngineResult::ok);
    EXPECT_EQ(directory.entries(), (std::vector<std::string>{"fresh.txt", "kept.txt"}));
}

#if !defined(_WIN32)
// A link of the file's name is replaced by the file; what it points to, here
// outside the output folder, stays as it is.
TEST_F(WriteRectFile, ReplacesASymbolicLinkWithoutFollowingIt)
{
    TempDirectory elsewhere;
    write_file(elsewhere.file("profile"), bytes_of("outside"));
    std::filesystem::create_symlink(elsewhere.file("profile"), at("profile"));
    // The target does not exist. A write that followed this link would create "none" in the other
    // folder, which the listing at the end would show.
    std::filesystem::create_symlink(elsewhere.file("none"), at("dangling"));
    for (const char* name : {"profile", "dangling"}) {
        FoundRect rect = make_found_rect(file_spec(name, bytes_of("extracted")));
        EXPECT_EQ(write_rect_file(&rect, folder), EngineResult::ok) << name;
        EXPECT_FALSE(std::filesystem::is_symlink(at(name))) << name;
        EXPECT_EQ(read_file(at(name)), bytes_of("extracted")) << name;
    }
    EXPECT_EQ(read_file(elsewhere.file("profile")), bytes_of("outside"));
    EXPECT_EQ(elsewhere.entries(), std::vector<std::string>{"profile"});
}

// Found by fuzzing extraction with a full disk: a stub that did not fit left
// the file written up to where the disk filled, as if it were the file. Now
// nothing of a write that fails is left, and the file that was there stays.
TEST_F(WriteRectFile, AFileThatFillsTheDiskIsTakenBack)
{
    write_file(at("old.bin"), bytes_of("the user's file"));
    RectSpec over = file_spec("old.bin", bytes_of("head"));
    over.stub_size = 300000;
    RectSpec whole = file_spec("big.bin", bytes_of("head"));
    whole.stub_size = 300000;
    RectSpec part0 = file_spec("parts.bin", bytes_of("part0"), PARTED_FILE);
    RectSpec part1 = file_spec("parts.bin", bytes_of("part1"), PARTED_FILE);
    part1.params = 1;
    part1.stub_size = 300000;
    FoundRect big = make_found_rect(whole), r0 = make_found_rect(part0),
              r1 = make_found_rect(part1);
    FoundRect old = make_found_rect(over);
    // Set after old.bin has been written and the rects are built, so it bears on the writes under
    // test.
    FileSizeLimit limit(100000);
    EXPECT_EQ(write_rect_file(&big, folder), EngineResult::cannot_write);
    EXPECT_FALSE(std::filesystem::exists(at("big.bin")));
    EXPECT_EQ(write_rect_file(&r0, folder), EngineResult::ok);
    EXPECT_EQ(write_rect_file(&r1, folder), EngineResult::cannot_write);
    EXPECT_EQ(read_file(at("parts.bin")), bytes_of("part0"));
    EXPECT_EQ(write_rect_file(&old, folder), EngineResult::cannot_write);
    EXPECT_EQ(read_file(at("old.bin")), bytes_of("the user's file"));
    // Three lines for four writes, as part 0 fits and logs nothing.
    EXPECT_EQ(log.text(),
              "Cannot write big.bin I/O error...\nCannot write parts.bin I/O error...\n"
              "Cannot write old.bin I/O error...\n");
    EXPECT_EQ(directory.entries(), (std::vector<std::string>{"old.bin", "parts.bin"}));
}
#endif

// 960 bytes from offset 80 would end at 1040, 80 past the end of the buffer. The folder stays
// empty, so this is refused before a file is created, unlike an unknown header id, which leaves an
// empty one.
TEST_F(WriteRectFile, RefusesAPayloadOutsideTheBuffer)
{
    RectSpec spec = file_spec("out.bin", bytes_of("abc"));
    spec.override_file_size = true;
    spec.file_size = 40 * 8 * 3;  // runs past the stream's end from offset 80
    FoundRect rect = make_found_rect(spec);
    EXPECT_EQ(write_rect_file(&rect, folder), EngineResult::malformed);
    EXPECT_TRUE(directory.entries().empty());
}

}  // namespace
