/*
 * Both path and stream reads end in the read_file_at_most that takes a ReadProgress. It grows the
 * vector by a chunk, reads into the new space and cuts it back to what arrived, until a read comes
 * up short. The wrappers supply the null progress, the absent limit or the opened file.
 */
#include "shared/whole_file.h"

#include "shared/file_handle.h"

#include <cerrno>
#include <new>

FileRead read_file_at_most(std::FILE* file, uint64_t most, std::vector<uint8_t>& data)
{
    return read_file_at_most(file, most, data, ReadProgress{nullptr, nullptr});
}

FileRead read_file_at_most(std::FILE* file, uint64_t most, std::vector<uint8_t>& data,
                           const ReadProgress& progress)
{
    constexpr size_t chunk = whole_file_chunk;
    data.clear();
    try {
        for (;;) {
            const size_t at = data.size();
            data.resize(at + chunk);
            const size_t got = std::fread(data.data() + at, 1, chunk, file);
            data.resize(at + got);
            if (data.size() > most) {
                // Assigning a fresh vector gives the memory back, which clear() would not.
                data = std::vector<uint8_t>();
                return FileRead::too_large;
            }
            if (got > 0 && progress.tell)
                progress.tell(progress.context, data.size());
            // A short count means the end or an error; ferror below tells which.
            if (got < chunk)
                break;
        }
    } catch (const std::bad_alloc&) {
        data = std::vector<uint8_t>();
        errno = ENOMEM;
        return FileRead::failed;
    }
    if (std::ferror(file)) {
        data.clear();
        return FileRead::failed;
    }
    return FileRead::complete;
}

bool read_whole_file(std::FILE* file, std::vector<uint8_t>& data)
{
    return read_file_at_most(file, UINT64_MAX, data) == FileRead::complete;
}

bool read_whole_file(const char* path, std::vector<uint8_t>& data)
{
    data.clear();
    if (path == nullptr)
        return false;
    FileHandle file(std::fopen(path, "rb"));
    if (!file)
        return false;
    return read_whole_file(file.get(), data);
}
