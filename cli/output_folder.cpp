#include "cli/output_folder.h"

#include "cli/terminal_text.h"
#include "cli/tool_output.h"

#include <cstring>
#include <filesystem>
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

OutputFolder FolderReport::folder(const std::string& path, bool overwrite)
{
    OutputFolder f;
    f.path = path.c_str();
    f.replace_existing = overwrite;
    f.tell = &FolderReport::collect;
    f.context = this;
    // Names stored by a program on Windows are Windows-1252; the tool's own
    // are UTF-8. Files get UTF-8 names, the names the log and the messages
    // show: on Linux, and in the Windows build, whose narrow file calls take
    // UTF-8.
    f.file_system_name = &as_utf8;
    return f;
}

void FolderReport::collect(void* context, const WriteProblemReport& r)
{
    auto& lines = static_cast<FolderReport*>(context)->lines_;
    const std::string path = r.path;
    switch (r.problem) {
    case WriteProblem::exists:
        lines.push_back(path + ": exists, not replaced; give --overwrite to replace it");
        break;
    case WriteProblem::patch_target:
        lines.push_back(path + ": exists, not patched; give --overwrite to patch it");
        break;
    case WriteProblem::link_target:
        lines.push_back(path + ": a symbolic link, not followed: the patch is not applied");
        break;
    case WriteProblem::cannot_write:
        lines.push_back(path + ": cannot write: " + std::strerror(r.error));
        break;
    case WriteProblem::no_room:
        lines.push_back(path + ": needs " + std::to_string(r.needed) + " bytes, the folder has " +
                        std::to_string(r.available) + " free");
        break;
    }
}

bool FolderReport::print() const
{
    for (const std::string& line : lines_)
        print_error(line);
    return lines_.empty();
}
