// What extraction does with a rect's check block, on hand-made pictures: a
// file whose checksums hold is written, one whose payload was changed, whose
// block is malformed or whose password is wrong is refused and nothing is
// written, and a rect without a block is read from data_offset as before.
#include "engine/check_block.h"
#include "engine/checksum.h"
#include "engine/extract_rects.h"
#include "engine/key_stream.h"
#include "engine/log.h"
#include "tests/engine/rect_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_directory.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

const Bytes file = bytes_of("the file as it was hidden, with a few words more.");

// A 40 x 4 picture that is one rect: header, block, payload. `change` may
// spoil the stream (bytes from the rect's start) before it is laid down.
TestPicture checked_picture(const char* password, const std::function<void(Bytes&)>& change = {})
{
    RectSpec spec;
    spec.name = "checked.txt";
    spec.width = 40;
    spec.height = 4;
    spec.payload = file;
    if (password) {
        // Enciphered as the hiding side does it.
        spec.flags |= CRYPTED;
        key_stream_seed(password);
        encipher_bytes(spec.payload.data(), static_cast<uint32_t>(spec.payload.size()));
    }
    CheckBlock block;
    block.payload_checksum = checksum_of(spec.payload.data(), spec.payload.size());
    block.file_checksum = checksum_of(file.data(), file.size());
    block.file_size = file.size();
    const Bytes encoded = encode_check_block(block);
    spec.data_offset = 80 + static_cast<uint32_t>(encoded.size());
    Bytes stream = rect_stream(spec);
    std::copy(encoded.begin(), encoded.end(), stream.begin() + 80);
    if (change)
        change(stream);
    TestPicture picture(40, 4);
    picture.put(0, stream);
    return picture;
}

ExtractionReport extract(const TestPicture& picture, const TempDirectory& dir,
                         const char* password = nullptr)
{
    const std::string folder = dir.path().string();
    set_log_sink([](const char*, size_t, void*) {}, nullptr);
    ExtractionReport report =
        extract_rects_report(picture.data(), picture.width(), picture.height(), password,
                             folder_at(folder.c_str(), false));
    set_log_sink(nullptr, nullptr);
    return report;
}

TEST(CheckVerdict, AFileWhoseChecksumsHoldIsWritten)
{
    for (const char* password : {static_cast<const char*>(nullptr), "pw"}) {
        const TempDirectory dir;
        const ExtractionReport report = extract(checked_picture(password), dir, password);
        EXPECT_EQ(report.count(), 1u);
        EXPECT_TRUE(report.refused_by_check.empty());
        EXPECT_TRUE(read_file_or_empty(dir.file("checked.txt")) == file);
    }
}

TEST(CheckVerdict, WhatItsCheckRefusesIsNotWritten)
{
    struct Case {
        const char* what;
        const char* hidden_with;
        const char* extracted_with;
        std::function<void(Bytes&)> change;
        CheckRefusal reason;
    };
    const Case cases[] = {
        {"a payload byte changed", nullptr, nullptr, [](Bytes& s) { s[80 + 38 + 5] ^= 0x20; },
         CheckRefusal::damaged},
        {"an enciphered payload byte changed", "pw", "pw", [](Bytes& s) { s[80 + 38 + 5] ^= 0x20; },
         CheckRefusal::damaged},
        {"the wrong password", "pw", "wrong", {}, CheckRefusal::wrong_password},
        {"a block longer than its room", nullptr, nullptr, [](Bytes& s) { s[80 + 6] = 39; },
         CheckRefusal::damaged},
        {"the stored file size changed", nullptr, nullptr, [](Bytes& s) { s[64] -= 1; },
         CheckRefusal::damaged},
    };
    for (const Case& c : cases) {
        const TempDirectory dir;
        const ExtractionReport report =
            extract(checked_picture(c.hidden_with, c.change), dir, c.extracted_with);
        EXPECT_EQ(report.count(), 0u) << c.what;
        ASSERT_EQ(report.refused_by_check.size(), 1u) << c.what;
        EXPECT_EQ(report.refused_by_check[0].reason, c.reason) << c.what;
        EXPECT_EQ(report.refused_by_check[0].name, "checked.txt") << c.what;
        EXPECT_TRUE(dir.entries().empty()) << c.what;
    }
}

TEST(CheckVerdict, ARectWithoutABlockIsReadFromDataOffsetAsBefore)
{
    // The room between header and payload holds no block: a reader that
    // knows none takes the payload where data_offset says.
    const TestPicture picture = checked_picture(nullptr, [](Bytes& s) { s[80] = 'X'; });
    const TempDirectory dir;
    const ExtractionReport report = extract(picture, dir);
    EXPECT_EQ(report.count(), 1u);
    EXPECT_TRUE(report.refused_by_check.empty());
    EXPECT_TRUE(read_file_or_empty(dir.file("checked.txt")) == file);
}

}  // namespace
