// InputFile's reading of a file into memory, shared by both systems.
#include "cli/input_file.h"

#include "shared/file_handle.h"
#include "shared/whole_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

// Runs when nothing is mapped, so data() and size() then answer from read_, which this fills.
bool InputFile::read_all(const std::string& path, std::string& error)
{
    FileHandle file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = path + ": cannot open: " + std::strerror(errno);
        return false;
    }
    // The limit is 4 GiB - 1 bytes. It is applied while reading because a pipe has no size to
    // check beforehand.
    switch (read_file_at_most(file.get(), UINT32_MAX, read_)) {
    case FileRead::complete: return true;
    case FileRead::too_large:
        error = path + ": larger than 4 GiB, more than a picture set can hold";
        return false;
    case FileRead::failed: break;
    }
    error = path + ": cannot read: " + std::strerror(errno);
    return false;
}
