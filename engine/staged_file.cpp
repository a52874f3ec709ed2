#include "engine/staged_file.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

// Gives `fresh` the name `name` only when nothing has it. Where the platform
// has hard links, the link fails atomically on an existing name; Windows'
// rename never replaces.
bool rename_without_replacing(const std::string& fresh, const std::string& name)
{
#if !defined(_WIN32)
    if (::link(fresh.c_str(), name.c_str()) == 0) {
        ::unlink(fresh.c_str());
        return true;
    }
    if (errno == EEXIST)
        return false;
    // A file system without hard links (FAT, some network shares).
    if (entry_exists(name)) {
        errno = EEXIST;
        return false;
    }
#endif
    return std::rename(fresh.c_str(), name.c_str()) == 0;
}

// A replaced file keeps its permission bits (an executable stays one).
void keep_permissions(const std::string& from, const std::string& to)
{
#if !defined(_WIN32)
    struct stat info;
    if (::lstat(from.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        ::chmod(to.c_str(), info.st_mode & 07777);
#else
    (void)from;
    (void)to;
#endif
}

}  // namespace

// POSIX rename replaces a file or a link (not what it points to)
// atomically. Windows' rename refuses an existing name: the old entry is
// moved aside first, and put back when the new one cannot take its place.
bool rename_replacing(const std::string& fresh, const std::string& name)
{
#if !defined(_WIN32)
    return std::rename(fresh.c_str(), name.c_str()) == 0;
#else
    if (std::rename(fresh.c_str(), name.c_str()) == 0)
        return true;
    // Only a file gives way: a folder of that name stays, as POSIX keeps it.
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(name, ec)))
        return false;
    for (int i = 0; i < 100; ++i) {
        const std::string old = name + ".old~" + std::to_string(i);
        if (entry_exists(old))
            continue;
        if (std::rename(name.c_str(), old.c_str()) != 0)
            return false;
        if (std::rename(fresh.c_str(), name.c_str()) != 0) {
            const int error = errno;
            std::rename(old.c_str(), name.c_str());
            errno = error;
            return false;
        }
        std::remove(old.c_str());
        return true;
    }
    return false;
#endif
}

FileHandle create_new_file(const std::string& name)
{
#if !defined(_WIN32)
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return FileHandle();
    FileHandle file(fdopen(fd, "wb"));
    if (!file)
        ::close(fd);
    return file;
#else
    if (entry_exists(name)) {
        errno = EEXIST;
        return FileHandle();
    }
    return open_binary(name.c_str(), "wb");
#endif
}

bool entry_exists(const std::string& path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

bool is_symbolic_link(const std::string& path)
{
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(path, ec));
}

StagedFile::~StagedFile() { discard(); }

bool StagedFile::open(const std::string& path)
{
    discard();
    path_ = path;
    error_ = 0;
    for (int i = 0; i < 100; ++i) {
        temporary_ = path + staged_file_suffix + (i == 0 ? std::string() : std::to_string(i));
        file_ = create_new_file(temporary_);
        if (file_)
            return true;
        if (errno != EEXIST)
            break;
    }
    note_failure();
    temporary_.clear();
    return false;
}

bool StagedFile::write(const uint8_t* data, size_t size)
{
    if (!file_ || !write_bytes(file_.get(), data, size)) {
        note_failure();
        return false;
    }
    return true;
}

bool StagedFile::write_zeros(uint64_t count)
{
    if (!file_ || !::write_zeros(file_.get(), count)) {
        note_failure();
        return false;
    }
    return true;
}

bool StagedFile::commit(bool replace)
{
    if (!file_) {
        discard();
        return false;
    }
    errno = 0;
    if (!close_file(file_) || error_ != 0) {
        note_failure();
        discard();
        return false;
    }
    if (replace)
        keep_permissions(path_, temporary_);
    if (!(replace ? rename_replacing(temporary_, path_)
                  : rename_without_replacing(temporary_, path_))) {
        note_failure();
        discard();
        return false;
    }
    temporary_.clear();
    return true;
}

void StagedFile::discard()
{
    file_.reset();
    if (!temporary_.empty())
        std::remove(temporary_.c_str());
    temporary_.clear();
}

void StagedFile::note_failure()
{
    if (error_ == 0)
        error_ = errno != 0 ? errno : EIO;
}
