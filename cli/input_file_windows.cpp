#include "cli/input_file.h"

#include "cli/system_reason.h"
#include "cli/translation.h"

#include <cerrno>

bool InputFile::open(const std::string& path, std::string& error)
{
    FileHandle file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = filled(tr("%s: cannot open: %s"), {path, system_reason(errno)});
        return false;
    }
    path_ = path;
    return read_into_memory(file.get(), path, error);
}

// Never called: open keeps no file on Windows, every byte is in memory.
bool InputFile::read_from_file(uint64_t, uint8_t*, size_t)
{
    error_ = filled(tr("%s: cannot read: %s"), {path_, system_reason(EIO)});
    return false;
}
