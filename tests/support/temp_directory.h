// A fresh, empty directory made current for the life of the object; the
// previous current directory is restored and the directory removed, with
// everything in it, after.
#pragma once

#include <filesystem>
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

// The names of the current directory's entries, sorted.
std::vector<std::string> directory_entries();
