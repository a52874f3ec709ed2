#include "cli/input_file.h"

#include "cli/translation.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

InputFile::~InputFile()
{
    if (mapped_)
        munmap(const_cast<uint8_t*>(mapped_), mapped_size_);
}

bool InputFile::open(const std::string& path, std::string& error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = filled(tr("%s: cannot open: %s"), {path, std::strerror(errno)});
        return false;
    }
    struct stat info;
    const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
    if (regular && uint64_t(info.st_size) > UINT32_MAX) {
        ::close(fd);
        error = filled(tr("%s: larger than 4 GiB, more than a picture set can hold"), {path});
        return false;
    }
    if (regular) {
        void* map = mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (map != MAP_FAILED) {
            madvise(map, size_t(info.st_size), MADV_SEQUENTIAL);
            mapped_ = static_cast<const uint8_t*>(map);
            mapped_size_ = size_t(info.st_size);
        }
    }
    ::close(fd);
    return mapped_ || read_all(path, error);
}
