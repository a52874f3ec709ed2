// Pictures come from the web and the clipboard: any pixels must extract
// without a fault, every read inside the picture and the rects' own bytes.
// Input: byte 0 picks the width (31 to 94 pixels), bit 0 of byte 1 whether a
// password is given, the rest are the RGB bytes (whole rows only). The files
// an input writes go to a private directory and are removed after it.
#include "engine/extract_rects.h"
#include "engine/log.h"

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <unistd.h>
#include <filesystem>
#include <vector>

namespace {

void discard_log(const char*, size_t, void*) {}

namespace fs = std::filesystem;

// A stub of zero bytes may be up to 4 GiB long, and an IPS target is read
// whole: without a cap a few hundred bytes of picture fill the disk and the
// memory. Past the cap a write fails, which the writer reports.
constexpr rlim_t file_size_cap = 64 << 20;

// Made at the first input, removed when the fuzzer exits.
struct PrivateDirectory {
    PrivateDirectory()
        : path(fs::temp_directory_path() / ("gravulon-fuzz-" + std::to_string(getpid())))
    {
        fs::create_directories(path);
        set_log_sink(&discard_log, nullptr);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit cap{file_size_cap, file_size_cap};
        setrlimit(RLIMIT_FSIZE, &cap);
    }
    ~PrivateDirectory()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

const fs::path& private_directory()
{
    static const PrivateDirectory dir;
    return dir.path;
}

// Runs the extraction inside the private directory and empties it after;
// the fuzzer's own relative paths (its corpus) stay valid between inputs.
void extract_in_private_directory(const std::vector<uint8_t>& picture, uint32_t width,
                                  uint32_t height, const char* password)
{
    const fs::path previous = fs::current_path();
    fs::current_path(private_directory());
    extract_rects(picture.data(), width, height, password);
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(private_directory()))
        fs::remove_all(entry.path(), ignored);
    fs::current_path(previous);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint32_t width = 31 + data[0] % 64;
    const char* password = (data[1] & 1) ? "pass" : nullptr;
    const size_t height = (size - 2) / (width * 3);
    if (height == 0)
        return 0;
    // An exact-size copy, so that a read past the picture is caught.
    const std::vector<uint8_t> picture(data + 2, data + 2 + height * width * 3);
    extract_in_private_directory(picture, width, static_cast<uint32_t>(height), password);
    return 0;
}
