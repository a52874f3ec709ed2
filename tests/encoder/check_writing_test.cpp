// What a checked hide stores: the header's name field that readers without
// the block use, the UTF-8 name in the block, the block between header and
// payload in every part (plain in a cover), and the same pictures as before
// without the check.
#include "encoder/check_writing.h"
#include "encoder/hide_driver.h"
#include "encoder/low_bit_hiding.h"
#include "encoder/stored_name.h"
#include "engine/check_block.h"
#include "engine/checksum.h"
#include "engine/extract_rects.h"
#include "engine/log.h"
#include "engine/rect_header.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

TEST(StoredName, TheFieldKeepsWhatReadersWithoutTheBlockCanUse)
{
    const std::string sixty(56, 'n');
    struct Case {
        std::string name;
        std::string field;
        bool in_block;
    };
    const Case cases[] = {
        {"notes.txt", "notes.txt", false},
        {std::string(42, 'a'), std::string(42, 'a'), false},
        // Windows-1252 has every character: what a picture made on Windows holds.
        {"r\xC3\xA9sum\xC3\xA9 \xC3\xA9t\xC3\xA9.txt", "r\xE9sum\xE9 \xE9t\xE9.txt", true},
        {"\xE2\x82\xAC \xC5\x93uvre.txt", "\x80 \x9Cuvre.txt", true},
        // Greek and Japanese have none: an ASCII stand-in, one "_" a character.
        {"\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC.txt", "________.txt",
         true},
        {"\xE6\x97\xA5\xE6\x9C\xAC.txt", "__.txt", true},
        {"r\xC3\xA9sum\xC3\xA9 \xE6\x97\xA5.txt", "r_sum_ _.txt", true},
        // Too long for 42 bytes: cut, the extension kept.
        {sixty + ".txt", std::string(38, 'n') + ".txt", true},
        // Bytes that are not UTF-8 are stored as given, without a block name.
        {"caf\xE9.txt", "caf\xE9.txt", false},
    };
    for (const Case& c : cases) {
        const StoredName stored = stored_name_for(c.name);
        EXPECT_EQ(stored.field, c.field) << c.name;
        EXPECT_LE(stored.field.size(), 42u) << c.name;
        EXPECT_EQ(stored.block_name, c.in_block ? c.name : "") << c.name;
    }
}

// The pixels hide_file hands its writer, by picture (the file itself is left
// empty).
int capture(void* context, const PictureSink& sink, uint32_t width, uint32_t height,
            const uint8_t* rgb)
{
    auto& pictures = *static_cast<std::map<std::string, Bytes>*>(context);
    pictures[sink.path].assign(rgb, rgb + size_t{width} * height * 3);
    return 0;
}

struct Hidden {
    int result = 0;
    std::map<std::string, Bytes> pictures;  // each a whole rect, header first, by name
};

Hidden hide(const Bytes& file, const std::string& name, uint32_t max_width, uint32_t max_height,
            HideCheck check, const char* password = nullptr)
{
    Hidden h;
    const TempDirectory dir;
    set_log_sink([](const char*, size_t, void*) {}, nullptr);
    h.result =
        static_cast<int>(hide_file(dir.file("out").c_str(), name.c_str(), file.data(),
                                   static_cast<uint32_t>(file.size()), max_width, max_height, 0, 80,
                                   password, PictureWriter{&capture, &h.pictures}, check)
                             .count);
    set_log_sink(nullptr, nullptr);
    return h;
}

FoundRect rect_of(const Bytes& picture)
{
    FoundRect rect;
    rect.header = decode_rect_header(picture.data());
    rect.bytes = picture;
    return rect;
}

Bytes counting(size_t size)
{
    Bytes b(size);
    for (size_t i = 0; i < size; ++i)
        b[i] = static_cast<uint8_t>(1 + i % 251);
    return b;
}

TEST(CheckedHide, EveryPartCarriesTheBlockBetweenHeaderAndPayload)
{
    const std::string name = "\xCE\xB1\xCE\xB2.bin";  // Greek: the UTF-8 name goes in the block
    const Bytes file = counting(1000);
    const Hidden h = hide(file, name, 40, 6, HideCheck::stored, "pass");
    ASSERT_GT(h.result, 1);
    ASSERT_EQ(h.pictures.size(), static_cast<size_t>(h.result));
    uint64_t stored = 0;
    for (const auto& [path, picture] : h.pictures) {
        const FoundRect rect = rect_of(picture);
        EXPECT_EQ(rect_file_name(rect.header), "__.bin") << path;
        EXPECT_EQ(rect.header.data_offset, 80 + check_block_size(name.size())) << path;
        EXPECT_TRUE(rect.header.flags & CRYPTED) << path;
        const CheckBlockResult read = read_check_block(rect);
        ASSERT_EQ(read.read, CheckBlockRead::valid) << path;
        EXPECT_EQ(read.block.name, name);
        EXPECT_EQ(read.block.part_count, static_cast<uint32_t>(h.result));
        EXPECT_EQ(read.block.file_size, file.size());
        EXPECT_EQ(read.block.file_checksum, checksum_of(file.data(), file.size()));
        // The payload as it lies in the picture: enciphered.
        EXPECT_EQ(read.block.payload_checksum,
                  checksum_of(picture.data() + rect.header.data_offset, rect.header.file_size));
        stored += rect.header.file_size;
    }
    EXPECT_EQ(stored, file.size());
}

TEST(CheckedHide, TheSmallestPicturesStillTakeAPartEach)
{
    // 28 x 2 pixels hold 168 bytes: 80 of header, 38 of block, 50 of payload.
    const Bytes file = counting(500);
    const Hidden h = hide(file, "small.bin", 28, 2, HideCheck::stored);
    ASSERT_EQ(h.result, 11);  // ten parts of 47 bytes (limit 46 + 1), one of 30
    for (const auto& [path, picture] : h.pictures)
        EXPECT_EQ(read_check_block(rect_of(picture)).block.part_count, 11u) << path;
}

TEST(CheckedHide, WithoutTheCheckThePicturesAreThoseOfTheFormatAsItWas)
{
    const std::string name = "r\xC3\xA9sum\xC3\xA9.txt";
    const Bytes file = counting(3000);
    const Hidden h = hide(file, name, 40, 10, HideCheck::none);
    ASSERT_GT(h.result, 1);
    for (const auto& [path, picture] : h.pictures) {
        const FoundRect rect = rect_of(picture);
        EXPECT_EQ(rect.header.data_offset, 80u) << path;
        EXPECT_EQ(rect_file_name(rect.header), name) << path;  // the name's bytes as given
        EXPECT_EQ(read_check_block(rect).read, CheckBlockRead::absent) << path;
    }
}

TEST(CheckedHide, ACoversBlockStaysPlainBehindTheHeader)
{
    const Bytes file = counting(200);
    set_log_sink([](const char*, size_t, void*) {}, nullptr);
    auto rect = build_cover_rect("c.bin", file.data(), 200, 4096, nullptr, HideCheck::stored);
    set_log_sink(nullptr, nullptr);
    ASSERT_TRUE(rect);
    const uint32_t offset = rect->header.data_offset;
    ASSERT_EQ(offset, 80 + check_block_size(0));
    const Bytes block(rect->bytes.begin() + 80, rect->bytes.begin() + offset);
    Bytes cover(40 * 20 * 3, 0xA5);
    ASSERT_EQ(hide_payload(rect.get(), cover, 40, 20).count, 1u);
    EXPECT_EQ(Bytes(rect->bytes.begin() + 80, rect->bytes.begin() + offset), block);
    EXPECT_EQ(read_check_block(*rect).read, CheckBlockRead::valid);
    EXPECT_EQ(rect->bytes[offset] & 0xFE, 0xA4);  // the payload in the low bits behind it
}

// Pictures laid side by side on white, tops aligned, as a capture shows them.
struct Page {
    uint32_t width = 0;
    uint32_t height = 0;
    Bytes rgb;
};

Page side_by_side(const std::vector<std::pair<uint32_t, const Bytes*>>& pictures)
{
    Page page;
    for (const auto& [width, rgb] : pictures) {
        page.width += width;
        page.height = std::max(page.height, static_cast<uint32_t>(rgb->size() / 3 / width));
    }
    page.width = std::max(page.width, 31u);
    page.height = std::max(page.height, 3u);
    page.rgb.assign(size_t{page.width} * page.height * 3, 0xFF);
    size_t left = 0;
    for (const auto& [width, rgb] : pictures) {
        const size_t row = size_t{width} * 3;
        for (size_t y = 0; y < rgb->size() / row; ++y)
            std::copy_n(rgb->data() + y * row, row, page.rgb.data() + y * page.width * 3 + left);
        left += row;
    }
    return page;
}

// A reader that knows nothing of the block takes the payload where
// data_offset says: the engine, with each block's magic wiped so that it
// sees none, gives the file back byte for byte.
TEST(CheckedHide, AReaderThatIgnoresTheBlockReadsTheFileWhole)
{
    const Bytes file = counting(5000);
    // 56 bytes: the block holds the name, the header its first 38 and ".txt".
    const std::string name = std::string(52, 'n') + ".txt";
    Hidden h = hide(file, name, 40, 20, HideCheck::stored, "pass");
    ASSERT_GT(h.result, 1);
    std::vector<std::pair<uint32_t, const Bytes*>> pictures;
    for (auto& [path, picture] : h.pictures) {
        ASSERT_EQ(read_check_block(rect_of(picture)).read, CheckBlockRead::valid);
        picture[80] = 0;  // "GVCK" no more
        pictures.push_back({decode_rect_header(picture.data()).rect_width, &picture});
    }
    const Page page = side_by_side(pictures);
    const TempDirectory out;
    const std::string folder = out.path().string();
    set_log_sink([](const char*, size_t, void*) {}, nullptr);
    const ExtractionReport report = extract_rects_report(page.rgb.data(), page.width, page.height,
                                                         "pass", folder_at(folder.c_str(), true));
    set_log_sink(nullptr, nullptr);
    ASSERT_EQ(report.count(), 1u);
    EXPECT_TRUE(report.refused_by_check.empty());
    EXPECT_EQ(report.files_written[0], std::string(38, 'n') + ".txt");  // the header's own
    EXPECT_TRUE(read_file_or_empty(out.file(report.files_written[0])) == file);
}

TEST(FileCheck, APeIsCheckedAsExtractionWritesItBackStamped)
{
    Bytes pe = counting(200);
    pe[0] = 'M';
    pe[1] = 'Z';
    pe[60] = 100;  // "PE" at offset 100
    pe[61] = pe[62] = pe[63] = 0;
    pe[100] = 'P';
    pe[101] = 'E';
    Bytes stamped = pe;
    const std::string stamp = "ZED KR404 ";
    std::copy(stamp.begin(), stamp.end(), stamped.begin() + 2);
    EXPECT_EQ(file_check_for(pe.data(), 200, 200, 0, 1, "").file_checksum,
              checksum_of(stamped.data(), stamped.size()));
    // Under FORCE nothing is stamped.
    EXPECT_EQ(file_check_for(pe.data(), 200, 200, FORCE, 1, "").file_checksum,
              checksum_of(pe.data(), pe.size()));
}

}  // namespace
