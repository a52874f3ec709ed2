// Every file the hiding engine turns into pictures comes back byte for byte
// from the extraction engine: from each picture on its own and from one large
// picture that shows all of them side by side, as a screen capture would.
// Where the format cannot give a file back (the stamped bytes of a PE), the
// test states the difference instead of skipping the case.
#include "encoder/hide_driver.h"
#include "encoder/low_bit_hiding.h"
#include "encoder/payload_analysis.h"
#include "encoder/rect_layout.h"
#include "engine/check_block.h"
#include "engine/checksum.h"
#include "engine/extract_rects.h"
#include "engine/payload_decoding.h"
#include "engine/key_stream.h"
#include "engine/known_headers.h"
#include "engine/log.h"
#include "tests/encoder/bmp_files.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

// The name serves as the stem of the picture files, as the name stored in the header and, in most
// cases, as the name of the extracted file. The limits and the threshold go to hide_file; the
// cover settings use neither.
struct FileCase {
    std::string name;
    Bytes bytes;
    uint32_t max_width = 100;
    uint32_t max_height = 100;
    uint32_t threshold = 80;
    bool has_target = false;  // an IPS patch whose target lies in the output folder
    Bytes target;
};

// The values index the array in setting_name, so the order here and there must stay the same.
enum class Setting { plain, password, home_key, force, cover_1, cover_2, cover_4 };

const char* const test_password = "s3cret pass";

// ---- generated files ----------------------------------------------------

class Generator {
public:
    // Equal seeds give equal bytes on each platform, because the output of mt19937 is fixed by the
    // standard and no library distribution is used.
    explicit Generator(uint32_t seed) : engine_(seed) {}
    Bytes random(size_t size, bool nonzero_end = true)
    {
        Bytes b(size);
        for (auto& v : b)
            v = static_cast<uint8_t>(engine_() >> 24);
        // A zero at the end would be cut off as a stub, so it is replaced to keep the stored size
        // of plain random files equal to their full size.
        if (nonzero_end && !b.empty() && b.back() == 0)
            b.back() = 0x5A;
        return b;
    }
    uint32_t below(uint32_t n) { return engine_() % n; }

private:
    std::mt19937 engine_;
};

void append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

void put32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

Bytes pe_like(Generator& g, size_t size, uint32_t pe_offset)
{
    // The size must be at least 64 and pe_offset + 1 must lie inside it. The signature is written
    // last, so with an offset of 12 it lands just behind the bytes that stamping replaces.
    Bytes b = g.random(size);
    b[0] = 'M';
    b[1] = 'Z';
    put32(b, 60, pe_offset);
    b[pe_offset] = 'P';
    b[pe_offset + 1] = 'E';
    return b;
}

Bytes ips_patch(Generator& g, bool truncation_with_zeros)
{
    Bytes p = {'P', 'A', 'T', 'C', 'H'};
    // Data record at 0x000010, 6 bytes; run record at 0x000040, 9 x 0x7F;
    // data record far past the end of the target.
    append(p, {0x00, 0x00, 0x10, 0x00, 0x06});
    append(p, g.random(6));
    // A size field of 0 marks a run: two bytes of length and one value follow. With a 40-byte
    // target this record starts beyond the end, so the gap from 40 to 64 has to be filled with
    // zeros.
    append(p, {0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x09, 0x7F});
    append(p, {0x00, 0x01, 0x00, 0x00, 0x03, 0x01, 0x00, 0x02});
    append(p, {'E', 'O', 'F'});
    // The size after the end marker is 0x000200 = 512, and its last byte is zero, so hiding must
    // not trim it. The patched target is 259 bytes long, below 512, so cutting it to that size
    // would change nothing.
    if (truncation_with_zeros)
        append(p, {0x00, 0x02, 0x00});
    return p;
}

Bytes zero_runs(Generator& g, int segments, uint32_t longest)
{
    Bytes b;
    for (int i = 0; i < segments; ++i) {
        // Each random piece has at least one byte and ends nonzero, so the zeros added next form a
        // run of exactly the drawn length. With the threshold of 80, longer runs split the file
        // and shorter ones do not.
        append(b, g.random(1 + g.below(longest)));
        b.resize(b.size() + g.below(longest), 0);
    }
    return b;
}

std::vector<FileCase> generated_files()
{
    Generator g(0x6A7E5EEDu);
    std::vector<FileCase> cases;
    // Names must differ, and none may begin with another full name, because pictures_named finds a
    // file's pictures by prefix.
    auto add = [&](std::string name, Bytes bytes, uint32_t w = 100, uint32_t h = 100) {
        FileCase c;
        c.name = std::move(name);
        c.bytes = std::move(bytes);
        c.max_width = w;
        c.max_height = h;
        cases.push_back(std::move(c));
    };
    // The sizes 82 and 83 lie on both sides of what the smallest picture holds, 27 * 2 * 3 - 80 =
    // 82 bytes.
    for (size_t size : {1, 2, 15, 16, 82, 83, 200, 1000, 12000})
        add("random_" + std::to_string(size) + ".bin", g.random(size));
    add("one_zero.bin", Bytes(1, 0));
    add("zeros.bin", Bytes(1000, 0));
    add("zero_runs.bin", zero_runs(g, 12, 300), 60, 40);
    add("zero_tail.bin", [&] {
        Bytes b = g.random(500);
        b.resize(900, 0);
        return b;
    }());
    add("zero_head.bin", [&] {
        Bytes b(400, 0);
        append(b, g.random(300));
        return b;
    }());
    add("elf.bin", [&] {
        Bytes b = g.random(700);
        b[0] = 0x7F;
        b[1] = 'E';
        b[2] = 'L';
        b[3] = 'F';
        return b;
    }());
    add("dos.exe", [&] {
        // At 64 bytes "MZ" counts as DOS whatever the random offset field says, so this file must
        // come back without a stamp.
        Bytes b = g.random(64);
        b[0] = 'M';
        b[1] = 'Z';
        return b;
    }());
    add("plain_pe.exe", pe_like(g, 3000, 0x100));
    add("kkrunchy.exe", pe_like(g, 2000, 12));
    add("mingw.exe", [&] {
        Bytes b = g.random(4000);
        std::copy(mingw_header_template.begin(), mingw_header_template.end(), b.begin());
        // These bytes differ from the template, so the long known header is recognised only after
        // stamping, and the file comes back with the stamp in their place.
        for (int i = 2; i < 12; ++i)
            b[i] = static_cast<uint8_t>(0x90 + i);
        return b;
    }());
    // Small maximum sizes force many parts: 28 x 2 allows 3 * 28 * 1 + 2 = 86 bytes a part, and 30
    // x 3 on the next line allows 3 * 30 * 2 + 2 = 182. Their pictures count towards the 255 that
    // one joined extraction can hold.
    add("many_parts.bin", g.random(5000), 28, 2);
    add("parts_30x3.bin", g.random(9000), 30, 3);
    // Later parts that begin like a patch and like a PE: continuations, not
    // files of their own.
    add("continuations.bin", [&] {
        Bytes b = g.random(150);
        b.resize(250, 0);
        // The nonzero byte that ends a long zero run still belongs to the part before it. After
        // 100 zeros, more than the threshold of 80, 'Q' closes the first part and the next one
        // starts exactly at 'P'.
        b.push_back('Q');
        append(b, {'P', 'A', 'T', 'C', 'H'});
        append(b, g.random(120));
        b.resize(b.size() + 100, 0);
        b.push_back('Q');
        append(b, pe_like(g, 300, 0x80));
        return b;
    }());
    // Around the room limit of 40 x 20 pictures (3 x 40 x 19 = 2280 bytes a
    // part, plus two) and the whole picture (2400 bytes, 2320 of payload).
    for (size_t size : {2280, 2281, 2282, 2283, 2284, 2319, 2320, 2321})
        add("edge_" + std::to_string(size) + ".bin", g.random(size), 40, 20);
    for (bool zeros : {false, true}) {
        FileCase with_target;
        with_target.name = zeros ? "truncating.ips" : "patch.ips";
        with_target.bytes = ips_patch(g, zeros);
        with_target.has_target = true;
        with_target.target = g.random(40);
        cases.push_back(with_target);
        add(zeros ? "lone_truncating.ips" : "lone_patch.ips", ips_patch(g, zeros));
    }
    return cases;
}

// ---- what extraction must give ------------------------------------------

Bytes apply_ips(Bytes target, const Bytes& patch)
{
    // The signature takes five bytes, and the records follow without padding. Sizes and offsets
    // are stored highest byte first.
    size_t pos = 5;
    auto be = [&](size_t at, int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v = v << 8 | patch[at + i];
        return v;
    };
    // For ips_patch(g, false) the position goes 5, 16, 24, 32, and 35 - 32 = 3 bytes are left, so
    // the loop ends by itself. With a truncation size six are left, the loop runs once more and
    // stops at the marker 0x454F46, which is "EOF". Records must be complete, as the unsigned
    // difference would wrap if pos passed the end.
    while (patch.size() - pos > 5) {
        const uint32_t offset = be(pos, 3), size = be(pos + 3, 2);
        if (offset == 0x454F46)
            break;
        const uint32_t length = size ? size : be(pos + 5, 2);
        if (target.size() < offset + length)
            target.resize(offset + length, 0);
        for (uint32_t i = 0; i < length; ++i)
            target[offset + i] = size ? patch[pos + 5 + i] : patch[pos + 7];
        // A data record takes 3 + 2 bytes and its data, while a run takes 3 + 2 + 2 + 1 = 8
        // however long it is.
        pos += size ? 5 + size : 8;
    }
    return target;
}

struct Expected {
    std::string file;  // the file extraction writes
    Bytes bytes;
};

Expected expected_output(const FileCase& c, bool forced)
{
    // The patch test comes first and holds under FORCE as well. A patch is applied to the file of
    // the same name when that is present; otherwise the patch itself is written, under a name with
    // "patch_" in front and ".ips" behind.
    if (is_ips_patch(c.bytes.data(), static_cast<uint32_t>(c.bytes.size())))
        return c.has_target ? Expected{c.name, apply_ips(c.target, c.bytes)}
                            : Expected{"patch_" + c.name + ".ips", c.bytes};
    Bytes bytes = c.bytes;
    if (!forced &&
        executable_kind(bytes.data(), static_cast<uint32_t>(bytes.size())) == executable_pe) {
        // The format keeps the stamp: bytes 2 to 11 come back as "ZED KR404 ".
        const std::string stamp = "ZED KR404 ";
        std::copy(stamp.begin(), stamp.end(), bytes.begin() + 2);
    }
    return {c.name, bytes};
}

// ---- hiding ---------------------------------------------------------------

struct Hidden {
    // Points into the vector of cases, which must outlive this object and must not grow while it
    // is in use.
    const FileCase* file;
    std::vector<std::string> pictures;
};

Bytes cover_for(uint32_t width, uint32_t height)
{
    Bytes c(size_t{width} * height * 3);
    for (size_t i = 0; i < c.size(); ++i)
        c[i] = static_cast<uint8_t>((i * 7) ^ (i >> 5));
    return c;
}

// A cover just large enough for `bits` bits per byte: 80 + (8 / bits) x the
// stored size, plus one byte, rounded up to whole rows of 40 pixels.
int hide_in_cover(const FileCase& c, int bits, const char* password, HideCheck check,
                  const std::string& path, uint32_t* stored_size)
{
    auto rect = build_cover_rect(c.name.c_str(), c.bytes.data(),
                                 static_cast<uint32_t>(c.bytes.size()), 4096, password, check);
    if (!rect)
        return -100;
    *stored_size = rect->header.file_size;
    const uint64_t needed =
        rect->header.data_offset + uint64_t{8u / bits} * rect->header.file_size + 1;
    const uint32_t width = 40;
    const uint32_t height = std::max<uint32_t>(3, static_cast<uint32_t>((needed + 119) / 120));
    Bytes cover = cover_for(width, height);
    const CountedResult got = hide_payload(rect.get(), cover, width, height);
    if (!got.ok())
        return result_code(got.result);
    return write_rect_picture(rect.get(), path.c_str(), bmp_writer()) == EngineResult::ok
               ? static_cast<int>(got.count)
               : -200;
}

// The folder of the running test: pictures go to its pics/, extracted files
// to its alone/ and joined/.
const TempDirectory* current_place = nullptr;

// The helpers below find the folder through current_place, so a Place must be alive when they run
// and two must not overlap. The pointer is cleared before the destructor of TempDirectory runs.
struct Place : TempDirectory {
    Place() { current_place = this; }
    ~Place() { current_place = nullptr; }
};

std::string in_place(const std::string& name) { return current_place->file(name); }

std::vector<std::string> pictures_named(const std::string& stem)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(in_place("pics"))) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(stem, 0) == 0)
            found.push_back(entry.path().string());
    }
    // Directory order is unspecified, so the paths are sorted, but as text: part 10 comes before
    // part 2. A file of more than ten parts is therefore laid out of order in the joined picture,
    // and extraction has to order the parts by what they carry, not by where they stand.
    std::sort(found.begin(), found.end());
    return found;
}

// Settings without a cover also give 4 here, so is_cover has to be asked first.
int cover_bits(Setting s) { return s == Setting::cover_1 ? 1 : s == Setting::cover_2 ? 2 : 4; }

bool is_cover(Setting s)
{
    return s == Setting::cover_1 || s == Setting::cover_2 || s == Setting::cover_4;
}

const char* hide_password(Setting s)
{
    if (s == Setting::home_key)
        return home_key();
    if (s == Setting::password || s == Setting::force || s == Setting::cover_2)
        return test_password;
    if (s == Setting::cover_4)
        return home_key();
    return nullptr;
}

const char* extract_password(Setting s)
{
    // Pictures hidden with home_key() must open without a password. So must those made under
    // force, although hide_password gives them the test password.
    return (s == Setting::password || s == Setting::cover_2) ? test_password : nullptr;
}

// Hides one file; the pictures it made, or none when the format refuses it
// (checked to be exactly the refusal the layout predicts).
std::optional<Hidden> hide_case(const FileCase& c, Setting setting, HideCheck check)
{
    const std::string out = in_place("pics/" + c.name);
    const auto size = static_cast<uint32_t>(c.bytes.size());
    if (is_cover(setting)) {
        // The smallest cover the scanner examines (31 x 3) holds a small file
        // in fewer bits than asked.
        uint32_t stored = 0;
        const int bits = hide_in_cover(c, cover_bits(setting), hide_password(setting), check,
                                       out + ".png", &stored);
        if (stored > 100)
            EXPECT_EQ(bits, cover_bits(setting)) << c.name;
        else
            EXPECT_TRUE(bits >= 1 && bits <= cover_bits(setting)) << c.name << " " << bits;
        return Hidden{&c, {out + ".png"}};
    }
    const bool forced = setting == Setting::force;
    const CountedResult hid =
        hide_file(out.c_str(), c.name.c_str(), c.bytes.data(), size, c.max_width, c.max_height,
                  forced ? FORCE : 0, c.threshold, hide_password(setting), bmp_writer(), check);
    const int result = hid.ok() ? static_cast<int>(hid.count) : result_code(hid.result);
    const uint64_t room = 80 + check_block_size_for(c.name.c_str(), check);
    const bool fits_whole = uint64_t{size} + room <= uint64_t{c.max_width} * c.max_height * 3;
    if (forced && !fits_whole) {
        EXPECT_EQ(result, -3) << c.name << ": too large for one picture under FORCE";
        EXPECT_TRUE(pictures_named(c.name).empty());
        return std::nullopt;
    }
    Hidden hidden{&c, pictures_named(c.name + (result > 1 ? "" : ".png"))};
    EXPECT_GE(result, 1) << c.name;
    EXPECT_EQ(hidden.pictures.size(), static_cast<size_t>(std::max(result, 0))) << c.name;
    return hidden;
}

// ---- extracting -----------------------------------------------------------

RgbPicture side_by_side(const std::vector<RgbPicture>& pictures)
{
    RgbPicture all;
    for (const auto& p : pictures) {
        all.width += p.width;
        all.height = std::max(all.height, p.height);
    }
    // The scanner needs more than 30 columns and more than 2 rows, so a lone small picture gets a
    // white margin up to 31 x 3.
    all.width = std::max<uint32_t>(all.width, 31);
    all.height = std::max<uint32_t>(all.height, 3);
    all.rgb.assign(size_t{all.width} * all.height * 3, 0xFF);
    size_t left = 0;
    for (const auto& p : pictures) {
        for (uint32_t y = 0; y < p.height; ++y)
            std::copy_n(&p.rgb[size_t{y} * p.width * 3], p.width * 3,
                        &all.rgb[(size_t{y} * all.width) * 3 + left]);
        // The offset counts bytes, not pixels. Lower pictures leave white below them, since the
        // buffer starts out as 0xFF.
        left += size_t{p.width} * 3;
    }
    return all;
}

int extract_in(const std::string& dir, const RgbPicture& picture, const char* password)
{
    // The path is kept in a local so that the pointer handed to folder_at stays valid until
    // extraction has finished.
    const std::string folder = in_place(dir);
    return extract_rects(picture.rgb.data(), picture.width, picture.height, password,
                         folder_at(folder.c_str(), true));
}

// This has to run before each extraction and for each output folder, because patching replaces the
// target under its own name.
void place_targets(const std::vector<Hidden>& hidden, const std::string& dir)
{
    for (const Hidden& h : hidden)
        if (h.file->has_target)
            write_file(in_place(dir + "/" + h.file->name), h.file->target);
}

void expect_file(const std::string& dir, const FileCase& c, Setting setting, const char* how)
{
    const Expected expected = expected_output(c, setting == Setting::force);
    const Bytes got = read_file_or_empty(in_place(dir + "/" + expected.file));
    // Comparing inside EXPECT_TRUE keeps thousands of byte values out of a failure message, which
    // gives the two sizes instead.
    EXPECT_TRUE(got == expected.bytes) << c.name << " " << how << ": " << got.size() << " bytes, "
                                       << expected.bytes.size() << " expected";
    // Guards the expectation itself: where a stamp is expected, the output must really differ from
    // the input. Patched targets are left out because they differ from the patch anyway.
    if (expected.file == c.name && expected.bytes != c.bytes && !c.has_target) {
        EXPECT_NE(got, c.bytes) << c.name << ": a PE comes back stamped";
    }
}

// What every picture's block says: the stored payload's checksum (after
// unhiding), and of the whole file what extraction writes of it.
void expect_blocks(const Hidden& h, Setting setting)
{
    const Expected expected = expected_output(*h.file, setting == Setting::force);
    for (const std::string& path : h.pictures) {
        const auto picture = read_bmp(path);
        ASSERT_TRUE(picture);
        FoundRectList rects;
        scan_rects(picture->rgb.data(), picture->width, picture->height, rects);
        if (picture->width <= 30 || picture->height <= 2)
            continue;  // found only beside others
        ASSERT_EQ(rects.size(), 1u) << path;
        FoundRect& rect = rects[0];
        const CheckBlockResult read = read_check_block(rect);
        ASSERT_EQ(read.read, CheckBlockRead::valid) << path;
        if (rect.header.flags & HIDED) {
            ASSERT_TRUE(unhide_payload(&rect).ok()) << path;
        }
        EXPECT_EQ(read.block.payload_checksum,
                  checksum_of(rect.bytes.data() + rect.header.data_offset, rect.header.file_size))
            << path;
        EXPECT_EQ(read.block.part_count, h.pictures.size()) << path;
        if (expected.file != h.file->name || h.file->has_target)
            continue;  // the block checks an IPS patch, not the file it patches
        EXPECT_EQ(read.block.file_size, expected.bytes.size()) << path;
        EXPECT_EQ(read.block.file_checksum,
                  checksum_of(expected.bytes.data(), expected.bytes.size()))
            << path;
    }
}

void check_alone(const std::vector<Hidden>& hidden, Setting setting)
{
    fs::create_directory(in_place("alone"));
    place_targets(hidden, "alone");
    for (const Hidden& h : hidden) {
        if (h.pictures.size() != 1)
            continue;  // the parts of a file are joined only in one picture
        const auto picture = read_bmp(h.pictures[0]);
        ASSERT_TRUE(picture);
        // Small files give pictures such as 27 x 2, which are below the scanner's minimum. They
        // must yield 0 files here and are recovered in the joined picture instead.
        const bool scanned = picture->width > 30 && picture->height > 2;
        EXPECT_EQ(extract_in("alone", *picture, extract_password(setting)), scanned ? 1 : 0)
            << h.file->name << " " << picture->width << "x" << picture->height;
        if (scanned)
            expect_file("alone", *h.file, setting, "alone");
    }
}

void check_joined(const std::vector<Hidden>& hidden, Setting setting)
{
    fs::create_directory(in_place("joined"));
    place_targets(hidden, "joined");
    std::vector<RgbPicture> pictures;
    for (const Hidden& h : hidden)
        for (const std::string& path : h.pictures)
            pictures.push_back(*read_bmp(path));
    // Beyond 255 pictures one extraction would drop some, and the comparisons after this would
    // fail for that reason alone. New cases must keep the total within this bound.
    ASSERT_LE(pictures.size(), 255u);
    const RgbPicture all = side_by_side(pictures);
    pictures.clear();
    // The return value counts files, not pictures, so the parts of a split file add 1 together.
    EXPECT_EQ(extract_in("joined", all, extract_password(setting)),
              static_cast<int>(hidden.size()));
    for (const Hidden& h : hidden)
        expect_file("joined", *h.file, setting, "joined");
}

// Every setting with the check block the tool writes, and without it.
class RoundTrip : public ::testing::TestWithParam<std::tuple<Setting, HideCheck>> {};

TEST_P(RoundTrip, EveryFileComesBackFromItsPicturesAndFromAScreenCapture)
{
    const Setting setting = std::get<0>(GetParam());
    const std::vector<FileCase> files = generated_files();
    Place dir;
    fs::create_directory(in_place("pics"));
    set_log_sink([](const char*, size_t, void*) {}, nullptr);
    std::vector<Hidden> hidden;
    for (const FileCase& c : files)
        if (auto h = hide_case(c, setting, std::get<1>(GetParam())))
            hidden.push_back(*h);
    if (std::get<1>(GetParam()) == HideCheck::stored)
        for (const Hidden& h : hidden)
            expect_blocks(h, setting);
    check_alone(hidden, setting);
    check_joined(hidden, setting);
    set_log_sink(nullptr, nullptr);
}

// One extraction holds at most 255 rects, and parts are joined within one
// extraction: a file of 256 parts comes back as its first 255 parts (the
// tool refuses to make such a file's pictures).
TEST(RoundTripLimit, AFileOfMorePartsThanOneExtractionFindsComesBackCut)
{
    Generator g(9);
    const Bytes file = g.random(256 * 86);
    Place dir;
    fs::create_directory(in_place("pics"));
    set_log_sink([](const char*, size_t, void*) {}, nullptr);
    ASSERT_EQ(hide_file(in_place("pics/cut.bin").c_str(), "cut.bin", file.data(),
                        static_cast<uint32_t>(file.size()), 28, 2, 0, 80, nullptr, bmp_writer(),
                        HideCheck::none)
                  .count,
              256u);
    std::vector<RgbPicture> pictures;
    for (int part = 0; part < 256; ++part)
        pictures.push_back(*read_bmp(in_place("pics/cut.bin" + std::to_string(part) + ".png")));
    fs::create_directory(in_place("joined"));
    EXPECT_EQ(extract_in("joined", side_by_side(pictures), nullptr), 1);
    set_log_sink(nullptr, nullptr);
    const Bytes got = read_file_or_empty(in_place("joined/cut.bin"));
    EXPECT_EQ(got.size(), 255u * 86);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), file.begin()));
}

std::string setting_name(const ::testing::TestParamInfo<std::tuple<Setting, HideCheck>>& info)
{
    static const char* const names[] = {"plain",
                                        "password",
                                        "home_key",
                                        "force",
                                        "cover_1_bit",
                                        "cover_2_bits_password",
                                        "cover_4_bits_home_key"};
    return std::string(names[static_cast<int>(std::get<0>(info.param))]) +
           (std::get<1>(info.param) == HideCheck::stored ? "_checked" : "_unchecked");
}

INSTANTIATE_TEST_SUITE_P(Settings, RoundTrip,
                         ::testing::Combine(::testing::Values(Setting::plain, Setting::password,
                                                              Setting::home_key, Setting::force,
                                                              Setting::cover_1, Setting::cover_2,
                                                              Setting::cover_4),
                                            ::testing::Values(HideCheck::stored, HideCheck::none)),
                         setting_name);

}  // namespace
