#include "cli/held_pictures.h"

#include "cli/picture_input.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace {

std::string absolute_path(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::path absolute =
        std::filesystem::absolute(std::filesystem::u8path(path), ec);
    return ec ? path : absolute.u8string();
}

// A command may name thousands of pictures: the soft limit on descriptors
// is raised to the hard one, once.
void allow_many_descriptors()
{
    static const bool raised = [] {
        struct rlimit limit;
        if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
            limit.rlim_cur = limit.rlim_max;
            setrlimit(RLIMIT_NOFILE, &limit);
        }
        return true;
    }();
    (void)raised;
}

}  // namespace

HeldPictures::~HeldPictures()
{
    for (intptr_t fd : handles_)
        ::close(static_cast<int>(fd));
}

std::string HeldPictures::hold(const std::string& path)
{
    if (is_standard_input(path))
        return path;
    allow_many_descriptors();
    // O_NONBLOCK: a FIFO is not waited on here; the worker's own open of
    // /proc/self/fd/N waits, as opening the FIFO itself would.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Not there when the command started: not there for it at all,
        // whatever the command writes meanwhile.
        if (errno == ENOENT)
            return std::string();
        return absolute_path(path);
    }
    handles_.push_back(fd);
    const std::string held = "/proc/self/fd/" + std::to_string(fd);
    if (::access(held.c_str(), F_OK) != 0)
        return absolute_path(path);  // no /proc: the name, as before
    return held;
}
