/*
 * Wraps C stream calls so that a failure comes back as a false or empty result for the caller to
 * test.
 */
#include "engine/binary_file.h"

#include <algorithm>
#include <array>
#include <string>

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
    // One shared block serves any count: 100000 zeros go out as 65536 and then 34464.
    static const std::array<uint8_t, 65536> zeros{};
    while (count > 0) {
        const size_t chunk = static_cast<size_t>(std::min<uint64_t>(count, zeros.size()));
        if (!write_bytes(file, zeros.data(), chunk))
            return false;
        count -= chunk;
    }
    return true;
}

// The handle gives up the file first, so it cannot close it a second time.
bool close_file(FileHandle& file) { return std::fclose(file.release()) == 0; }

std::optional<uint64_t> file_length(std::FILE* file)
{
    const long position = std::ftell(file);
    if (position < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return std::nullopt;
    const long length = std::ftell(file);
    // Restored before the length is judged, so a failed ftell does not leave the stream at its
    // end.
    std::fseek(file, position, SEEK_SET);
    if (length < 0)
        return std::nullopt;
    return static_cast<uint64_t>(length);
}
