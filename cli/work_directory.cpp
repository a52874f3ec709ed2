#include "cli/work_directory.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

bool make_directory(const std::string& path, std::string& error)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return true;
    std::filesystem::create_directories(path, ec);
    if (ec) {
        error = path + ": cannot create the directory: " + ec.message();
        return false;
    }
    return true;
}

WorkDirectory::WorkDirectory(const std::string& path)
{
    previous_ = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    entered_ = previous_ >= 0 && chdir(path.c_str()) == 0;
}

WorkDirectory::~WorkDirectory()
{
    if (previous_ >= 0) {
        if (entered_ && fchdir(previous_) != 0) {
            // Nothing sensible is left to do: the tool ends right after.
        }
        close(previous_);
    }
}
