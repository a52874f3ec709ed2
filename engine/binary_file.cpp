#include "engine/binary_file.h"

#include <algorithm>
#include <array>
#include <string>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace {

bool file_exists(const std::string& name)
{
    return static_cast<bool>(open_binary(name.c_str(), "rb"));
}

// A name beside `name` that no file has yet; empty when none is found.
std::string unused_name_beside(const char* name, const char* suffix)
{
    for (int i = 0; i < 100; ++i) {
        const std::string candidate = std::string(name) + suffix + std::to_string(i);
        if (!file_exists(candidate))
            return candidate;
    }
    return std::string();
}

bool write_new_file(const std::string& name, const uint8_t* data, size_t size)
{
    FileHandle file = open_binary(name.c_str(), "wb");
    if (!file)
        return false;
    const bool written = write_bytes(file.get(), data, size);
    return close_file(file) && written;
}

void copy_permissions(const char* from, const std::string& to)
{
#if !defined(_WIN32)
    struct stat info;
    if (stat(from, &info) == 0)
        chmod(to.c_str(), info.st_mode & 07777);
#else
    (void)from;
    (void)to;
#endif
}

// Puts `fresh` in the place of `name`. Where rename does not replace an
// existing file (Windows), the old file is first moved aside and put back
// when the new one cannot take its place.
bool move_into_place(const std::string& fresh, const char* name)
{
    if (std::rename(fresh.c_str(), name) == 0)
        return true;
    const std::string old = unused_name_beside(name, ".old");
    if (old.empty() || std::rename(name, old.c_str()) != 0)
        return false;
    if (std::rename(fresh.c_str(), name) != 0) {
        std::rename(old.c_str(), name);
        return false;
    }
    std::remove(old.c_str());
    return true;
}

}  // namespace

FileHandle open_binary(const char* name, const char* mode)
{
    return FileHandle(std::fopen(name, mode));
}

bool write_bytes(std::FILE* file, const uint8_t* data, size_t size)
{
    return size == 0 || std::fwrite(data, 1, size, file) == size;
}

bool write_zeros(std::FILE* file, uint64_t count)
{
    static const std::array<uint8_t, 65536> zeros{};
    while (count > 0) {
        const size_t chunk = static_cast<size_t>(std::min<uint64_t>(count, zeros.size()));
        if (!write_bytes(file, zeros.data(), chunk))
            return false;
        count -= chunk;
    }
    return true;
}

bool close_file(FileHandle& file)
{
    return std::fclose(file.release()) == 0;
}

long file_length(std::FILE* file)
{
    const long position = std::ftell(file);
    if (position < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long length = std::ftell(file);
    std::fseek(file, position, SEEK_SET);
    return length;
}

bool replace_file(const char* name, const uint8_t* data, size_t size)
{
    const std::string fresh = unused_name_beside(name, ".new");
    if (fresh.empty())
        return false;
    if (!write_new_file(fresh, data, size)) {
        std::remove(fresh.c_str());
        return false;
    }
    copy_permissions(name, fresh);
    if (!move_into_place(fresh, name)) {
        std::remove(fresh.c_str());
        return false;
    }
    return true;
}
