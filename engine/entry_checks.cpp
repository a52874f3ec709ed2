// The entry checks of file_entries.h for the systems with a file system of
// their own (Linux, Windows): what std::filesystem tells of a path, never
// following a link.
#include "engine/file_entries.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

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

bool is_folder(const std::string& path)
{
    std::error_code ec;
    return fs::symlink_status(fs::u8path(path), ec).type() == fs::file_type::directory;
}

std::optional<FolderSpace> space_of_folder(const std::string& folder)
{
    std::error_code ec;
    const auto space = fs::space(folder, ec);
    if (ec)
        return std::nullopt;
    return FolderSpace{space.capacity, space.available};
}
