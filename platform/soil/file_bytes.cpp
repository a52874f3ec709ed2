/*
 * Reads a file by growing the buffer one chunk at a time and trimming it to what fread delivered,
 * until a short read ends the loop.
 */
#include "platform/soil/file_bytes.h"

#include <cstdio>
#include <memory>
#include <new>

namespace soil_standin {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

bool read_file_bytes(const char* path, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    if (path == nullptr) return false;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
    if (!file) return false;
    // Read in chunks until the end: no reliance on ftell, which is 32 bits
    // wide on Windows.
    constexpr size_t chunk = 1 << 20;
    try {
        for (;;) {
            const size_t old_size = bytes.size();
            bytes.resize(old_size + chunk);
            const size_t got = std::fread(bytes.data() + old_size, 1, chunk, file.get());
            bytes.resize(old_size + got);
            if (got < chunk) break;
        }
    } catch (const std::bad_alloc&) {
        // Assigning a new vector gives the storage back, which clear() need not do.
        bytes = std::vector<uint8_t>();
        return false;
    }
    // A short read means either end of file or an error; only ferror tells them apart, and a
    // partial file is not returned.
    if (std::ferror(file.get())) {
        bytes.clear();
        return false;
    }
    return true;
}

}  // namespace soil_standin
