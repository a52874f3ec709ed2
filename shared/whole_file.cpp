#include "shared/whole_file.h"

#include "shared/file_handle.h"

#include <new>

namespace {

// Reads from the file's position to its end.
bool read_to_end(std::FILE* file, std::vector<uint8_t>& data)
{
    constexpr size_t chunk = 1 << 20;
    data.clear();
    try {
        for (;;) {
            const size_t at = data.size();
            data.resize(at + chunk);
            const size_t got = std::fread(data.data() + at, 1, chunk, file);
            data.resize(at + got);
            if (got < chunk)
                break;
        }
    } catch (const std::bad_alloc&) {
        data = std::vector<uint8_t>();
        return false;
    }
    if (std::ferror(file)) {
        data.clear();
        return false;
    }
    return true;
}

}  // namespace

bool read_whole_file(std::FILE* file, std::vector<uint8_t>& data)
{
    data.clear();
    if (std::fseek(file, 0, SEEK_SET) != 0)
        return false;
    return read_to_end(file, data);
}

bool read_whole_file(const char* path, std::vector<uint8_t>& data)
{
    data.clear();
    if (path == nullptr)
        return false;
    FileHandle file(std::fopen(path, "rb"));
    if (!file)
        return false;
    return read_to_end(file.get(), data);
}
