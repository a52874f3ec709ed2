// Runs work inside another directory: the extraction engine writes its files
// into the current directory, so the tool moves there for the call and back.
#pragma once

#include <filesystem>
#include <string>

// Creates `path` (and its parents) when missing. False with a one-line reason.
bool make_directory(const std::string& path, std::string& error);

class WorkDirectory {
public:
    // Enters `path`; `ok()` tells whether it could.
    explicit WorkDirectory(const std::string& path);
    ~WorkDirectory();
    WorkDirectory(const WorkDirectory&) = delete;
    WorkDirectory& operator=(const WorkDirectory&) = delete;
    bool ok() const { return entered_; }

private:
    std::filesystem::path previous_;  // the directory to come back to
    bool entered_ = false;
};
