/*
 * Gives a test a scratch directory of its own as the current directory, so that the file helpers
 * below can work with bare names. The constructor remembers the current directory, creates a new
 * one and enters it; the destructor goes back and deletes it. The current directory belongs to the
 * whole process, so the helpers see the scratch directory only while a TempDirectory object is
 * alive.
 */
#include "tests/engine/temp_directory.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>

namespace fs = std::filesystem;

TempDirectory::TempDirectory() : previous_(fs::current_path())
{
    static std::atomic<unsigned> serial{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    for (;;) {
        path_ = fs::temp_directory_path() /
                ("gravulon-test-" + std::to_string(stamp) + "-" + std::to_string(serial++));
        // An existing directory gives false, not an exception; the next pass tries again with the
        // next serial.
        if (fs::create_directory(path_))
            break;
    }
    fs::current_path(path_);
}

TempDirectory::~TempDirectory()
{
    std::error_code ignored;
    // Leave before deleting: Windows refuses to remove a current directory. The error_code
    // overloads keep the destructor from throwing.
    fs::current_path(previous_, ignored);
    fs::remove_all(path_, ignored);
}

std::optional<std::vector<uint8_t>> read_file(const std::string& name)
{
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (!file)
        return std::nullopt;
    std::vector<uint8_t> bytes;
    uint8_t buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    std::fclose(file);
    return bytes;
}

void write_file(const std::string& name, const std::vector<uint8_t>& bytes)
{
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (!file)
        return;
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

std::vector<std::string> directory_entries()
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::current_path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
