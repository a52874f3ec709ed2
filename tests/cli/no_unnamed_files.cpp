// Preloaded into the tool by tests: the file system answers an unnamed
// file (O_TMPFILE) as FAT or a network share does, EOPNOTSUPP, so that the
// tool's way with named temporary files is what runs. Every other open is
// the C library's.
#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>

namespace {

// Defines open, open64, openat and openat64 so that, once preloaded, they take the calls meant for
// the C library. Each wrapper reads the optional mode, lets refused() judge the flags, then
// returns -1 with errno already set or forwards to the next definition of the same name. The mode
// is read first because the argument list is closed before either outcome.
typedef int (*open_call)(const char*, int, ...);
typedef int (*openat_call)(int, const char*, int, ...);

int refused(int flags)
{
#ifdef O_TMPFILE
    // O_TMPFILE is several bits on Linux, O_DIRECTORY among them, so the whole mask is compared:
    // testing for any shared bit would refuse a plain open of a directory too.
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return 1;
    }
#endif
    (void)flags;
    return 0;
}

mode_t mode_of(int flags, va_list args)
{
    // Callers pass a mode only with flags that can create a file. Reading an argument that was not
    // passed is undefined, so 0 stands in.
    return (flags & O_CREAT) || ((flags & O_TMPFILE) == O_TMPFILE) ? va_arg(args, mode_t) : 0;
}

}  // namespace

// RTLD_NEXT skips this library, whose own definition would otherwise call itself without end. The
// static pointer belongs to each expanded function, so open and open64 keep separate targets.
#define OPEN_LIKE(name)                                   \
    extern "C" int name(const char* path, int flags, ...) \
    {                                                     \
        va_list args;                                     \
        va_start(args, flags);                            \
        const mode_t mode = mode_of(flags, args);         \
        va_end(args);                                     \
        if (refused(flags))                               \
            return -1;                                    \
        static open_call real;                            \
        if (!real)                                        \
            real = (open_call)dlsym(RTLD_NEXT, #name);    \
        return real(path, flags, mode);                   \
    }

#define OPENAT_LIKE(name)                                          \
    extern "C" int name(int dir, const char* path, int flags, ...) \
    {                                                              \
        va_list args;                                              \
        va_start(args, flags);                                     \
        const mode_t mode = mode_of(flags, args);                  \
        va_end(args);                                              \
        if (refused(flags))                                        \
            return -1;                                             \
        static openat_call real;                                   \
        if (!real)                                                 \
            real = (openat_call)dlsym(RTLD_NEXT, #name);           \
        return real(dir, path, flags, mode);                       \
    }

OPEN_LIKE(open)
OPEN_LIKE(open64)
OPENAT_LIKE(openat)
OPENAT_LIKE(openat64)
