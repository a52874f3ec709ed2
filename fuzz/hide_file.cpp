// The hiding engine takes any file a user picks: whatever the file and the
// maxima, hide_file either refuses (and leaves no picture behind) or writes
// pictures from which extract_rects gives the file back, byte for byte where
// the format allows (a PE comes back with its stamp, an IPS patch without
// its target as the saved patch file). The same for a file hidden in the low
// bits of a cover.
// Input:
//   0  maximum width - 1, 1  maximum height - 1 (pixels)
//   2  threshold / 2 (zero run that ends a part)
//   3  options: bits 0-1 the password (none, a password, the home key's
//      text), bit 2 FORCE, bits 4-5 hide in a cover instead (1, 2 or 4 bits)
//   then the file's bytes.
#include "encoder/hide_driver.h"
#include "encoder/low_bit_hiding.h"
#include "encoder/payload_analysis.h"
#include "encoder/picture_writer.h"
#include "encoder/rect_layout.h"
#include "engine/extract_rects.h"
#include "engine/key_stream.h"
#include "engine/log.h"
#include "fuzz/private_directory.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

const char* const file_name = "payload.bin";
const char* const test_password = "s3cret pass";
constexpr uint64_t max_joined_pixels = 4u << 20;

struct Picture {
    uint32_t width = 0;
    uint32_t height = 0;
    Bytes rgb;
};

// The writer keeps the pixels raw, behind their width and height (4 bytes
// each, little-endian): the property is about the rects, not an image format.
int write_raw(void*, const PictureSink& sink, uint32_t width, uint32_t height, const uint8_t* rgb)
{
    Bytes bytes(8);
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<uint8_t>(width >> (8 * i));
        bytes[4 + i] = static_cast<uint8_t>(height >> (8 * i));
    }
    bytes.insert(bytes.end(), rgb, rgb + size_t{width} * height * 3);
    return std::fwrite(bytes.data(), 1, bytes.size(), sink.file) == bytes.size() ? 0 : EIO;
}

Picture read_raw(const fs::path& path)
{
    const Bytes bytes = fuzz_files::read_file(path);
    Picture p;
    if (bytes.size() < 8)
        __builtin_trap();
    for (int i = 0; i < 4; ++i) {
        p.width |= uint32_t{bytes[i]} << (8 * i);
        p.height |= uint32_t{bytes[4 + i]} << (8 * i);
    }
    if (bytes.size() != 8 + size_t{p.width} * p.height * 3)
        __builtin_trap();
    p.rgb.assign(bytes.begin() + 8, bytes.end());
    return p;
}

// Every picture written, in name order; a temporary left behind is a fault.
std::vector<fs::path> pictures_in(const fs::path& dir)
{
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.find(staged_file_suffix) != std::string::npos)
            __builtin_trap();
        found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// All pictures side by side on a white background, as a screen capture
// would show them, at least as large as the smallest picture scanned.
Picture side_by_side(const std::vector<Picture>& pictures)
{
    Picture all;
    for (const auto& p : pictures) {
        all.width += p.width;
        all.height = std::max(all.height, p.height);
    }
    all.width = std::max<uint32_t>(all.width, 31);
    all.height = std::max<uint32_t>(all.height, 3);
    all.rgb.assign(size_t{all.width} * all.height * 3, 0xFF);
    size_t left = 0;
    for (const auto& p : pictures) {
        for (uint32_t y = 0; y < p.height; ++y)
            std::copy_n(&p.rgb[size_t{y} * p.width * 3], size_t{p.width} * 3,
                        &all.rgb[size_t{y} * all.width * 3 + left]);
        left += size_t{p.width} * 3;
    }
    return all;
}

struct Expected {
    std::string file;
    Bytes bytes;
    Bytes alternative;  // also right, when not empty
};

// A PE is stamped when its first part is seen as one: always for a file in
// one part; a file cut before its PE header comes back whole.
Expected expected_output(const Bytes& file, bool forced, bool parted)
{
    const auto size = static_cast<uint32_t>(file.size());
    if (is_ips_patch(file.data(), size))
        return {std::string("patch_") + file_name + ".ips", file, {}};
    Expected expected{file_name, file, {}};
    if (!forced && executable_kind(file.data(), size) == executable_pe) {
        const std::string stamp = "ZED KR404 ";
        std::copy(stamp.begin(), stamp.end(), expected.bytes.begin() + 2);
        if (parted)
            expected.alternative = file;
    }
    return expected;
}

void report_difference(int count, bool found, const Bytes& got, const Bytes& expected)
{
    size_t at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at])
        ++at;
    std::fprintf(stderr,
                 "round trip: %d extracted, file %s, %zu bytes for %zu, first difference at %zu\n",
                 count, found ? "found" : "missing", got.size(), expected.size(), at);
    for (size_t i = at; i < at + 16; ++i)
        std::fprintf(stderr, " %02X/%02X", i < got.size() ? got[i] : 0,
                     i < expected.size() ? expected[i] : 0);
    std::fprintf(stderr, " (got/expected)\n");
}

// Extracts the joined pictures into a folder of their own and checks that
// the one file comes back.
void check_extraction(const fs::path& dir, const std::vector<fs::path>& paths, const Bytes& file,
                      bool forced, const char* password)
{
    std::vector<Picture> pictures;
    uint64_t pixels = 0;
    for (const auto& path : paths) {
        pictures.push_back(read_raw(path));
        pixels += uint64_t{pictures.back().width} * pictures.back().height;
    }
    if (pictures.size() > 255 || pixels > max_joined_pixels)
        return;  // more than one picture of rects can hold, or too slow
    const Picture all = side_by_side(pictures);
    pictures.clear();
    const fs::path out = dir / "out";
    fs::create_directory(out);
    const std::string out_path = out.string();
    OutputFolder folder;
    folder.path = out_path.c_str();
    const int count = extract_rects(all.rgb.data(), all.width, all.height, password, folder);
    const Expected expected = expected_output(file, forced, paths.size() > 1);
    bool found = false;
    const Bytes got = fuzz_files::read_file(out / expected.file, &found);
    if (count != 1 || !found ||
        (got != expected.bytes && (expected.alternative.empty() || got != expected.alternative))) {
        if (std::getenv("FUZZ_LOG"))
            report_difference(count, found, got, expected.bytes);
        __builtin_trap();
    }
}

const char* hide_password(uint32_t options)
{
    switch (options & 3) {
    case 1: return test_password;
    case 2: return home_key();
    default: return nullptr;
    }
}

// A cover just large enough for `bits` bits a byte, 40 pixels wide.
int hide_in_cover(const fs::path& pics, const Bytes& file, int bits, const char* password,
                  HideCheck check)
{
    auto rect = build_cover_rect(file_name, file.data(), static_cast<uint32_t>(file.size()), 4096,
                                 password, check);
    if (!rect)
        return 0;
    const uint64_t needed =
        rect->header.data_offset + uint64_t{8u / bits} * rect->header.file_size + 1;
    const uint32_t width = 40;
    const uint32_t height = std::max<uint32_t>(3, static_cast<uint32_t>((needed + 119) / 120));
    Bytes cover(size_t{width} * height * 3);
    for (size_t i = 0; i < cover.size(); ++i)
        cover[i] = static_cast<uint8_t>((i * 7) ^ (i >> 5));
    const CountedResult got = hide_payload(rect.get(), cover, width, height);
    if (!got.ok() || got.count > static_cast<uint32_t>(bits))
        __builtin_trap();
    const std::string path = (pics / "cover.png").string();
    return write_rect_picture(rect.get(), path.c_str(), PictureWriter{&write_raw, nullptr}) ==
                   EngineResult::ok
               ? 1
               : 0;
}

void round_trip(const fs::path& dir, const uint8_t* data, size_t size)
{
    const uint32_t max_width = data[0] + 1u;
    const uint32_t max_height = data[1] + 1u;
    const uint32_t threshold = data[2] * 2u;
    const uint32_t options = data[3];
    const Bytes file(data + 4, data + size);
    const char* password = hide_password(options);
    const char* extract_password = (options & 3) == 1 ? test_password : nullptr;
    const bool forced = options & 4;
    // Bit 6: pictures without the check block, as hide --no-check writes them.
    const HideCheck check = (options & 0x40) ? HideCheck::none : HideCheck::stored;
    const fs::path pics = dir / "pics";
    fs::create_directory(pics);
    if (const int cover_bits = (options >> 4) & 3) {
        if (file.empty())
            return;
        const int bits = cover_bits == 3 ? 4 : cover_bits;
        if (hide_in_cover(pics, file, bits, password, check) == 1)
            check_extraction(dir, pictures_in(pics), file, false, extract_password);
        return;
    }
    const std::string base = (pics / "payload.bin").string();
    const CountedResult hid =
        hide_file(base.c_str(), file_name, file.data(), static_cast<uint32_t>(file.size()),
                  max_width, max_height, forced ? FORCE : 0, threshold, password,
                  PictureWriter{&write_raw, nullptr}, check);
    const int result = static_cast<int>(hid.count);
    const std::vector<fs::path> pictures = pictures_in(pics);
    if (result < 1) {
        if ((hid.result != EngineResult::not_qualified &&
             hid.result != EngineResult::does_not_fit) ||
            !pictures.empty())
            __builtin_trap();  // a refusal leaves no picture behind
        return;
    }
    if (pictures.size() != static_cast<size_t>(result))
        __builtin_trap();
    check_extraction(dir, pictures, file, forced, extract_password);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // FUZZ_LOG=1 keeps the log on standard output, to follow one input.
    static const bool quiet =
        (std::getenv("FUZZ_LOG") || (set_log_sink(&discard_log, nullptr), true));
    (void)quiet;
    if (size < 4)
        return 0;
    fuzz_files::in_private_directory([&](const fs::path& dir) { round_trip(dir, data, size); });
    return 0;
}
