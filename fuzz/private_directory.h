// A directory of the fuzzer process's own, for the targets whose code under
// test reads and writes files: made at the first input (under TMPDIR, so a
// campaign may put it in memory), handed to the work of one input and
// emptied after it, removed when the fuzzer exits. The process's current
// directory never changes.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace fuzz_files {

namespace fs = std::filesystem;

struct PrivateDirectory {
    PrivateDirectory()
        : path(fs::temp_directory_path() / ("gravulon-fuzz-" + std::to_string(getpid())))
    {
        fs::create_directories(path);
    }
    ~PrivateDirectory()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

inline const fs::path& private_directory()
{
    static const PrivateDirectory dir;
    return dir.path;
}

// Runs `work` with the private directory's path and empties the directory
// after.
template <typename Work>
void in_private_directory(Work&& work)
{
    work(private_directory());
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(private_directory()))
        fs::remove_all(entry.path(), ignored);
}

inline void write_file(const fs::path& path, const uint8_t* bytes, size_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        __builtin_trap();
    if (size && std::fwrite(bytes, 1, size, f) != size)
        __builtin_trap();
    std::fclose(f);
}

// The file's bytes; `found` tells whether it exists.
inline std::vector<uint8_t> read_file(const fs::path& path, bool* found = nullptr)
{
    std::vector<uint8_t> bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (found)
        *found = f != nullptr;
    if (!f)
        return bytes;
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(f);
    return bytes;
}

// A name safe to create in a directory: the input's bytes kept
// only when they are letters, digits, '.', '_' or '-', never "." or "..".
inline std::string plain_file_name(const uint8_t* bytes, size_t size)
{
    std::string name;
    for (size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(bytes[i]);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '.' || c == '_' || c == '-')
            name += c;
    }
    if (name.empty() || name == "." || name == "..")
        name = "target";
    return name;
}

}  // namespace fuzz_files
