#include "cli/input_file.h"

#include "cli/system_reason.h"
#include "cli/translation.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdio>

bool InputFile::open(const std::string& path, std::string& error)
{
    FileHandle file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = filled(tr("%s: cannot open: %s"), {path, system_reason(errno)});
        return false;
    }
    path_ = path;
    struct _stat64 info;
    // A file that says it is empty may still give bytes: it is read whole,
    // as a pipe or a console is.
    const bool regular = _fstat64(_fileno(file.get()), &info) == 0 &&
                         (info.st_mode & _S_IFMT) == _S_IFREG && info.st_size > 0;
    if (!regular)
        return read_into_memory(file.get(), path, error);
    if (uint64_t(info.st_size) > UINT32_MAX) {
        error = filled(tr("%s: larger than 4 GiB, more than a picture set can hold"), {path});
        return false;
    }
    file_ = std::move(file);
    file_size_ = uint64_t(info.st_size);
    return true;
}

bool InputFile::read_from_file(uint64_t offset, uint8_t* out, size_t length)
{
    std::FILE* file = file_.get();
    errno = 0;
    if (_fseeki64(file, static_cast<__int64>(offset), SEEK_SET) != 0) {
        error_ = filled(tr("%s: cannot read: %s"), {path_, system_reason(errno ? errno : EIO)});
        return false;
    }
    const size_t got = std::fread(out, 1, length, file);
    if (got == length)
        return true;
    if (std::ferror(file))
        error_ = filled(tr("%s: cannot read: %s"), {path_, system_reason(errno ? errno : EIO)});
    else
        error_ = filled(tr("%s: cut short while it was being read (another program "
                           "changed it); nothing written"),
                        {path_});
    return false;
}
