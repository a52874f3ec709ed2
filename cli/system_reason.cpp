/*
 * Turns an error number into a message: the errno values listed go through tr, the others fall
 * back on strerror. The error_code overload first maps its code to a portable condition and passes
 * that to the int overload, so that both give the same words for the same failure.
 */
#include "cli/system_reason.h"

#include "cli/translation.h"

#include <cerrno>
#include <cstring>

std::string system_reason(int error)
{
    switch (error) {
    case ENOENT: return tr("No such file or directory");
    case EACCES: return tr("Permission denied");
    case EPERM: return tr("Operation not permitted");
    case EISDIR: return tr("Is a directory");
    case ENOTDIR: return tr("Not a directory");
    case ENOSPC: return tr("No space left on device");
    case EEXIST: return tr("File exists");
    case EINVAL: return tr("Invalid argument");
    case EIO: return tr("Input/output error");
    case ENOMEM: return tr("Cannot allocate memory");
    case EROFS: return tr("Read-only file system");
    case ELOOP: return tr("Too many levels of symbolic links");
    case ENAMETOOLONG: return tr("File name too long");
    case EPIPE: return tr("Broken pipe");
    case EFBIG: return tr("File too large");
    case EMFILE: return tr("Too many open files");
    case EBUSY: return tr("Device or resource busy");
    default: return std::strerror(error);
    }
}

std::string system_reason(const std::error_code& error)
{
    // A Windows error code has an errno equivalent where one exists.
    const std::error_condition condition = error.default_error_condition();
    // Values of the generic category are errno values, so the switch applies to them. A code
    // without such an equivalent keeps its own category and its own message.
    if (condition.category() == std::generic_category())
        return system_reason(condition.value());
    return error.message();
}
