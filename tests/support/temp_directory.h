// A fresh, empty directory for the life of the object, removed with
// everything in it after. The process's current directory never changes:
// tests name the files inside it through file().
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
    // The path of `name` inside the directory.
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    // The names of the directory's entries, sorted.
    std::vector<std::string> entries() const;

private:
    std::filesystem::path path_;
};
