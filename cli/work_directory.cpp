#include "cli/work_directory.h"

#include <system_error>

// Paths are built with u8path: names are UTF-8 on every system the tool runs
// on, and a plain std::string path would be read in another code page on
// Windows.
bool make_directory(const std::string& path, std::string& error)
{
    std::error_code ec;
    const std::filesystem::path directory = std::filesystem::u8path(path);
    if (std::filesystem::is_directory(directory, ec))
        return true;
    std::filesystem::create_directories(directory, ec);
    if (ec) {
        error = path + ": cannot create the directory: " + ec.message();
        return false;
    }
    return true;
}

WorkDirectory::WorkDirectory(const std::string& path)
{
    std::error_code ec;
    previous_ = std::filesystem::current_path(ec);
    if (ec)
        return;
    std::filesystem::current_path(std::filesystem::u8path(path), ec);
    entered_ = !ec;
}

WorkDirectory::~WorkDirectory()
{
    std::error_code ec;
    if (entered_)
        std::filesystem::current_path(previous_, ec);  // the tool ends right after a failure
}
