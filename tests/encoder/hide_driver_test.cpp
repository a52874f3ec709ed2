#include "encoder/hide_driver.h"

#include "encoder/low_bit_hiding.h"
#include "encoder/rect_layout.h"
#include "engine/key_stream.h"
#include "tests/encoder/bmp_files.h"
#include "tests/support/temp_directory.h"
#include "tests/engine/log_capture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

// With the default start the values run from 1 to 200 and begin again, so the data holds no zero
// run that could split a file where a test does not mean it to. A start above 56 would wrap past
// 255 and bring zeros in.
Bytes counting(size_t size, uint8_t first = 1)
{
    Bytes b(size);
    for (size_t i = 0; i < size; ++i)
        b[i] = static_cast<uint8_t>(first + i % 200);  // never 0
    return b;
}

// The folder of the running test, where its pictures go.
const TempDirectory* current_place = nullptr;

// The base class makes the folder before the pointer is set, and removes it after the pointer is
// cleared. One Place at a time: a nested one would leave the pointer null when it ends, with the
// outer folder still in use.
struct Place : TempDirectory {
    Place() { current_place = this; }
    ~Place() { current_place = nullptr; }
};

// Without a Place the name stays relative to the working directory.
std::string in_place(const std::string& name)
{
    return current_place ? current_place->file(name) : name;
}

// A result as the numbers the tables give: the count, or the result's code.
int number_of(const CountedResult& r)
{
    return r.ok() ? static_cast<int>(r.count) : result_code(r.result);
}

int hide(const Bytes& b, uint32_t max_width, uint32_t max_height, uint16_t flags = 0,
         const char* password = nullptr, const char* output = nullptr, uint32_t threshold = 80)
{
    const std::string base = in_place(output ? output : "in.bin");
    const CountedResult r =
        hide_file(base.c_str(), "in.bin", b.data(), static_cast<uint32_t>(b.size()), max_width,
                  max_height, flags, threshold, password, bmp_writer(), HideCheck::none);
    return number_of(r);
}

RectHeader header_of(const std::string& name)
{
    const std::string path = in_place(name);
    const auto picture = read_bmp(path);
    EXPECT_TRUE(picture) << path;
    // The header is 80 bytes long, so a smaller picture is not decoded. The caller then gets a
    // default header, and its own checks go on after the failure recorded above.
    if (!picture || picture->rgb.size() < 80)
        return {};
    return decode_rect_header(picture->rgb.data());
}

// Cuts the payload out by the offset and size in the picture's own header, which leaves out the
// filling behind it. Enciphered bytes come back still enciphered.
Bytes payload_of(const std::string& name)
{
    const auto picture = read_bmp(in_place(name));
    const RectHeader h = decode_rect_header(picture->rgb.data());
    return Bytes(picture->rgb.begin() + h.data_offset,
                 picture->rgb.begin() + h.data_offset + h.file_size);
}

// Sorted because a directory is listed in no particular order. Needs a live Place.
std::vector<std::string> files_here()
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(current_place->path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The driver's own lines, without those of the analysis and the layout, and
// with the pictures named without their folder.
std::string driver_lines(const std::string& log)
{
    std::istringstream in(log);
    std::string line, out;
    const std::string folder = current_place ? current_place->file("") : std::string();
    while (std::getline(in, line)) {
        if (const size_t at = folder.empty() ? std::string::npos : line.find(folder);
            at != std::string::npos)
            line.erase(at, folder.size());
        // These lines are known by their wording alone: if one is reworded in the analysis or the
        // layout, it turns up in the texts the tests expect from the driver.
        if (line.rfind("Stub detected", 0) == 0 || line.find(" dimensions ") != std::string::npos ||
            line.find(": fill ") != std::string::npos)
            continue;
        out += line + "\n";
    }
    return out;
}

TEST(HideFile, SplitsByRoomIntoNumberedParts)
{
    Place dir;
    LogCapture capture;
    const Bytes file = counting(300);
    EXPECT_EQ(hide(file, 28, 2), 4);
    EXPECT_EQ(files_here(), (std::vector<std::string>{"in.bin0.png", "in.bin1.png", "in.bin2.png",
                                                      "in.bin3.png"}));
    // Three full parts of 86 bytes and the rest: 3 * 86 + 42 = 300. `offset` follows the parts, so
    // each payload is compared with its own slice and together they cover the whole file.
    const uint32_t sizes[] = {86, 86, 86, 42};
    size_t offset = 0;
    for (uint32_t part = 0; part < 4; ++part) {
        const std::string name = "in.bin" + std::to_string(part) + ".png";
        const RectHeader h = header_of(name);
        EXPECT_EQ(h.flags, PARTED_FILE | VERSION_1) << name;
        // In a parted file params is the part number, counted from 0. The name stored in each part
        // is the plain "in.bin", without that number.
        EXPECT_EQ(h.params, part) << name;
        EXPECT_EQ(h.file_size, sizes[part]) << name;
        EXPECT_EQ(rect_file_name(h), "in.bin");
        EXPECT_EQ(payload_of(name),
                  Bytes(file.begin() + offset, file.begin() + offset + sizes[part]));
        offset += sizes[part];
    }
    EXPECT_EQ(driver_lines(capture.text()),
              "in.bin: split file here to respect width and height contrainsts... (part 0)\n"
              "Writing in.bin0.png ...\n"
              "in.bin: split file here to respect width and height contrainsts... (part 1)\n"
              "Writing in.bin1.png ...\n"
              "in.bin: split file here to respect width and height contrainsts... (part 2)\n"
              "Writing in.bin2.png ...\n"
              "in.bin: final part (part 3)\n"
              "Writing in.bin3.png ...\n");
}

TEST(HideFile, PartThatCannotFitTheSmallestWidthFails)
{
    Place dir;
    LogCapture capture;
    // One pixel narrower than the split above: 27 x 2 holds 162 bytes, which leaves 82 after the
    // header.
    EXPECT_EQ(hide(counting(300), 27, 2), -4);
    EXPECT_TRUE(files_here().empty());
    EXPECT_NE(capture.text().find("in.bin: unable to create with thoses dimensions"),
              std::string::npos);
}

TEST(HideFile, RefusedLaterPartRemovesThePicturesAlreadyWritten)
{
    Place dir;
    LogCapture capture;
    // Part 0 ends after the zero run and fits 27 x 4; the room cut of the next
    // part (245 bytes) needs 325 bytes where 27 x 4 holds 324.
    Bytes file = counting(100);
    // 90 zeros, more than the threshold of 80, then one byte that ends the run. Part 0 is thus 100
    // + 90 + 1 = 191 bytes, and with its header 271 of the 324 available.
    file.resize(190, 0);
    file.push_back('B');
    const Bytes tail = counting(300);
    file.insert(file.end(), tail.begin(), tail.end());
    EXPECT_EQ(hide(file, 27, 4), -4);
    // Shows that part 0 did reach the disk. Without this line the empty folder below could just as
    // well mean that nothing was ever written.
    EXPECT_NE(driver_lines(capture.text()).find("Writing in.bin0.png ...\n"), std::string::npos);
    EXPECT_TRUE(files_here().empty());
}

TEST(HideFile, LongZeroRunEndsAPartAtTheNextByte)
{
    Place dir;
    LogCapture capture;
    Bytes file(10, 0x41);
    file.resize(110, 0);
    file.resize(120, 0x42);
    // The room is far larger than 120 bytes, so the zero run is the sole reason to split.
    EXPECT_EQ(hide(file, 1000, 1000), 2);
    EXPECT_EQ(driver_lines(capture.text()),
              "in.bin: detected 100 stub at 0xA split file here... (part 0)\n"
              "Writing in.bin0.png ...\n"
              "in.bin: final part (part 1)\n"
              "Writing in.bin1.png ...\n");
    // 10 bytes, the 100 zeros and the first 0x42 make 111: the byte that ends the run still
    // belongs to the part before the cut. The last 9 bytes form part 1.
    EXPECT_EQ(payload_of("in.bin0.png"), Bytes(file.begin(), file.begin() + 111));
    EXPECT_EQ(payload_of("in.bin1.png"), Bytes(file.begin() + 111, file.end()));
}

TEST(HideFile, SinglePartIsNamedWithoutNumberOrPartedFlag)
{
    Place dir;
    LogCapture capture;
    // 500 bytes and the header are 580 of the 30,000 that 100 x 100 offers, and the data has no
    // zero run, so neither reason to split applies.
    EXPECT_EQ(hide(counting(500), 100, 100, 0, nullptr, "out"), 1);
    EXPECT_EQ(files_here(), std::vector<std::string>{"out.png"});
    EXPECT_EQ(header_of("out.png").flags, VERSION_1);
    EXPECT_EQ(driver_lines(capture.text()), "Writing out.png ...\n");
}

TEST(HideFile, IpsPatchIsNeverSplit)
{
    Place dir;
    LogCapture capture;
    // Larger than the room limit of 28 x 4 (252 bytes) and with a long zero
    // run, yet one rect.
    Bytes patch = {'P', 'A', 'T', 'C', 'H'};
    // 145 zeros after the five letters, well over the threshold of 80.
    patch.resize(150, 0);
    // The stored 253 bytes and the header take 333 of the 336 bytes in 28 x 4. The patch therefore
    // fits as one rect, although it is a byte over the limit at which other files are cut.
    patch.resize(258, 0x11);  // 253 bytes stored after "PATCH"
    EXPECT_EQ(hide(patch, 28, 4), 1);
    EXPECT_EQ(files_here(), std::vector<std::string>{"in.bin.png"});
    EXPECT_EQ(header_of("in.bin.png").flags, VERSION_1 | PATCH | KNOW_HEADER);

    patch.resize(340, 0x11);  // 335 + 80 bytes do not fit 28 x 4 pixels
    EXPECT_EQ(hide(patch, 28, 4, 0, nullptr, "big"), -4);
    // The picture listed is the one from the first call; the refused "big" added none.
    EXPECT_EQ(files_here(), std::vector<std::string>{"in.bin.png"});
}

// Found by fuzzing the round trip: the pictures of a patch this short gave
// nothing back on extraction; now none are written.
TEST(HideFile, PatchTooShortToApplyWritesNoPicture)
{
    Place dir;
    LogCapture capture;
    EXPECT_LT(hide({'P', 'A', 'T', 'C', 'H', 'a', 'b'}, 100, 100), 0);
    EXPECT_TRUE(files_here().empty());
}

TEST(HideFile, ForceWritesOneUnencipheredPicture)
{
    Place dir;
    LogCapture capture;
    Bytes file = counting(100);
    file.resize(150, 0);
    // FORCE wins over both the CRYPTED flag and the password: the header keeps no cipher flag and
    // the payload reads back as it went in.
    EXPECT_EQ(hide(file, 100, 100, FORCE | CRYPTED, "secret"), 1);
    const RectHeader h = header_of("in.bin.png");
    EXPECT_EQ(h.flags, FORCE | VERSION_1);
    EXPECT_EQ(h.file_size, 150u);
    EXPECT_EQ(payload_of("in.bin.png"), file);
    EXPECT_EQ(driver_lines(capture.text()), "Writing in.bin.png ...\n");

    // 40,000 bytes do not fit the 30,000 of 100 x 100. Under FORCE this is refused with -3, where
    // an unforced part that does not fit gives -4.
    EXPECT_EQ(hide(counting(40000), 100, 100, FORCE), -3);
}

TEST(HideFile, PasswordEnciphersEveryPartAndIsMaskedInTheLog)
{
    Place dir;
    LogCapture capture;
    const Bytes file = counting(200);
    EXPECT_EQ(hide(file, 28, 2, 0, "pw1"), 3);
    const std::string log = capture.text();
    EXPECT_NE(log.find("in.bin: crypting with '***' password\n"), std::string::npos);
    EXPECT_EQ(log.find("pw1"), std::string::npos);
    for (int part = 0; part < 3; ++part) {
        const std::string name = "in.bin" + std::to_string(part) + ".png";
        EXPECT_EQ(header_of(name).flags, PARTED_FILE | CRYPTED | VERSION_1);
        Bytes payload = payload_of(name);
        // The key stream starts afresh for each part, so a part can be read without those before
        // it. The seed has to be set again inside the loop, or the second part would be deciphered
        // with the stream where the first left it.
        key_stream_seed("pw1");
        decipher_bytes(payload.data(), static_cast<uint32_t>(payload.size()));
        // 200 bytes make parts of 86, 86 and 28; the minimum stops the last slice at the end of
        // the file.
        EXPECT_EQ(payload, Bytes(file.begin() + part * 86,
                                 file.begin() + std::min<size_t>(200, (part + 1) * 86)));
    }
}

TEST(HideFile, HomeKeyTextSelectsTheHomeKeyAndOnlyInItsExactCase)
{
    Place dir;
    LogCapture capture;
    // The home key is given as an ordinary password, and its text alone makes the driver choose
    // KR404_CRYPTED instead of CRYPTED.
    EXPECT_EQ(hide(counting(50), 100, 100, 0, home_key(), "home"), 1);
    EXPECT_EQ(header_of("home.png").flags, KR404_CRYPTED | VERSION_1);
    EXPECT_NE(capture.text().find("in.bin: home crypting ;)\n"), std::string::npos);

    std::string other = home_key();
    // Swaps the case of each letter. The cast is needed because isupper is undefined for negative
    // values other than EOF, which a plain char can hold.
    for (char& c : other)
        c = static_cast<char>(std::isupper(static_cast<unsigned char>(c)) ? std::tolower(c)
                                                                          : std::toupper(c));
    // A key without letters would come out of the swap unchanged and rightly select the home key
    // again, so the second half is left out then.
    if (other != home_key()) {
        EXPECT_EQ(hide(counting(50), 100, 100, 0, other.c_str(), "other"), 1);
        EXPECT_EQ(header_of("other.png").flags, CRYPTED | VERSION_1);
    }
}

TEST(HideFile, RefusesArguments)
{
    const Bytes file = counting(10);
    LogCapture capture;
    EXPECT_EQ(hide(file, 100, 1), -3);
    EXPECT_EQ(hide(file, 26, 100), -3);
    EXPECT_EQ(hide(file, 100, 100, 0, nullptr, nullptr, 79), -3);
    EXPECT_EQ(hide_file(nullptr, "x", nullptr, 10, 100, 100, 0, 80, nullptr, bmp_writer(),
                        HideCheck::none)
                  .result,
              EngineResult::not_qualified);
    EXPECT_EQ(hide_file(nullptr, nullptr, file.data(), 10, 100, 100, 0, 80, nullptr, bmp_writer(),
                        HideCheck::none)
                  .result,
              EngineResult::not_qualified);
    EXPECT_EQ(hide_file(nullptr, "x", file.data(), 0, 100, 100, 0, 80, nullptr, bmp_writer(),
                        HideCheck::none)
                  .result,
              EngineResult::not_qualified);
    EXPECT_EQ(capture.text(), "");
}

int failing_writer(void* context, const PictureSink& sink, uint32_t, uint32_t, const uint8_t*)
{
    // Leaves a half-written file behind, as a writer that fails midway would.
    std::fputs("BM", sink.file);
    ++*static_cast<int*>(context);
    return EIO;
}

TEST(WriteRectPicture, FailedWriteLeavesNothingAndCountsZero)
{
    Place dir;
    LogCapture capture;
    int calls = 0;
    const PictureWriter writer{&failing_writer, &calls};
    const Bytes file = counting(200);
    EXPECT_EQ(hide_file(in_place("in.bin").c_str(), "in.bin", file.data(), 200, 28, 2, 0, 80,
                        nullptr, writer, HideCheck::none)
                  .count,
              0u);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(files_here().empty());
}

TEST(WriteRectPicture, ReplacesAnExistingPictureWhole)
{
    Place dir;
    LogCapture capture;
    if (FILE* f = std::fopen(in_place("in.bin.png").c_str(), "wb")) {
        std::fputs("old", f);
        std::fclose(f);
    }
    EXPECT_EQ(hide(counting(20), 100, 100), 1);
    // A single name also shows that no helper file stays beside the picture that took the old
    // one's place.
    EXPECT_EQ(files_here(), std::vector<std::string>{"in.bin.png"});
    EXPECT_EQ(header_of("in.bin.png").file_size, 20u);
}

TEST(WriteRectPicture, RefusesMissingArguments)
{
    FoundRect empty;
    EXPECT_EQ(write_rect_picture(nullptr, "x.png", bmp_writer()), EngineResult::missing_input);
    EXPECT_EQ(write_rect_picture(&empty, "x.png", bmp_writer()), EngineResult::missing_input);
    LogCapture capture;
    const Bytes file = counting(20);
    const auto rect = build_rect("x", file.data(), 20, 100, 100, 0);
    EXPECT_EQ(write_rect_picture(rect.get(), nullptr, bmp_writer()), EngineResult::missing_input);
    EXPECT_EQ(write_rect_picture(rect.get(), "x.png", PictureWriter{nullptr, nullptr}),
              EngineResult::missing_input);
}

int counting_writer(void* context, const PictureSink&, uint32_t, uint32_t, const uint8_t*)
{
    ++*static_cast<int*>(context);
    return EIO;
}

TEST(HideFile, MorePartsThanThePartNumberCountsIsRefused)
{
    Place dir;
    set_log_sink([](const char*, size_t, void*) {}, nullptr);
    int calls = 0;
    const PictureWriter writer{&counting_writer, &calls};
    // 86 bytes a part at 28 x 2: 65,537 parts.
    const Bytes file = counting(86 * 65536 + 1);
    EXPECT_EQ(hide_file(nullptr, "in.bin", file.data(), static_cast<uint32_t>(file.size()), 28, 2,
                        0, 80, nullptr, writer, HideCheck::none)
                  .result,
              EngineResult::does_not_fit);
    set_log_sink(nullptr, nullptr);
    // The parts are counted before any picture is made.
    EXPECT_EQ(calls, 0);
}

// The reading side of low-bit hiding, written here from the layout: group g
// = 8 / bits carrier bytes per payload byte, lowest bits first.
Bytes unspread(const Bytes& carrier, uint32_t offset, uint32_t size, int bits)
{
    Bytes out(size);
    // Comes out even for the widths of 1, 2 and 4 bits. With 2 bits, carriers ending in 0, 1, 3
    // and 2 give 0 + 4 + 48 + 128 = 180.
    const int group = 8 / bits;
    for (uint32_t j = 0; j < size; ++j) {
        unsigned value = 0;
        for (int k = 0; k < group; ++k)
            value |= (carrier[offset + j * group + k] & ((1u << bits) - 1)) << (k * bits);
        out[j] = static_cast<uint8_t>(value);
    }
    return out;
}

// The step of 37 is odd, so 256 bytes in a row take all 256 values. High and low bits both vary,
// and a change to either shows.
Bytes cover(uint32_t width, uint32_t height)
{
    Bytes c(size_t{width} * height * 3);
    for (size_t i = 0; i < c.size(); ++i)
        c[i] = static_cast<uint8_t>(i * 37 + 11);
    return c;
}

struct HideCase {
    uint32_t width, height;
    int result;
};

TEST(HidePayload, ChoosesTheFewestBitsThatFit)
{
    const HideCase cases[] = {{100, 100, 1}, {50, 30, 2}, {30, 25, 4}, {40, 17, -4}};
    Bytes payload(1000);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<uint8_t>(255 - i % 251);
    for (const auto& c : cases) {
        LogCapture capture;
        auto rect = build_rect("h.bin", payload.data(), 1000, 1000, 1000, 0);
        ASSERT_TRUE(rect);
        const Bytes original_cover = cover(c.width, c.height);
        Bytes carrier = original_cover;
        EXPECT_EQ(number_of(hide_payload(rect.get(), carrier, c.width, c.height)), c.result);
        if (c.result < 0) {
            EXPECT_EQ(carrier, original_cover);
            EXPECT_EQ(rect->header.flags, VERSION_1);
            continue;
        }
        const Bytes& bytes = rect->bytes;
        ASSERT_EQ(bytes.size(), original_cover.size());
        const RectHeader h = decode_rect_header(bytes.data());
        EXPECT_EQ(h.flags, HIDED | VERSION_1);
        EXPECT_EQ(h.params, uint32_t(c.result));
        EXPECT_EQ(h.rect_width, c.width);
        EXPECT_EQ(h.rect_height, c.height);
        EXPECT_EQ(unspread(bytes, 80, 1000, c.result), payload);
        const uint8_t high = static_cast<uint8_t>(0xFF << c.result);
        const size_t end = 80 + 1000 * (8 / c.result);
        for (size_t i = 80; i < end; ++i)
            ASSERT_EQ(bytes[i] & high, original_cover[i] & high) << i;
        EXPECT_EQ(Bytes(bytes.begin() + end, bytes.end()),
                  Bytes(original_cover.begin() + end, original_cover.end()));
    }
}

TEST(HidePayload, RefusesPartsHiddenRectsAndBadCarriers)
{
    LogCapture capture;
    const Bytes payload = counting(100);
    auto rect = build_rect("h.bin", payload.data(), 100, 1000, 1000, 0);
    ASSERT_TRUE(rect);
    Bytes carrier = cover(100, 100);
    EXPECT_EQ(number_of(hide_payload(nullptr, carrier, 100, 100)), -1);
    Bytes none;
    EXPECT_EQ(number_of(hide_payload(rect.get(), none, 100, 100)), -1);
    EXPECT_EQ(number_of(hide_payload(rect.get(), carrier, 100, 99)), -3);

    const FoundRect before = *rect;
    rect->header.flags |= PARTED_FILE;
    EXPECT_EQ(number_of(hide_payload(rect.get(), carrier, 100, 100)), -3);
    EXPECT_EQ(rect->bytes, before.bytes);
    EXPECT_EQ(carrier, cover(100, 100));

    rect->header.flags = VERSION_1;
    EXPECT_EQ(number_of(hide_payload(rect.get(), carrier, 100, 100)), 1);
    Bytes again = cover(100, 100);
    EXPECT_EQ(number_of(hide_payload(rect.get(), again, 100, 100)), -3);
}

TEST(Encipher, SkipsRectsAlreadyEncipheredOrHidden)
{
    LogCapture capture;
    const Bytes payload = counting(30);
    auto rect = build_rect("c", payload.data(), 30, 100, 100, 0);
    encipher_with_password(*rect, "k");
    EXPECT_EQ(rect->header.flags, VERSION_1 | CRYPTED);
    const Bytes once = rect->bytes;
    // The CRYPTED flag set by the first call makes the second one do nothing, so a payload is not
    // enciphered twice.
    encipher_with_password(*rect, "k");
    EXPECT_EQ(rect->bytes, once);
    EXPECT_EQ(Bytes(once.begin(), once.begin() + 80),
              Bytes(rect->bytes.begin(), rect->bytes.begin() + 80));

    auto hidden = build_rect("c", payload.data(), 30, 100, 100, 0);
    // The flag is set by hand, without hiding anything: it is enough to make both ways of
    // enciphering leave the bytes and the cipher flags alone.
    hidden->header.flags |= HIDED;
    const Bytes plain = hidden->bytes;
    encipher_with_home_key(*hidden);
    encipher_with_password(*hidden, "k");
    EXPECT_EQ(hidden->bytes, plain);
    EXPECT_EQ(hidden->header.flags & (CRYPTED | KR404_CRYPTED), 0);
}

}  // namespace

// A file read part by part, whose bytes another program changes once the
// first reading is through; it also records the longest stretch asked for.
struct ChangingInput {
    Bytes bytes;
    uint32_t readings_of_part0 = 0;
    uint32_t longest = 0;
    bool change = true;

    static const uint8_t* read(void* context, uint32_t offset, uint32_t length)
    {
        auto& self = *static_cast<ChangingInput*>(context);
        self.longest = std::max(self.longest, length);
        if (offset == 0 && ++self.readings_of_part0 == 3 && self.change)
            self.bytes[5000] ^= 1;  // after the patch test's head and part 0's first reading
        return self.bytes.data() + offset;
    }
};

// The count told before the pictures are written is the number written,
// however the file is cut: by the room, at a long zero run, or not at all
// (FORCE, an IPS patch).
TEST(HideFile, TellsTheNumberOfPicturesItWrites)
{
    Bytes zero_run(10, 0x41);
    zero_run.resize(110, 0);
    zero_run.resize(120, 0x42);
    Bytes zero_run_then_room = zero_run;
    const Bytes tail = counting(400);
    zero_run_then_room.insert(zero_run_then_room.begin() + 110, tail.begin(), tail.end());
    Bytes patch = {'P', 'A', 'T', 'C', 'H'};
    patch.resize(150, 0);
    patch.resize(258, 0x11);
    Bytes forced = counting(100);
    forced.resize(150, 0);
    struct Case {
        const char* what;
        Bytes file;
        uint32_t max_width, max_height;
        uint16_t flags;
        uint32_t pictures;
    };
    const Case cases[] = {
        {"cut by the room", counting(300), 28, 2, 0, 4},
        {"cut at a zero run", zero_run, 1000, 1000, 0, 2},
        {"cut at a zero run, then by the room", zero_run_then_room, 100, 2, 0, 3},
        {"an IPS patch", patch, 28, 4, 0, 1},
        {"FORCE", forced, 100, 100, FORCE, 1},
    };
    for (const Case& c : cases) {
        Place dir;
        LogCapture capture;
        uint32_t told = 0;
        const PartsFound parts{[](void* t, uint32_t n) { *static_cast<uint32_t*>(t) = n; }, &told};
        HideInput input = memory_input(c.file.data(), static_cast<uint32_t>(c.file.size()));
        const CountedResult r =
            hide_file(in_place("in.bin").c_str(), "in.bin", input, c.max_width, c.max_height,
                      c.flags, 80, nullptr, bmp_writer(), HideCheck::none, parts);
        EXPECT_EQ(number_of(r), static_cast<int>(c.pictures)) << c.what;
        EXPECT_EQ(told, c.pictures) << c.what;
        EXPECT_EQ(files_here().size(), c.pictures) << c.what;
    }
}

TEST(HideFile, ReadsByPartsAndWritesNothingWhenTheFileChangesBetweenItsReadings)
{
    for (const bool change : {false, true}) {
        Place dir;
        LogCapture capture;
        ChangingInput changing{counting(20000), 0, 0, change};
        HideInput input{20000, &ChangingInput::read, &changing};
        uint32_t told = 0;
        const PartsFound parts{[](void* c, uint32_t n) { *static_cast<uint32_t*>(c) = n; }, &told};
        const CountedResult r = hide_file(in_place("in.bin").c_str(), "in.bin", input, 40, 30, 0,
                                          80, nullptr, bmp_writer(), HideCheck::stored, parts);
        // 40 x 30 pictures hold 3,480 bytes a part less the block: 6 parts.
        EXPECT_EQ(told, 6u) << change;
        EXPECT_LE(changing.longest, 3 * 40 * 29 + 2u) << change;
        if (change) {
            EXPECT_EQ(r.result, EngineResult::missing_input);
            EXPECT_TRUE(files_here().empty());
        } else {
            EXPECT_EQ(number_of(r), 6);
            EXPECT_EQ(files_here().size(), 6u);
        }
    }
}
