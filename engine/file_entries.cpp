#include "engine/file_entries.h"

#include "engine/temporary_names.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>

namespace {

std::string folder_of(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

FileHandle stream_of(int fd)
{
    FileHandle file(fdopen(fd, "wb"));
    if (!file) {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return file;
}

// The descriptor of an unnamed file in `folder` (O_TMPFILE): a process that
// dies before it is linked leaves nothing. None (errno set) where the kernel
// or the file system has no such files.
std::optional<int> open_unnamed(const std::string& folder)
{
#ifdef O_TMPFILE
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
        return std::nullopt;
    return fd;
#else
    (void)folder;
    errno = EOPNOTSUPP;
    return std::nullopt;
#endif
}

// Gives the unnamed file of `fd` the name `path`, which must be free:
// through /proc (any user), else AT_EMPTY_PATH (which needs a privilege).
bool link_unnamed(int fd, const std::string& path)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    if (errno != ENOENT)
        return false;
#ifdef AT_EMPTY_PATH
    return ::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0;
#else
    return false;
#endif
}

// A named temporary takes `path` only when nothing has it: a hard link
// fails atomically on an existing name. Without hard links (FAT, some
// network shares), a check and a rename.
bool rename_without_replacing(const std::string& fresh, const std::string& path)
{
    if (::link(fresh.c_str(), path.c_str()) == 0) {
        ::unlink(fresh.c_str());
        return true;
    }
    if (errno == EEXIST)
        return false;
    struct stat info;
    if (::lstat(path.c_str(), &info) == 0) {
        errno = EEXIST;
        return false;
    }
    return std::rename(fresh.c_str(), path.c_str()) == 0;
}

// A replaced file keeps its permission bits (an executable stays one).
void keep_permissions(int fd, const std::string& replaced)
{
    struct stat info;
    if (::lstat(replaced.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        ::fchmod(fd, info.st_mode & 07777);
}

// The unnamed file takes `path` in place of what is there: linked under a
// temporary name first (remembered, so that an interruption removes it),
// then renamed over `path`.
bool replace_with_unnamed(int fd, const std::string& path)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string name = unique_temporary_name(path);
        const std::optional<int> slot = remember_temporary(name);
        if (!link_unnamed(fd, name)) {
            forget_temporary(slot);
            if (errno == EEXIST)
                continue;
            return false;
        }
        const bool renamed = std::rename(name.c_str(), path.c_str()) == 0;
        const int error = errno;
        if (!renamed)
            ::unlink(name.c_str());
        forget_temporary(slot);
        errno = error;
        return renamed;
    }
    return false;
}

bool finish_stream(TemporaryFile& temporary)
{
    errno = 0;
    if (std::fflush(temporary.file.get()) != 0 || std::ferror(temporary.file.get())) {
        if (errno == 0)
            errno = EIO;
        return false;
    }
    return true;
}

bool close_stream(TemporaryFile& temporary)
{
    errno = 0;
    const bool closed = std::fclose(temporary.file.release()) == 0;
    if (!closed && errno == 0)
        errno = EIO;
    return closed;
}

bool fail(TemporaryFile& temporary)
{
    const int error = errno != 0 ? errno : EIO;
    remove_temporary_file(temporary);
    errno = error;
    return false;
}

void remove_name(const char* name) { ::unlink(name); }

void on_interruption(int signal_number)
{
    remove_registered_temporaries(&remove_name);
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

}  // namespace

bool create_temporary_file(const std::string& path, TemporaryFile& temporary)
{
    temporary = TemporaryFile();
    const std::string folder = folder_of(path);
    sweep_dead_temporaries(folder);
    remove_temporaries_on_interruption();
    if (const std::optional<int> unnamed = open_unnamed(folder)) {
        temporary.file = stream_of(*unnamed);
        return static_cast<bool>(temporary.file);
    }
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string name = unique_temporary_name(path);
        const std::optional<int> slot = remember_temporary(name);
        const int fd =
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            forget_temporary(slot);
            if (errno == EEXIST)
                continue;
            return false;
        }
        temporary.file = stream_of(fd);
        temporary.name = name;
        temporary.slot = slot;
        if (!temporary.file)
            remove_temporary_file(temporary);
        return static_cast<bool>(temporary.file);
    }
    return false;
}

bool name_temporary_file(TemporaryFile& temporary, const std::string& path, bool replace)
{
    if (!temporary.file || !finish_stream(temporary))
        return fail(temporary);
    const int fd = fileno(temporary.file.get());
    if (replace)
        keep_permissions(fd, path);
    bool named;
    if (temporary.name.empty()) {
        // The file systems that have unnamed files are local: a write error
        // shows at the flush above, not at the close.
        named = replace ? replace_with_unnamed(fd, path) : link_unnamed(fd, path);
    } else {
        // Closed before it is named: a close that fails (a network file
        // system's late write error) keeps the name from the file.
        named = close_stream(temporary) &&
                (replace ? std::rename(temporary.name.c_str(), path.c_str()) == 0
                         : rename_without_replacing(temporary.name, path));
    }
    if (!named)
        return fail(temporary);
    forget_temporary(temporary.slot);
    temporary = TemporaryFile();
    return true;
}

void remove_temporary_file(TemporaryFile& temporary)
{
    temporary.file.reset();
    if (!temporary.name.empty())
        ::unlink(temporary.name.c_str());
    forget_temporary(temporary.slot);
    temporary = TemporaryFile();
}

FileHandle create_new_file(const std::string& name)
{
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return FileHandle();
    return stream_of(fd);
}

// POSIX rename replaces a file or a link (not what it points to) atomically.
bool rename_replacing(const std::string& fresh, const std::string& name)
{
    return std::rename(fresh.c_str(), name.c_str()) == 0;
}

FileHandle open_existing_regular_file(const std::string& name)
{
    // O_NONBLOCK: opening a FIFO for reading would wait for a writer.
    const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return FileHandle();
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = error;
        return FileHandle();
    }
    // Reads of a regular file never block; the flag is dropped all the same.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FileHandle file(fdopen(fd, "rb"));
    if (!file)
        ::close(fd);
    return file;
}

uint64_t current_process_id() { return static_cast<uint64_t>(::getpid()); }

bool process_is_running(uint64_t id)
{
    return ::kill(static_cast<pid_t>(id), 0) == 0 || errno != ESRCH;
}

void remove_temporaries_on_interruption()
{
    static const bool installed = [] {
        for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
            struct sigaction current {};
            if (::sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
                continue;
            struct sigaction handler {};
            handler.sa_handler = &on_interruption;
            sigemptyset(&handler.sa_mask);
            ::sigaction(signal_number, &handler, nullptr);
        }
        return true;
    }();
    (void)installed;
}
