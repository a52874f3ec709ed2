// InputFile's reading of a file or of standard input into memory, shared by
// both systems.
#include "cli/input_file.h"

#include "cli/standard_streams.h"
#include "cli/translation.h"
#include "shared/file_handle.h"
#include "shared/whole_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

bool InputFile::read_all(const std::string& path, std::string& error)
{
    FileHandle file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = filled(tr("%s: cannot open: %s"), {path, std::strerror(errno)});
        return false;
    }
    return read_from(file.get(), path, error);
}

bool InputFile::read_standard_input(std::string& error)
{
    return read_from(binary_standard_input(), tr("standard input"), error);
}

bool InputFile::read_from(std::FILE* file, const std::string& shown, std::string& error)
{
    errno = 0;
    switch (read_file_at_most(file, UINT32_MAX, read_)) {
    case FileRead::complete: return true;
    case FileRead::too_large:
        error = filled(tr("%s: larger than 4 GiB, more than a picture set can hold"), {shown});
        return false;
    case FileRead::failed: break;
    }
    error = filled(tr("%s: cannot read: %s"), {shown, std::strerror(errno ? errno : EIO)});
    return false;
}
