#include "cli/input_file.h"

#include "cli/system_reason.h"
#include "cli/tool_output.h"
#include "cli/translation.h"
#include "engine/temporary_names.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// A mapped file that another program cuts short while hide reads it turns
// the read of a page past its new end into SIGBUS. The handler says so,
// removes the temporary files whose names are in use, and ends the run with
// exit_usage; it may neither format nor allocate, so its line is made when
// the file is mapped.
char cut_short_line[2048];
size_t cut_short_length = 0;
struct sigaction before_mapping;

void remove_name(const char* name) { ::unlink(name); }

void on_cut_short(int)
{
    ssize_t written = ::write(STDERR_FILENO, cut_short_line, cut_short_length);
    (void)written;
    remove_registered_temporaries(&remove_name);
    _exit(exit_usage);
}

void stop_on_cut_short(const std::string& path)
{
    const std::string line =
        std::string(tool_name) + ": " +
        filled(tr("%s: cut short while it was being read (another program changed it); "
                  "nothing written"),
               {path}) +
        "\n";
    cut_short_length = std::min(line.size(), sizeof cut_short_line);
    std::memcpy(cut_short_line, line.data(), cut_short_length);
    struct sigaction handler {};
    handler.sa_handler = &on_cut_short;
    sigemptyset(&handler.sa_mask);
    ::sigaction(SIGBUS, &handler, &before_mapping);
}

}  // namespace

InputFile::~InputFile()
{
    if (mapped_) {
        munmap(const_cast<uint8_t*>(mapped_), mapped_size_);
        ::sigaction(SIGBUS, &before_mapping, nullptr);
    }
}

bool InputFile::open(const std::string& path, std::string& error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = filled(tr("%s: cannot open: %s"), {path, system_reason(errno)});
        return false;
    }
    struct stat info;
    const bool known = fstat(fd, &info) == 0;
    if (known && (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))) {
        ::close(fd);
        error = filled(tr("%s: a device, not a file to hide"), {path});
        return false;
    }
    const bool regular = known && S_ISREG(info.st_mode) && info.st_size > 0;
    if (regular && uint64_t(info.st_size) > UINT32_MAX) {
        ::close(fd);
        error = filled(tr("%s: larger than 4 GiB, more than a picture set can hold"), {path});
        return false;
    }
    if (regular) {
        void* map = mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (map != MAP_FAILED) {
            stop_on_cut_short(path);
            madvise(map, size_t(info.st_size), MADV_SEQUENTIAL);
            mapped_ = static_cast<const uint8_t*>(map);
            mapped_size_ = size_t(info.st_size);
        }
    }
    ::close(fd);
    return mapped_ || read_all(path, error);
}
