// A fresh, empty directory made current for the life of the object; the
// previous current directory is restored and the directory removed after.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class TempDirectory {
public:
    TempDirectory();
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

// The bytes of a file of the current directory, read in binary mode; none
// when it cannot be opened.
std::optional<std::vector<uint8_t>> read_file(const std::string& name);
// Creates or replaces a file of the current directory, in binary mode.
void write_file(const std::string& name, const std::vector<uint8_t>& bytes);
// The names of the current directory's entries, sorted.
std::vector<std::string> directory_entries();
