#include "engine/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

FolderLock::~FolderLock() { unlock(); }

bool FolderLock::lock(const std::string& folder)
{
    unlock();
    const std::string path = folder.empty() ? "." : folder;
    // O_RDONLY on a folder is allowed, and flock works on any descriptor.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int result;
    do
        result = ::flock(fd, LOCK_EX);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return false;
    }
    handle_ = fd;
    return true;
}

void FolderLock::unlock()
{
    if (handle_ == invalid_handle)
        return;
    ::close(static_cast<int>(handle_));  // closing the last descriptor releases the flock
    handle_ = invalid_handle;
}
