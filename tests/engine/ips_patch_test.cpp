/*
 * Builds patch rects in memory, applies them to files in a temporary folder and checks the result
 * code, the log and the bytes on disk. A rect goes straight to apply_ips_patch with an output
 * name, and one test goes through write_rect_file to see that it hands such rects over. If the
 * target exists, its records are applied to it; if not, the patch itself is saved with its
 * signature. The remaining tests cover faulty records, rects that are refused, targets that must
 * be kept, and failures of the disk.
 */
#include "engine/ips_patch.h"

#include "engine/rect_writer.h"
#include "tests/engine/log_capture.h"
#include "tests/engine/rect_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_directory.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include "tests/engine/file_size_limit.h"
#endif

namespace {

using Bytes = std::vector<uint8_t>;

// Chains from left to right, so several records and the end marker read as one payload. It needs
// Bytes on the left; a bare braced list cannot be an operand.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Three bytes, the width of an offset, so the reader can take them for one: they show up in the
// log as offset 0x454F46.
const Bytes end_marker = {0x45, 0x4F, 0x46};

// A PATCH rect; `signature_off` says the hiding side took "PATCH" off.
FoundRect patch_rect(const Bytes& payload, bool signature_off, uint32_t stub = 0)
{
    RectSpec spec;
    spec.name = "data.bin";
    spec.flags = VERSION_1 | PATCH;
    if (signature_off) {
        spec.flags |= KNOW_HEADER;
        spec.params = 4u << 16;
    }
    spec.payload = payload;
    spec.stub_size = stub;
    spec.width = 40;
    spec.height = 10;
    return make_found_rect(spec);
}

class ApplyIpsPatch : public ::testing::Test {
protected:
    std::string at(const std::string& name) const { return directory.file(name); }
    TempDirectory directory;
    const std::string folder_path = directory.path().string();
    const OutputFolder folder = folder_at(folder_path.c_str(), true);
    LogCapture log;
};

TEST_F(ApplyIpsPatch, AppliesTheExamplePatch)
{
    // Line ends and ^Z would not survive a text-mode read or write.
    const Bytes original = bytes_of(
        "a\r\nb\n\x1A"
        "cdefghijk\r");
    write_file(at("data.bin"), original);
    // The first record writes two bytes at 0x10, exactly the end of the target, and makes it 18
    // long. The second has size 0, which marks a run: three times 0x7F at 0x20. The 32 - 18 = 14
    // bytes between are filled with zeros.
    FoundRect rect = patch_rect(
        Bytes{0, 0, 0x10, 0, 2, 0xAA, 0xBB} + Bytes{0, 0, 0x20, 0, 0, 0, 3, 0x7F} + end_marker,
        true);
    EXPECT_EQ(apply_ips_patch(&rect, "data.bin", folder), EngineResult::ok);
    EXPECT_EQ(log.text(),
              "data.bin found patching...\n"
              "Offset : 0x10, Size : 2\n"
              "Offset : 0x20, Size : 0\n"
              "RLE compression : 3, Value : 127\n");
    EXPECT_EQ(read_file(at("data.bin")),
              (original + Bytes{0xAA, 0xBB} + Bytes(14, 0) + Bytes{0x7F, 0x7F, 0x7F}));
    EXPECT_EQ(directory.entries(), std::vector<std::string>{"data.bin"});
}

TEST_F(ApplyIpsPatch, SkipsAnUncheckedSignatureWhenItWasNotTakenOff)
{
    write_file(at("data.bin"), Bytes(4, 0));
    // Five arbitrary bytes stand where the signature would be, and they are skipped without being
    // compared. The bytes after the marker are not applied, although the two that follow it are
    // logged as a size: 0x74 and 0x72 give 29810.
    FoundRect rect = patch_rect(
        bytes_of("XXXXX") + Bytes{0, 0, 1, 0, 1, 0x0A} + end_marker + bytes_of("trailing"), false);
    EXPECT_EQ(apply_ips_patch(&rect, "data.bin", folder), EngineResult::ok);
    EXPECT_EQ(log.text(),
              "data.bin found patching...\n"
              "Offset : 0x1, Size : 1\n"
              "Offset : 0x454F46, Size : 29810\n");  // "EOF" then "tr": the marker ends it
    EXPECT_EQ(read_file(at("data.bin")), (Bytes{0, 0x0A, 0, 0}));  // binary: 0x0A stays one byte
}

// Each case starts from four bytes of 0x11, so bytes that no record touched can be told from
// written ones and from zero filling. `log` leaves out the first line, which is the same for each
// case.
struct CorruptCase {
    const char* what;
    Bytes records;
    Bytes result;  // of a 4-byte target of 0x11
    const char* log;
};

void PrintTo(const CorruptCase& c, std::ostream* out) { *out << c.what; }

class IpsRecords : public ApplyIpsPatch, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(IpsRecords, StopAtTheEndOrAtAFaultyRecordAndRewriteTheTarget)
{
    const CorruptCase& c = GetParam();
    write_file(at("data.bin"), Bytes(4, 0x11));
    FoundRect rect = patch_rect(c.records, true);
    // The result is ok even for a faulty record: the records before it stay applied, and the fault
    // shows only in the log.
    EXPECT_EQ(apply_ips_patch(&rect, "data.bin", folder), EngineResult::ok) << c.what;
    EXPECT_EQ(log.text(), std::string("data.bin found patching...\n") + c.log) << c.what;
    EXPECT_EQ(read_file(at("data.bin")), c.result) << c.what;
}

// A record needs at least 6 bytes, so a payload of 5 ends quietly, and so does a marker with
// nothing behind it. Plain data may end exactly with the payload, but a run whose 8 bytes are the
// last ones counts as corrupted. An offset of 6 in a file of 4 bytes adds two zeros and then the
// data. The largest record ends at 0xFFFFFF + 0xFFFF, so the file grows to 16,842,750 bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, IpsRecords,
    ::testing::Values(
        CorruptCase{"data running past the payload",
                    Bytes{0, 0, 0, 0, 1, 0x22} + Bytes{0, 0, 2, 0, 5, 1, 2, 3, 4},
                    Bytes{0x22, 0x11, 0x11, 0x11},
                    "Offset : 0x0, Size : 1\nOffset : 0x2, Size : 5\nIPS corrupted\n"},
        CorruptCase{"data ending exactly at the payload's end, no marker",
                    Bytes{0, 0, 0, 0, 1, 0x22} + Bytes{0, 0, 2, 0, 2, 0x33, 0x44},
                    Bytes{0x22, 0x11, 0x33, 0x44},
                    "Offset : 0x0, Size : 1\nOffset : 0x2, Size : 2\n"},
        CorruptCase{"run record 8 bytes before the end", Bytes{0, 0, 1, 0, 0, 0, 2, 0x55},
                    Bytes(4, 0x11), "Offset : 0x1, Size : 0\nIPS corrupted\n"},
        CorruptCase{
            "run of length 0 is consumed",
            Bytes{0, 0, 2, 0, 0, 0, 0, 0x55} + Bytes{0, 0, 3, 0, 1, 0x66} + end_marker,
            Bytes{0x11, 0x11, 0x11, 0x66},
            "Offset : 0x2, Size : 0\nRLE compression : 0, Value : 85\nOffset : 0x3, Size : 1\n"},
        CorruptCase{"offset beyond the target grows it with zeros",
                    Bytes{0, 0, 6, 0, 1, 0x66} + end_marker,
                    Bytes{0x11, 0x11, 0x11, 0x11, 0, 0, 0x66}, "Offset : 0x6, Size : 1\n"},
        CorruptCase{"marker read with bytes behind it", end_marker + Bytes{0, 1, 2}, Bytes(4, 0x11),
                    "Offset : 0x454F46, Size : 1\n"},
        CorruptCase{"5 bytes are too few for a record", Bytes{0, 0, 0, 0, 1}, Bytes(4, 0x11), ""},
        CorruptCase{"largest offset and size",
                    Bytes{0xFF, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 1} + end_marker,
                    Bytes(4, 0x11) + Bytes(0xFFFFFF - 4, 0) + Bytes(0xFFFF, 1),
                    "Offset : 0xFFFFFF, Size : 0\nRLE compression : 65535, Value : 1\n"}));

TEST_F(ApplyIpsPatch, FewerBytesThanTheSkippedSignatureAppliesNothing)
{
    // 3 and 4 bytes of payload: the 5 skipped bytes run past its end.
    for (const Bytes& payload : {Bytes{'P', 'A', 'T'}, Bytes{'P', 'A', 'T', 'C'}}) {
        write_file(at("data.bin"), bytes_of("keep"));
        FoundRect rect = patch_rect(payload, false);
        log.clear();
        EXPECT_EQ(apply_ips_patch(&rect, "data.bin", folder), EngineResult::ok);
        EXPECT_EQ(log.text(), "data.bin found patching...\n");
        EXPECT_EQ(read_file(at("data.bin")), bytes_of("keep"));
    }
}

TEST_F(ApplyIpsPatch, SavesThePatchWhenTheTargetIsMissing)
{
    const Bytes records = Bytes{0, 0, 1, 0, 1, 0x0A} + end_marker;
    // The saved file must begin with "PATCH" in both cases: here the signature is put back, and in
    // the rect below it is still in the payload and must not be doubled. The stub of 7 bytes is
    // left out.
    FoundRect taken_off = patch_rect(records, true, 7);
    EXPECT_EQ(apply_ips_patch(&taken_off, "game.exe", folder), EngineResult::ok);
    EXPECT_EQ(log.text(), "game.exe not found writing patch_game.exe.ips...\n");
    EXPECT_EQ(read_file(at("patch_game.exe.ips")), bytes_of("PATCH") + records);  // no stub

    FoundRect kept = patch_rect(bytes_of("PATCH") + records, false, 7);
    EXPECT_EQ(apply_ips_patch(&kept, "other.exe", folder), EngineResult::ok);
    EXPECT_EQ(read_file(at("patch_other.exe.ips")), bytes_of("PATCH") + records);
    EXPECT_FALSE(read_file(at("game.exe")));
}

TEST_F(ApplyIpsPatch, ReportsAPatchFileThatCannotBeCreated)
{
    // A directory of the same name blocks the file even in a folder that replaces existing ones.
    std::filesystem::create_directory(at("patch_game.exe.ips"));
    FoundRect rect = patch_rect(Bytes{0, 0, 1, 0, 1, 0x0A}, true);
    EXPECT_EQ(apply_ips_patch(&rect, "game.exe", folder), EngineResult::cannot_write);
}

TEST_F(ApplyIpsPatch, RefusesRectsThatDoNotQualify)
{
    write_file(at("data.bin"), bytes_of("keep"));
    // Two bytes are refused, while the test above shows that three qualify. The other rects each
    // break one condition: the flag, the buffer, or the place of the data in it.
    FoundRect small = patch_rect(Bytes{0, 0}, true);
    FoundRect not_patch = patch_rect(Bytes{0, 0, 1, 0, 1, 0x0A}, true);
    not_patch.header.flags &= static_cast<uint16_t>(~PATCH);
    FoundRect no_buffer = patch_rect(Bytes{0, 0, 1, 0, 1, 0x0A}, true);
    no_buffer.bytes.clear();
    FoundRect outside = patch_rect(Bytes{0, 0, 1, 0, 1, 0x0A}, true);
    // In 32 bits this offset plus the 6 bytes of payload would wrap to 5 and seem to lie inside
    // the buffer.
    outside.header.data_offset = 0xFFFFFFFFu;
    EXPECT_EQ(apply_ips_patch(&small, "data.bin", folder), EngineResult::not_qualified);
    EXPECT_EQ(apply_ips_patch(&not_patch, "data.bin", folder), EngineResult::not_qualified);
    EXPECT_EQ(apply_ips_patch(&no_buffer, "data.bin", folder), EngineResult::not_qualified);
    EXPECT_EQ(apply_ips_patch(&outside, "data.bin", folder), EngineResult::not_qualified);
    EXPECT_EQ(apply_ips_patch(&small, nullptr, folder), EngineResult::not_qualified);
    EXPECT_EQ(apply_ips_patch(nullptr, "data.bin", folder), EngineResult::not_qualified);
    // An empty log shows that the rects were refused before the target was reported as found.
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(read_file(at("data.bin")), bytes_of("keep"));
    EXPECT_EQ(directory.entries(), std::vector<std::string>{"data.bin"});
}

#if !defined(_WIN32)
TEST_F(ApplyIpsPatch, ATargetThatOpensButCannotBeReadStaysAsItIs)
{
    // On Linux a directory opens for reading, and every read of it fails.
    std::filesystem::create_directory(at("data.bin"));
    // A target that cannot be read must not be treated as missing: that would save a patch file
    // beside it, and the listing below shows none.
    FoundRect rect = patch_rect(Bytes{0, 0, 1, 0, 1, 0x0A}, true);
    EXPECT_EQ(apply_ips_patch(&rect, "data.bin", folder), EngineResult::cannot_write);
    EXPECT_EQ(log.text(), "");
    EXPECT_TRUE(std::filesystem::is_directory(at("data.bin")));
    EXPECT_EQ(directory.entries(), std::vector<std::string>{"data.bin"});
}

// A saved patch that does not fit on the disk is not left cut short.
TEST_F(ApplyIpsPatch, APatchFileThatFillsTheDiskIsRemoved)
{
    // The record has 3 + 2 + 8 = 13 bytes; with the marker and the signature the saved patch needs
    // 21, more than the 10 allowed below.
    const Bytes records = Bytes{0, 0, 1, 0, 8, 1, 2, 3, 4, 5, 6, 7, 8} + end_marker;
    FoundRect rect = patch_rect(records, true);
    // Holds for the whole process until the end of the test, so anything else that writes a file
    // in this scope is limited too.
    FileSizeLimit limit(10);
    EXPECT_EQ(apply_ips_patch(&rect, "game.exe", folder), EngineResult::cannot_write);
    EXPECT_EQ(directory.entries(), std::vector<std::string>{});
}
#endif

TEST_F(ApplyIpsPatch, TheWriterHandsPatchRectsOverUnderTheOutputName)
{
    write_file(at("data.bin"), Bytes(2, 0));
    FoundRect rect = patch_rect(Bytes{0, 0, 0, 0, 1, 0x09} + end_marker, true);
    rect.header.flags |= PARTED_FILE;  // dropped by normalisation
    // The field is cleared first so that the 11 copied characters are followed by zeros. The
    // writer drops the part up to the backslash, and so the patch reaches data.bin.
    rect.header.file_name.fill(0);
    std::copy_n("up\\data.bin", 11, rect.header.file_name.begin());
    EXPECT_EQ(write_rect_file(&rect, folder), EngineResult::ok);
    EXPECT_EQ(read_file(at("data.bin")), (Bytes{0x09, 0}));
    EXPECT_EQ(rect.header.flags & PARTED_FILE, 0);
}

// What a folder that keeps its files does with a patch: the target and a
// saved patch of that name are left as they are and told; a link is never
// followed, whatever the folder.
TEST_F(ApplyIpsPatch, LeavesTargetsAFolderKeepsAndNeverFollowsALink)
{
    std::vector<std::string> told;
    const auto collect = [](void* context, const WriteProblemReport& r) {
        // Indexed by the number of the problem, so the order must be that of WriteProblem; a value
        // added there needs a name here, or the lookup runs past the end.
        static const char* const kinds[] = {"exists", "patch_target", "link_target", "cannot_write",
                                            "no_room"};
        static_cast<std::vector<std::string>*>(context)->push_back(
            std::string(kinds[static_cast<int>(r.problem)]) + " " + r.path);
    };
    OutputFolder keeping = folder_at(folder_path.c_str(), false);
    keeping.tell = collect;
    keeping.context = &told;
    FoundRect rect = patch_rect(Bytes{0, 0, 0, 0, 1, 0x09} + end_marker, true);

    // The same result code stands for two different reports: an existing target is told as
    // "patch_target", an existing saved patch as "exists".
    write_file(at("data.bin"), bytes_of("target"));
    EXPECT_EQ(apply_ips_patch(&rect, "data.bin", keeping), EngineResult::exists);
    EXPECT_EQ(read_file(at("data.bin")), bytes_of("target"));
    // Without a target the next call turns to saving the patch, which then meets the older file of
    // that name.
    std::filesystem::remove(at("data.bin"));
    write_file(at("patch_data.bin.ips"), bytes_of("older patch"));
    EXPECT_EQ(apply_ips_patch(&rect, "data.bin", keeping), EngineResult::exists);
    EXPECT_EQ(read_file(at("patch_data.bin.ips")), bytes_of("older patch"));
    std::filesystem::remove(at("patch_data.bin.ips"));
#if !defined(_WIN32)
    // The copy keeps `tell` and `context`, so its report lands in `told` behind the first two.
    OutputFolder replacing = keeping;
    replacing.replace_existing = true;
    TempDirectory elsewhere;
    write_file(elsewhere.file("profile"), bytes_of("outside"));
    // The link leads to a file outside the folder. Even with replacing allowed, the call must
    // neither write through the link nor put a file in its place.
    std::filesystem::create_symlink(elsewhere.file("profile"), at("data.bin"));
    EXPECT_EQ(apply_ips_patch(&rect, "data.bin", replacing), EngineResult::exists);
    EXPECT_EQ(read_file(elsewhere.file("profile")), bytes_of("outside"));
    EXPECT_TRUE(std::filesystem::is_symlink(at("data.bin")));
    EXPECT_EQ(told, (std::vector<std::string>{"patch_target " + at("data.bin"),
                                              "exists " + at("patch_data.bin.ips"),
                                              "link_target " + at("data.bin")}));
#endif
}

TEST(FileLength, MeasuresAndRestoresThePosition)
{
    TempDirectory directory;
    write_file(directory.file("f"), Bytes(1234, 7));
    // Declared after the directory, so the file is closed before the directory is removed; Windows
    // does not delete a file held open this way.
    FileHandle file = open_binary(directory.file("f").c_str(), "rb");
    ASSERT_TRUE(file);
    // A position other than the start or the end shows that the old place is restored, and not
    // merely that the file is rewound.
    std::fseek(file.get(), 10, SEEK_SET);
    EXPECT_EQ(file_length(file.get()), 1234);
    EXPECT_EQ(std::ftell(file.get()), 10);
}

}  // namespace
