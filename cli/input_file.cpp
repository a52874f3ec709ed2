#include "cli/input_file.h"

#include "cli/system_reason.h"
#include "cli/translation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

bool InputFile::open(const std::string& path, std::string& error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = filled(tr("%s: cannot open: %s"), {path, system_reason(errno)});
        return false;
    }
    FileHandle file(::fdopen(fd, "rb"));
    if (!file) {
        error = filled(tr("%s: cannot open: %s"), {path, system_reason(errno)});
        ::close(fd);
        return false;
    }
    struct stat info;
    const bool known = fstat(fd, &info) == 0;
    if (known && (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))) {
        error = filled(tr("%s: a device, not a file to hide"), {path});
        return false;
    }
    // A regular file that says it is empty may still give bytes (as files
    // under /proc do): it is read whole, as a pipe is.
    const bool regular = known && S_ISREG(info.st_mode) && info.st_size > 0;
    if (regular && uint64_t(info.st_size) > UINT32_MAX) {
        error = filled(tr("%s: larger than 4 GiB, more than a picture set can hold"), {path});
        return false;
    }
    path_ = path;
    if (!regular)
        return read_into_memory(file.get(), path, error);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    file_ = std::move(file);
    file_size_ = uint64_t(info.st_size);
    return true;
}

bool InputFile::read_from_file(uint64_t offset, uint8_t* out, size_t length)
{
    const int fd = fileno(file_.get());
    while (length > 0) {
        const ssize_t got = ::pread(fd, out, length, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error_ = filled(tr("%s: cannot read: %s"), {path_, system_reason(errno)});
            return false;
        }
        if (got == 0) {
            error_ = filled(tr("%s: cut short while it was being read (another program "
                               "changed it); nothing written"),
                            {path_});
            return false;
        }
        out += got;
        offset += uint64_t(got);
        length -= size_t(got);
    }
    return true;
}
