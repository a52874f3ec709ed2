// Pictures come from the web and the clipboard: any pixels must extract
// without a fault, every read inside the picture and the rects' own bytes,
// every file written whole into the current directory and nowhere else.
// Input, little-endian:
//   0  width (2 bytes), 2  height (2 bytes): at most 65536 pixels in all
//   4  options: bit 0 the samples' password is given, bit 1 the home key's
//      text is given as the password (bit 0 wins), bit 2 a file lies in the
//      folder before the extraction (a target for an IPS patch rect):
//        1 byte name length, the name (kept to letters, digits, . _ -),
//        2 bytes file length, its bytes
//   then the RGB bytes, rows top to bottom; a short picture is filled with
//   white (0xFF), as a screen capture around a small picture would be.
#include "engine/extract_rects.h"
#include "engine/key_stream.h"
#include "engine/log.h"
#include "fuzz/private_directory.h"

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr uint32_t max_pixels = 65536;

// A 32-bit stub size lets a few bytes of picture ask for 4 GiB of zeros on
// disk, which the format allows. Files stop growing just past the largest
// target an IPS patch can make (offset 0xFFFFFF + 0xFFFF bytes), as on a full
// disk: a write past it fails (EFBIG; the signal only notes that it
// happened), so the search stays fast and the writers' failure paths are
// taken too. A file that long can only be one that a failed write cut short.
constexpr rlim_t file_size_limit = 0xFFFFFF + 0xFFFF + 1;
volatile std::sig_atomic_t write_hit_limit = 0;

void note_write_past_limit(int) { write_hit_limit = 1; }

void limit_file_size()
{
    std::signal(SIGXFSZ, &note_write_past_limit);
    const rlimit limit{file_size_limit, file_size_limit};
    setrlimit(RLIMIT_FSIZE, &limit);
}

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    bool take(size_t n) { return size - pos >= n ? (pos += n, true) : false; }
    uint32_t u8() { return take(1) ? data[pos - 1] : 0; }
    uint32_t u16() { return take(2) ? data[pos - 2] | data[pos - 1] << 8 : 0; }
};

struct Placed {
    std::string name;
    std::vector<uint8_t> bytes;
};

Placed read_placed_file(Reader& in)
{
    Placed placed;
    const size_t name_length = in.u8();
    const size_t name_at = in.pos;
    in.take(std::min(name_length, in.size - in.pos));
    placed.name = fuzz_files::plain_file_name(in.data + name_at, in.pos - name_at);
    const size_t length = in.u16();
    const size_t at = in.pos;
    in.take(std::min(length, in.size - in.pos));
    placed.bytes.assign(in.data + at, in.data + in.pos);
    return placed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // FUZZ_LOG=1 keeps the log on standard output, to follow one input.
    static const bool quiet =
        (std::getenv("FUZZ_LOG") || (set_log_sink(&discard_log, nullptr), true));
    static const bool limited = (limit_file_size(), true);
    (void)quiet;
    (void)limited;
    Reader in{data, size};
    const uint32_t width = in.u16();
    const uint32_t height = in.u16();
    const uint32_t options = in.u8();
    if (in.pos != 5 || uint64_t{width} * height > max_pixels)
        return 0;
    const char* password = (options & 1) ? "Gravulon rocks" : (options & 2) ? home_key() : nullptr;
    Placed placed;
    const bool place = options & 4;
    if (place)
        placed = read_placed_file(in);
    // An exact-size copy, so that a read past the picture is caught.
    std::vector<uint8_t> picture(size_t{width} * height * 3, 0xFF);
    std::copy_n(data + in.pos, std::min(picture.size(), size - in.pos), picture.begin());
    fuzz_files::in_private_directory([&](const std::filesystem::path& dir) {
        if (place)
            fuzz_files::write_file(dir / placed.name, placed.bytes.data(), placed.bytes.size());
        write_hit_limit = 0;
        const std::string folder_path = dir.string();
        OutputFolder folder;
        folder.path = folder_path.c_str();
        const int count = extract_rects(picture.data(), width, height, password, folder);
        if (count < 0 || count > 255)
            __builtin_trap();
        // A failed write must not leave the file it cut short behind.
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (write_hit_limit && entry.is_regular_file() && entry.file_size() >= file_size_limit)
                __builtin_trap();
    });
    return 0;
}
