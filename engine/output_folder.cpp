/*
 * Joins output names to a folder's path, checks the folder's free space and reports problems
 * through its optional callback.
 */
#include "engine/output_folder.h"

#include <filesystem>
#include <system_error>

std::string path_in_folder(const OutputFolder& folder, const std::string& stored_name)
{
    const std::string name =
        folder.file_system_name ? folder.file_system_name(stored_name) : stored_name;
    const std::string dir = folder.path ? folder.path : ".";
    if (dir.empty() || dir == ".")
        return name;
    const char last = dir.back();
    // A path that already ends in either kind of slash gets no second one: "out/" and "a" give
    // "out/a".
    return (last == '/' || last == '\\') ? dir + name : dir + "/" + name;
}

void tell_problem(const OutputFolder& folder, WriteProblem problem, const std::string& path,
                  int error)
{
    if (!folder.tell)
        return;
    // The report borrows path's characters, so a callback that wants to keep the text after it
    // returns must copy it.
    WriteProblemReport report{problem, path.c_str()};
    report.error = error;
    folder.tell(folder.context, report);
}

bool folder_has_room(const OutputFolder& folder, const std::string& path, uint64_t needed)
{
    std::error_code ec;
    const auto space = std::filesystem::space(folder.path ? folder.path : ".", ec);
    if (ec || space.available >= needed)
        return true;
    if (folder.tell) {
        WriteProblemReport report{WriteProblem::no_room, path.c_str()};
        report.needed = needed;
        report.available = space.available;
        folder.tell(folder.context, report);
    }
    return false;
}
