/*
 * Moves whole files through C stdio without newline translation, which a byte-for-byte comparison
 * needs.
 */
#include "tests/support/file_bytes.h"

#include <cstdio>

std::optional<std::vector<uint8_t>> read_file(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return std::nullopt;
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t got;
    // Only the bytes just read are appended, as the last chunk is usually short: 70000 bytes can
    // come as 65536 and then 4464.
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(file);
    return bytes;
}

std::vector<uint8_t> read_file_or_empty(const std::string& path)
{
    return read_file(path).value_or(std::vector<uint8_t>{});
}

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    // An empty vector's data() may be null, which fwrite must not be given.
    const bool written =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The close comes first in the expression, so the file is closed even after a failed write,
    // and an error in flushing the last buffered bytes also gives false.
    return std::fclose(file) == 0 && written;
}
