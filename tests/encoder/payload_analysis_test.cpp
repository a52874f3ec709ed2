/*
 * Pins down how a payload is examined and reduced before it is laid out in a picture. Small byte
 * arrays with chosen signatures go first through the signature and template lookups, then through
 * the whole analysis, which may stamp a PE, drop a known header and turn trailing zeros into a
 * count. The analysis tests compare flags, header id, remaining bytes and the exact log text,
 * because each step shows up in one of them. Further cases cover forced payloads and later parts
 * of a split file, where some of these steps must not happen.
 */
#include "encoder/payload_analysis.h"

#include "engine/known_headers.h"
#include "engine/rect_header.h"
#include "tests/engine/log_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes filled(size_t size, uint8_t value) { return Bytes(size, value); }

// The default fill is nonzero, so a payload built here has no zero tail for the analysis to cut
// off unless a test writes one.
Bytes with_prefix(const std::string& prefix, size_t size, uint8_t fill = 0x41)
{
    Bytes b(size, fill);
    std::copy(prefix.begin(), prefix.end(), b.begin());
    return b;
}

// "MZ" and a PE offset at byte 60 pointing at "PE".
Bytes pe_file(size_t size, uint32_t pe_offset)
{
    // The size must be at least 64, because the offset goes into bytes 60 to 63, lowest byte
    // first. When two bytes do not fit at the offset, no "PE" is written, which allows offsets far
    // outside the array.
    Bytes b(size, 0x41);
    b[0] = 'M';
    b[1] = 'Z';
    for (int i = 0; i < 4; ++i)
        b[60 + i] = static_cast<uint8_t>(pe_offset >> (8 * i));
    if (pe_offset + 1 < size) {
        b[pe_offset] = 'P';
        b[pe_offset + 1] = 'E';
    }
    return b;
}

Bytes template_bytes(uint16_t id)
{
    const uint8_t* t = known_header_bytes(id);
    const size_t length = id == 1 ? 14 : id == 2 ? 130 : id == 3 ? 2 : 5;
    return Bytes(t, t + length);
}

struct KindCase {
    const char* what;
    Bytes bytes;
    int kind;
};

TEST(ExecutableKind, RecognisesElfDosAndPeBySignatureAndSize)
{
    // The signature literals are split after "\x7F" because E is a hex digit and would otherwise
    // join the escape. The PE cases fix the bound as offset + 4 <= size: in 200 bytes, 196 passes,
    // while 197 gives DOS although both letters are present. An offset of 0xFFFFFFFE plus 4 would
    // wrap to 2 in 32 bits and pass that bound, so the sum must not be formed that way.
    const KindCase cases[] = {
        {"16-byte ELF",
         with_prefix("\x7F"
                     "ELF",
                     16),
         executable_elf},
        {"15-byte ELF is too short",
         with_prefix("\x7F"
                     "ELF",
                     15),
         executable_none},
        {"0x7F without ELF",
         with_prefix("\x7F"
                     "ELG",
                     32),
         executable_none},
        {"MZ and 62 bytes is DOS", with_prefix("MZ", 64), executable_dos},
        {"MZ at 64 bytes never reads the PE offset", pe_file(64, 40), executable_dos},
        {"PE at offset 128", pe_file(200, 128), executable_pe},
        {"PE offset 0x100 and more", pe_file(0x200, 0x100), executable_pe},
        {"PE offset at size - 3 is DOS", pe_file(200, 197), executable_dos},
        {"PE offset at size - 4 is PE", pe_file(200, 196), executable_pe},
        {"huge PE offset does not wrap", pe_file(200, 0xFFFFFFFE), executable_dos},
        {"no signature", filled(100, 0x41), executable_none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(executable_kind(c.bytes.data(), static_cast<uint32_t>(c.bytes.size())), c.kind)
            << c.what;
    EXPECT_EQ(executable_kind(nullptr, 100), executable_none);
}

struct HeaderCase {
    const char* what;
    Bytes bytes;
    int id;
};

Bytes appended(Bytes b, size_t extra)
{
    b.resize(b.size() + extra, 0x41);
    return b;
}

TEST(KnownHeaderId, LongerTemplateWinsAndOneByteMustRemain)
{
    // Templates 1 and 2 also begin with "MZ", so the lookup has to try them before the two-byte
    // template 3. A template counts only if a byte is left behind it: exactly 14 bytes of template
    // 1 fall through to id 3, which leaves 12, and a bare "MZ" or "PATCH" gives 0.
    const HeaderCase cases[] = {
        {"template 1 and more", appended(template_bytes(1), 1), 1},
        {"exactly template 1 is only MZ", template_bytes(1), 3},
        {"template 2 and more", appended(template_bytes(2), 1), 2},
        {"exactly template 2 is only MZ", template_bytes(2), 3},
        {"PATCH and more", with_prefix("PATCH", 6), 4},
        {"exactly PATCH", with_prefix("PATCH", 5), 0},
        {"PA and other letters", with_prefix("PAXCH", 10), 0},
        {"MZ alone", with_prefix("MZ", 2), 0},
        {"MZ and one byte", with_prefix("MZ", 3), 3},
        {"nothing known", filled(40, 7), 0},
    };
    for (const auto& c : cases) {
        const auto size = static_cast<uint32_t>(c.bytes.size());
        EXPECT_EQ(known_header_id(c.bytes.data(), size), c.id) << c.what;
        EXPECT_EQ(is_ips_patch(c.bytes.data(), size), c.id == 4) << c.what;
    }
    EXPECT_FALSE(is_ips_patch(nullptr, 10));
}

// The capture lives just for this call, so the returned text holds the lines of one analysis and
// replaces what an earlier call left in log.
PreparedPayload analyse(const Bytes& b, uint16_t flags, std::string* log,
                        PayloadStart start = PayloadStart::file_start)
{
    LogCapture capture;
    PreparedPayload p = analyse_payload_at(b.data(), static_cast<uint32_t>(b.size()), flags, start);
    *log = capture.text();
    return p;
}

// The valid length is p.size, not the length of p.bytes, so comparisons must cut the buffer there
// first.
Bytes stored(const PreparedPayload& p) { return Bytes(p.bytes.begin(), p.bytes.begin() + p.size); }

TEST(AnalysePayload, TrailingZerosBecomeTheStubButByteZeroStays)
{
    std::string log;
    const Bytes zeros(1000, 0);
    // A payload may not shrink to nothing: of 1000 zeros the first stays as data and the other 999
    // become the stub count.
    PreparedPayload p = analyse(zeros, 0, &log);
    EXPECT_EQ(p.size, 1u);
    EXPECT_EQ(p.stub_size, 999u);
    EXPECT_EQ(log, "Stub detected : 999 original size : 1000 reduced to : 1 \n");

    Bytes text = with_prefix("hello", 8);
    text[5] = text[6] = text[7] = 0;
    p = analyse(text, 0, &log);
    EXPECT_EQ(stored(p), with_prefix("hello", 5));
    EXPECT_EQ(p.stub_size, 3u);
    EXPECT_EQ(p.flags, 0);
}

TEST(AnalysePayload, LogsTheStubLineEvenWithoutTrailingZeros)
{
    std::string log;
    const PreparedPayload p = analyse(filled(20, 9), 0, &log);
    EXPECT_EQ(p.stub_size, 0u);
    EXPECT_EQ(log, "Stub detected : 0 original size : 20 reduced to : 20 \n");
}

TEST(AnalysePayload, KkrunchyExecutableIsStampedAndLosesTemplateOne)
{
    // A kkrunchy-packed executable: PE signature at offset 12, stamp bytes
    // different before the analysis.
    Bytes exe = pe_file(100, 12);
    exe[99] = 1;
    std::string log;
    // Stamping has to come before the template lookup. It replaces bytes 2 to 11, and only then do
    // "MZ", the ten stamp bytes and the "PE" at 12 add up to the 14 bytes of template 1, leaving
    // 100 - 14 = 86.
    const PreparedPayload p = analyse(exe, 0, &log);
    EXPECT_EQ(p.header_id, 1);
    EXPECT_EQ(p.flags, EXECUTABLE | KNOW_HEADER);
    EXPECT_EQ(p.size, 86u);
    EXPECT_EQ(stored(p), Bytes(exe.begin() + 14, exe.end()));
    EXPECT_EQ(log,
              "Windows executable (PE) detected !\n"
              "You use :\n"
              "kkrunchy best compressor ever ;) ZED KR404 Newbies on the scene !\n"
              "Save 14 bytes by know header\n"
              "Stub detected : 0 original size : 86 reduced to : 86 \n");
}

TEST(AnalysePayload, ToolchainDosStubMatchesTemplateTwoAfterStamping)
{
    Bytes exe = template_bytes(2);
    for (int i = 2; i < 12; ++i)
        exe[i] = static_cast<uint8_t>(0x90 + i);  // the original header bytes
    exe.resize(400, 0x33);
    std::string log;
    // As bytes 2 to 11 were changed above, template 2 can match only once the stamp has
    // overwritten them. Its 130 bytes then go, leaving 400 - 130 = 270.
    const PreparedPayload p = analyse(exe, 0, &log);
    EXPECT_EQ(p.header_id, 2);
    EXPECT_EQ(p.flags, EXECUTABLE | KNOW_HEADER);
    EXPECT_EQ(p.size, 270u);
    EXPECT_EQ(log,
              "Windows executable (PE) detected !\n"
              "Save 130 bytes by know header\n"
              "Stub detected : 0 original size : 270 reduced to : 270 \n");
}

TEST(AnalysePayload, ForceKeepsEveryByteAndOnlyAddsExecutable)
{
    Bytes exe = pe_file(100, 12);  // ends in 0x41, then zeros
    exe.resize(120, 0);
    std::string log;
    // The same PE without FORCE would be stamped, lose 14 bytes and have its 20 zeros counted as a
    // stub. Here detection sets a flag and a log line, and the 120 bytes stay as they are.
    const PreparedPayload p = analyse(exe, FORCE, &log);
    EXPECT_EQ(p.flags, FORCE | EXECUTABLE);
    EXPECT_EQ(p.header_id, 0);
    EXPECT_EQ(p.stub_size, 0u);
    EXPECT_EQ(stored(p), exe);
    EXPECT_EQ(log, "Windows executable (PE) detected !\n");
}

TEST(AnalysePayload, PeMatchingNoTemplateKeepsItsStampAndLosesOnlyMz)
{
    Bytes exe = pe_file(300, 200);
    std::string log;
    const PreparedPayload p = analyse(exe, 0, &log);
    EXPECT_EQ(p.header_id, 3);
    // The stamp covers bytes 2 to 11 and the known header takes bytes 0 and 1, so the stored 298
    // bytes begin with the stamp and the ten original bytes are gone for good.
    Bytes expected = exe;
    const std::string stamp = "ZED KR404 ";
    std::copy(stamp.begin(), stamp.end(), expected.begin() + 2);
    EXPECT_EQ(stored(p), Bytes(expected.begin() + 2, expected.end()));
}

TEST(AnalysePayload, IpsPatchIsMarkedAlsoUnderForce)
{
    const Bytes patch = with_prefix(
        "PATCH\x00\x00\x10\x00\x01\x7F"
        "EOF",
        14);
    std::string log;
    PreparedPayload p = analyse(patch, 0, &log);
    EXPECT_EQ(p.flags, PATCH | KNOW_HEADER);
    EXPECT_EQ(p.header_id, 4);
    EXPECT_EQ(p.size, 9u);
    EXPECT_EQ(log,
              "IPS Patch detected !\n"
              "Save 5 bytes by know header\n"
              "Stub detected : 0 original size : 9 reduced to : 9 \n");

    // The PATCH flag does not depend on the signature being dropped: under FORCE it is still set
    // while header id 0 shows that the five bytes were kept.
    p = analyse(patch, FORCE, &log);
    EXPECT_EQ(p.flags, PATCH | FORCE);
    EXPECT_EQ(p.header_id, 0);
    EXPECT_EQ(p.size, 14u);
    EXPECT_EQ(log, "IPS Patch detected !\n");
}

TEST(AnalysePayload, IpsPatchKeepsItsTrailingZeros)
{
    // "EOF" and a 3-byte truncation size ending in zeros: a patch saved
    // without its stub would lose them.
    const Bytes patch = {'P', 'A', 'T', 'C', 'H', 0, 0, 1, 0, 1, 9, 'E', 'O', 'F', 0, 0x10, 0};
    std::string log;
    const PreparedPayload p = analyse(patch, 0, &log);
    EXPECT_EQ(p.stub_size, 0u);
    EXPECT_EQ(stored(p), Bytes(patch.begin() + 5, patch.end()));
    EXPECT_NE(log.find("Stub detected : 0 original size : 12 reduced to : 12 \n"),
              std::string::npos);
}

TEST(AnalysePayload, CallersBytesStayUnchanged)
{
    // The input has to be a PE that gets stamped, since a payload that is merely shortened would
    // not reveal a write into the caller's array.
    const Bytes exe = pe_file(300, 200);
    const Bytes before = exe;
    std::string log;
    analyse(exe, 0, &log);
    EXPECT_EQ(exe, before);
}

TEST(AnalysePayload, ContinuationIsNeitherStampedNorMarkedPatch)
{
    // A later part of a split file that happens to begin like a PE or a patch:
    // stamping or PATCH would change what extraction writes back.
    std::string log;
    const Bytes exe = pe_file(300, 200);
    PreparedPayload p = analyse(exe, PARTED_FILE, &log, PayloadStart::continuation);
    EXPECT_EQ(p.flags, PARTED_FILE | EXECUTABLE | KNOW_HEADER);
    EXPECT_EQ(p.header_id, 3);
    // Dropping "MZ" is allowed in a continuation because the header id lets it be put back
    // exactly, whereas the stamp would replace bytes 2 to 11 with no record of them.
    EXPECT_EQ(stored(p), Bytes(exe.begin() + 2, exe.end()));

    const Bytes patch = with_prefix("PATCHwork", 40);
    p = analyse(patch, PARTED_FILE, &log, PayloadStart::continuation);
    EXPECT_EQ(p.flags, PARTED_FILE | KNOW_HEADER);
    EXPECT_EQ(p.header_id, 4);
    EXPECT_EQ(log.find("IPS"), std::string::npos);
}

}  // namespace
