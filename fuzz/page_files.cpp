// The page's engine writes the files of any picture into its own memory
// (engine/file_entries_web.cpp): every picture must extract without a
// fault or a leak, and what it names there must be files of the folder
// alone, within the room the page gives, all taken out after the run.
// Input: fuzz/picture_input.h.
#include "engine/extract_rects.h"
#include "engine/file_entries.h"
#include "engine/files_in_memory.h"
#include "engine/log.h"
#include "fuzz/picture_input.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr const char* folder_path = "/files";
// The engine keeps 64 MiB of any folder free for files with zero stubs:
// past that, the files of a run may take 16 MiB, as the disk target's files
// may grow to about 16 MiB, so that a stub of gigabytes is refused fast.
constexpr uint64_t room = (uint64_t{64} << 20) + (uint64_t{16} << 20);

// Names the input's file in the folder before the run (an IPS patch's
// target, earlier parts).
void place_file(const fuzz_files::PictureInput& input)
{
    const std::vector<uint8_t>& bytes = input.placed_bytes;
    FileHandle file = create_new_file(std::string(folder_path) + "/" + input.placed_name);
    if (!file ||
        (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()))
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
    const std::optional<fuzz_files::PictureInput> input =
        fuzz_files::read_picture_input(data, size);
    if (!input)
        return 0;
    set_room_for_files(room);
    if (input->place)
        place_file(*input);
    const int count = extract_rects(input->rgb.data(), input->width, input->height, input->password,
                                    folder_at(folder_path, true));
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
