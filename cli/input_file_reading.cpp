// InputFile's reading of a file or of standard input into memory, shared by
// both systems.
#include "cli/input_file.h"

#include "cli/standard_streams.h"
#include "cli/system_reason.h"
#include "cli/translation.h"
#include "shared/file_handle.h"
#include "shared/whole_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

bool InputFile::read_all(const std::string& path, std::string& error)
{
    FileHandle file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = filled(tr("%s: cannot open: %s"), {path, system_reason(errno)});
        return false;
    }
    return read_from(file.get(), path, error);
}

bool InputFile::read_standard_input(std::string& error,
                                    const std::function<void(uint64_t)>& read_so_far)
{
    std::FILE* in = binary_standard_input();
    const std::string shown = tr("standard input");
    std::vector<uint8_t> block(size_t{1} << 20);
    errno = 0;
    try {
        for (size_t got; (got = std::fread(block.data(), 1, block.size(), in)) > 0;) {
            if (got > UINT32_MAX - read_.size()) {
                error =
                    filled(tr("%s: larger than 4 GiB, more than a picture set can hold"), {shown});
                return false;
            }
            read_.insert(read_.end(), block.begin(), block.begin() + got);
            read_so_far(read_.size());
        }
    } catch (const std::bad_alloc&) {
        error = filled(tr("%s: not enough memory to read it"), {shown});
        return false;
    }
    if (!std::ferror(in))
        return true;
    error = filled(tr("%s: cannot read: %s"), {shown, system_reason(errno ? errno : EIO)});
    return false;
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
    error = filled(tr("%s: cannot read: %s"), {shown, system_reason(errno ? errno : EIO)});
    return false;
}
