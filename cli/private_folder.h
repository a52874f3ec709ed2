// A folder of the run's own under the system's temporary folder, made new
// (never one that was there) and readable by its owner only, removed with
// everything in it when the object goes. extract --stdout has the engine
// write there, then copies the one file to standard output.
#pragma once

#include <string>
#include <vector>

class PrivateFolder {
public:
    PrivateFolder() = default;
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    // False with a one-line reason when no folder could be made.
    bool create(std::string& error);
    const std::string& path() const { return path_; }
    // The names of the files in it, sorted.
    std::vector<std::string> file_names() const;

private:
    std::string path_;
};
