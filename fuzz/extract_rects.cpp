// Pictures come from the web and the clipboard: any pixels must extract
// without a fault, every read inside the picture and the rects' own bytes,
// every file written whole into the current directory and nowhere else.
// Input: fuzz/picture_input.h.
#include "engine/extract_rects.h"
#include "engine/log.h"
#include "fuzz/picture_input.h"
#include "fuzz/private_directory.h"

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <string>

namespace {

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // FUZZ_LOG=1 keeps the log on standard output, to follow one input.
    static const bool quiet =
        (std::getenv("FUZZ_LOG") || (set_log_sink(&discard_log, nullptr), true));
    static const bool limited = (limit_file_size(), true);
    (void)quiet;
    (void)limited;
    const std::optional<fuzz_files::PictureInput> input =
        fuzz_files::read_picture_input(data, size);
    if (!input)
        return 0;
    fuzz_files::in_private_directory([&](const std::filesystem::path& dir) {
        if (input->place)
            fuzz_files::write_file(dir / input->placed_name, input->placed_bytes.data(),
                                   input->placed_bytes.size());
        write_hit_limit = 0;
        const std::string folder_path = dir.string();
        OutputFolder folder;
        folder.path = folder_path.c_str();
        const int count =
            extract_rects(input->rgb.data(), input->width, input->height, input->password, folder);
        if (count < 0 || count > 255)
            __builtin_trap();
        // A failed write must not leave the file it cut short behind.
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (write_hit_limit && entry.is_regular_file() && entry.file_size() >= file_size_limit)
                __builtin_trap();
    });
    return 0;
}
