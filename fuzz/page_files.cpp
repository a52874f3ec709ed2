// The page's engine writes the files of any picture into its own memory
// (engine/file_entries_web.cpp): every picture must extract without a
// fault or a leak, and what it names there must be files of the folder
// alone, within the room the page gives, all taken out after the run.
// Input as for extract_rects: width and height (2 bytes each, at most 65536
// pixels in all), the options (bit 0 the samples' password, bit 1 the home
// key's text as the password, bit 2 a file named before the extraction:
// 1 byte name length, the name, 2 bytes file length, its bytes), then the
// RGB bytes, a short picture filled with white.
#include "engine/extract_rects.h"
#include "engine/file_entries.h"
#include "engine/files_in_memory.h"
#include "engine/key_stream.h"
#include "engine/log.h"
#include "fuzz/private_directory.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr uint32_t max_pixels = 65536;
constexpr const char* folder_path = "/files";
// The engine keeps 64 MiB of any folder free for files with zero stubs:
// past that, the files of a run may take 16 MiB, as the disk target's files
// may grow to about 16 MiB, so that a stub of gigabytes is refused fast.
constexpr uint64_t room = (uint64_t{64} << 20) + (uint64_t{16} << 20);

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    bool take(size_t n) { return size - pos >= n ? (pos += n, true) : false; }
    uint32_t u8() { return take(1) ? data[pos - 1] : 0; }
    uint32_t u16() { return take(2) ? data[pos - 2] | data[pos - 1] << 8 : 0; }
};

// Names a file of the input in the folder before the run (an IPS patch's
// target, earlier parts).
void place_file(Reader& in)
{
    const size_t name_length = in.u8();
    const size_t name_at = in.pos;
    in.take(std::min(name_length, in.size - in.pos));
    const std::string name = fuzz_files::plain_file_name(in.data + name_at, in.pos - name_at);
    const size_t length = in.u16();
    const size_t at = in.pos;
    in.take(std::min(length, in.size - in.pos));
    FileHandle file = create_new_file(std::string(folder_path) + "/" + name);
    if (!file ||
        (in.pos > at && std::fwrite(in.data + at, 1, in.pos - at, file.get()) != in.pos - at))
        __builtin_trap();
}

// A name the folder may hold: one plain name inside it.
bool in_the_folder(const std::string& path)
{
    const std::string prefix = std::string(folder_path) + "/";
    if (path.compare(0, prefix.size(), prefix) != 0)
        return false;
    const std::string name = path.substr(prefix.size());
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // FUZZ_LOG=1 keeps the log on standard output, to follow one input.
    static const bool quiet =
        (std::getenv("FUZZ_LOG") || (set_log_sink(&discard_log, nullptr), true));
    (void)quiet;
    Reader in{data, size};
    const uint32_t width = in.u16();
    const uint32_t height = in.u16();
    const uint32_t options = in.u8();
    if (in.pos != 5 || uint64_t{width} * height > max_pixels)
        return 0;
    const char* password = (options & 1) ? "Gravulon rocks" : (options & 2) ? home_key() : nullptr;
    set_room_for_files(room);
    if (options & 4)
        place_file(in);
    // An exact-size copy, so that a read past the picture is caught.
    std::vector<uint8_t> picture(size_t{width} * height * 3, 0xFF);
    std::copy_n(data + in.pos, std::min(picture.size(), size - in.pos), picture.begin());
    const int count =
        extract_rects(picture.data(), width, height, password, folder_at(folder_path, true));
    if (count < 0 || count > 255)
        __builtin_trap();
    uint64_t taken = 0;
    for (const FileInMemory& file : take_files_in_memory()) {
        if (!in_the_folder(file.path))
            __builtin_trap();
        taken += file.bytes.size();
    }
    if (taken > room || !take_files_in_memory().empty())
        __builtin_trap();
    return 0;
}
