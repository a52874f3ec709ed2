#include "web/page_extraction.h"

#include "engine/extract_rects.h"
#include "engine/files_in_memory.h"
#include "engine/log.h"
#include "engine/problem_texts.h"
#include "engine/enlarged_rects.h"
#include "engine/rect_scanner.h"
#include "engine/resampling_clues.h"
#include "platform/soil/picture_decoder.h"
#include "shared/check_outcome_texts.h"
#include "shared/little_endian.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

struct HeldPicture {
    PixelBuffer rgb;
    uint32_t width = 0;
    uint32_t height = 0;
};

// The most pixels the page decodes, as many as the tool: 16384 x 16384, 768
// MiB of RGB. With the engine's memory grown on demand up to 4 GiB, decoding
// (the file, stb_image's own buffers of up to four channels, the RGB copy)
// and extraction still fit.
constexpr uint64_t page_max_pixels = soil_standin::image_library_max_pixels;

HeldPicture held;
bool held_is_jpeg = false;
// The picture file the worker copies in (page_picture_file), given up to the
// decoder by page_decode_picture: a PNG's data is joined in place, and the
// file freed once inflated.
std::vector<uint8_t> picture_file;

// Where the engine's files go: a folder of its memory
// (engine/files_in_memory.h), emptied after each call.
constexpr const char* files_folder = "/files";

// The pictures of one choice or drop, extracted as one set: a split file's
// parts are gathered across them. The set reads its password and folder
// for its whole life, so they are kept here, never changed.
struct OpenSet {
    std::string password;
    bool has_password = false;
    OutputFolder folder;
    std::unique_ptr<ExtractionSet> set;
};
std::unique_ptr<OpenSet> open_set;
soil_standin::ClaimedSize last_claim;
PageDiagnosis last_diagnosis;
std::string last_log;
std::string last_problems;
// The files the last call wrote, each a name (as its output name's bytes)
// and its bytes, taken out of the engine's memory.
struct WrittenFile {
    std::string name;
    std::vector<uint8_t> bytes;
};
std::vector<WrittenFile> last_files;

void append_to_log(const char* text, size_t length, void*) { last_log.append(text, length); }

uint32_t read_u32be(const uint8_t* at)
{
    return uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | at[3];
}

bool past_the_cap(const soil_standin::ClaimedSize& size)
{
    return uint64_t{size.width} * size.height > page_max_pixels;
}

bool is_jpeg(const uint8_t* bytes, size_t length)
{
    return length >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// Why a picture whose rects gave no file gave none, as the tool tells it:
// the facts only, for the page to put in words.
PageDiagnosis diagnose(const FoundRectList& rects, const char* password)
{
    PageDiagnosis d;
    d.jpeg = held_is_jpeg;
    d.width = held.width;
    d.height = held.height;
    d.too_small = held.width < scanned_min_width || held.height < scanned_min_height;
    if (password == nullptr || *password == '\0')
        for (uint32_t i = 0; i < rects.size(); ++i)
            if (rects[i].header.flags & CRYPTED)
                ++d.enciphered_rects;
    // A JPEG's own compression blends the magic's colours as resampling
    // does: no zoom can be told from it.
    if (rects.size() == 0 && !d.jpeg) {
        const auto zoom = find_resampled_magic({held.rgb.get(), held.width, held.height});
        d.zoom_percent = zoom ? zoom->percent : 0;
    }
    return d;
}

// A refused file's name: what follows the last "/" of its path.
std::string name_part_of(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return path.substr(slash + 1);
}

// Each file the last extraction did not give whole, in the desktop
// program's words (Windows-1252), one a line.
std::string problems_of(const ExtractionReport& report)
{
    std::string lines;
    for (const std::string& problem : problem_texts(report, &name_part_of))
        lines += problem + "\n";
    return lines;
}

// Every file the last call named, out of the engine's memory; a split file
// of a set still growing is not named yet, and stays where it is.
std::vector<WrittenFile> take_written_files()
{
    std::vector<WrittenFile> files;
    for (FileInMemory& file : take_files_in_memory())
        files.push_back(WrittenFile{name_part_of(file.path), std::move(file.bytes)});
    return files;
}

void forget_last_call()
{
    last_log.clear();
    last_problems.clear();
    last_files.clear();
    last_diagnosis = PageDiagnosis();
}

// The size a PNG or BMP header claims where the decoders' probe gives up on
// it (it refuses a size of more than 2^30 bytes of pixels), so that such a
// picture is called too large with its size rather than no picture. PNG:
// the signature, then IHDR's width and height, big-endian, at 16 and 20.
// BMP: "BM", then the width and the height (negative: rows top first),
// little-endian, at 18 and 22. True only for a size past the page's cap.
bool read_size_past_probe(const uint8_t* bytes, size_t length, soil_standin::ClaimedSize& size)
{
    static const uint8_t png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (length >= 24 && std::memcmp(bytes, png_signature, 8) == 0 &&
        std::memcmp(bytes + 12, "IHDR", 4) == 0) {
        size.width = read_u32be(bytes + 16);
        size.height = read_u32be(bytes + 20);
    } else if (length >= 26 && bytes[0] == 'B' && bytes[1] == 'M') {
        const int32_t height = static_cast<int32_t>(read_u32le(bytes + 22));
        size.width = read_u32le(bytes + 18);
        size.height =
            height < 0 ? 0u - static_cast<uint32_t>(height) : static_cast<uint32_t>(height);
    } else {
        return false;
    }
    return past_the_cap(size);
}

// What the worker is told of a picture that was not decoded. A claim past
// the page's cap is too large, said with its size, even when the file could
// not hold that many pixels either: the user learns the size it claims. Any
// other lie is no picture.
int refusal_result(const soil_standin::DecodedPicture& picture, const uint8_t* bytes, size_t length)
{
    switch (picture.failure) {
    case soil_standin::DecodeFailure::more_than_the_cap:
    case soil_standin::DecodeFailure::more_than_its_bytes:
        if (!past_the_cap(picture.claimed))
            return page_not_a_picture;
        last_claim = picture.claimed;
        return page_too_large;
    case soil_standin::DecodeFailure::out_of_memory: return page_out_of_memory;
    default:
        return read_size_past_probe(bytes, length, last_claim) ? page_too_large
                                                               : page_not_a_picture;
    }
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE uint8_t* page_picture_file(size_t length)
{
    held = HeldPicture();
    picture_file = std::vector<uint8_t>();
    // Never a null address, even for an empty file: null says no memory.
    picture_file.reserve(std::max<size_t>(length, 1));
    picture_file.resize(length);
    return picture_file.data();
}

EMSCRIPTEN_KEEPALIVE int page_decode_picture()
{
    held = HeldPicture();
    last_claim = soil_standin::ClaimedSize();
    // What is asked of the file's first bytes once the decoder has it.
    const size_t kept = std::min<size_t>(picture_file.size(), 32);
    const std::vector<uint8_t> start(picture_file.begin(), picture_file.begin() + kept);
    held_is_jpeg = is_jpeg(start.data(), start.size());
    soil_standin::DecodedPicture picture =
        soil_standin::decode_given_up_picture(std::move(picture_file), 3, page_max_pixels);
    picture_file = std::vector<uint8_t>();
    if (picture.failure != soil_standin::DecodeFailure::none)
        return refusal_result(picture, start.data(), start.size());
    if (picture.width <= 0 || picture.height <= 0)
        return page_not_a_picture;
    held.rgb = std::move(picture.pixels);
    held.width = static_cast<uint32_t>(picture.width);
    held.height = static_cast<uint32_t>(picture.height);
    return picture.channels;
}

EMSCRIPTEN_KEEPALIVE void page_release_picture() { held = HeldPicture(); }

EMSCRIPTEN_KEEPALIVE uint32_t page_claimed_width() { return last_claim.width; }

EMSCRIPTEN_KEEPALIVE uint32_t page_claimed_height() { return last_claim.height; }

EMSCRIPTEN_KEEPALIVE int page_extract(const char* password)
{
    forget_last_call();
    if (!held.rgb)
        return -1;
    set_log_sink(append_to_log, nullptr);
    // As extract_rects_report does, keeping the rects for the diagnosis: a
    // capture of a scaled screen may show them enlarged.
    FoundRectList rects;
    std::vector<EnlargedPlace> enlarged;
    ExtractionReport report;
    try {
        scan_rects_at_any_scale(held.rgb.get(), held.width, held.height, rects, enlarged);
        if (open_set)
            report = open_set->set->add_picture(rects);
        else
            report = extract_found_rects(rects, password, folder_at(files_folder, true));
    } catch (const std::bad_alloc&) {
        report = ExtractionReport();
    }
    set_log_sink(nullptr, nullptr);
    last_problems = problems_of(report);
    last_files = take_written_files();
    last_diagnosis =
        report.count() == 0 && report.all_written() ? diagnose(rects, password) : PageDiagnosis();
    held = HeldPicture();
    return static_cast<int>(report.count());
}

EMSCRIPTEN_KEEPALIVE int page_begin_set(const char* password)
{
    open_set.reset();
    try {
        auto opened = std::make_unique<OpenSet>();
        opened->has_password = password != nullptr;
        opened->password = password ? password : "";
        opened->folder = folder_at(files_folder, true);
        opened->set = std::make_unique<ExtractionSet>(
            opened->has_password ? opened->password.c_str() : nullptr, opened->folder);
        open_set = std::move(opened);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return 0;
}

EMSCRIPTEN_KEEPALIVE int page_finish_set()
{
    forget_last_call();
    if (!open_set)
        return -1;
    set_log_sink(append_to_log, nullptr);
    ExtractionReport report;
    try {
        report = open_set->set->finish();
    } catch (const std::bad_alloc&) {
        report = ExtractionReport();
    }
    set_log_sink(nullptr, nullptr);
    open_set.reset();
    last_problems = problems_of(report);
    last_files = take_written_files();
    return static_cast<int>(report.count());
}

EMSCRIPTEN_KEEPALIVE const char* page_log_text() { return last_log.data(); }

EMSCRIPTEN_KEEPALIVE size_t page_log_length() { return last_log.size(); }

EMSCRIPTEN_KEEPALIVE const PageDiagnosis* page_diagnosis() { return &last_diagnosis; }

EMSCRIPTEN_KEEPALIVE void page_set_room_for_files(double bytes)
{
    // Up to 2^53, the most a JavaScript number counts bytes exactly.
    constexpr double most = 9007199254740992.0;
    set_room_for_files(bytes >= 0 && bytes <= most ? std::optional<uint64_t>(bytes) : std::nullopt);
}

EMSCRIPTEN_KEEPALIVE size_t page_file_count() { return last_files.size(); }

EMSCRIPTEN_KEEPALIVE const char* page_file_name(size_t i)
{
    return i < last_files.size() ? last_files[i].name.data() : nullptr;
}

EMSCRIPTEN_KEEPALIVE size_t page_file_name_length(size_t i)
{
    return i < last_files.size() ? last_files[i].name.size() : 0;
}

EMSCRIPTEN_KEEPALIVE const uint8_t* page_file_bytes(size_t i)
{
    return i < last_files.size() ? last_files[i].bytes.data() : nullptr;
}

EMSCRIPTEN_KEEPALIVE size_t page_file_size(size_t i)
{
    return i < last_files.size() ? last_files[i].bytes.size() : 0;
}

EMSCRIPTEN_KEEPALIVE void page_release_files() { last_files = std::vector<WrittenFile>(); }

EMSCRIPTEN_KEEPALIVE const char* page_problems_text() { return last_problems.data(); }

EMSCRIPTEN_KEEPALIVE size_t page_problems_length() { return last_problems.size(); }
}
