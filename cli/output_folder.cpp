#include "cli/output_folder.h"

#include "cli/system_reason.h"
#include "cli/terminal_text.h"
#include "cli/translation.h"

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
        error = filled(tr("%s: cannot create the directory: %s"), {path, system_reason(ec)});
        return false;
    }
    return true;
}

OutputFolder tool_folder(const std::string& path, bool overwrite)
{
    OutputFolder f;
    f.path = path.c_str();
    f.replace_existing = overwrite;
    // Names stored by a program on Windows are Windows-1252; the tool's own
    // are UTF-8. Files get UTF-8 names, the names the log and the messages
    // show: on Linux, and in the Windows build, whose narrow file calls take
    // UTF-8.
    f.file_system_name = &as_utf8;
    f.once_per_name = true;
    f.whole_files_only = true;
    return f;
}

std::string refused_name_line(const RefusedName& r)
{
    const std::string& path = r.path;
    switch (r.problem) {
    case WriteProblem::exists:
        return filled(tr("%s: exists, not replaced; give --overwrite to replace it"), {path});
    case WriteProblem::patch_target:
        return filled(tr("%s: exists, not patched; give --overwrite to patch it"), {path});
    case WriteProblem::link_target:
        return filled(tr("%s: a symbolic link, not followed: the patch is not applied"), {path});
    case WriteProblem::cannot_write:
        return filled(tr("%s: cannot write: %s"), {path, system_reason(r.error)});
    case WriteProblem::no_room:
        if (r.margin != 0)
            return filled(tr("%s: files of long zero runs need %s bytes "
                             "together, and %s are kept free: the folder has %s free"),
                          {path, std::to_string(r.needed), std::to_string(r.margin),
                           std::to_string(r.available)});
        return filled(tr("%s: needs %s bytes, the folder has %s free"),
                      {path, std::to_string(r.needed), std::to_string(r.available)});
    case WriteProblem::name_refused:
        return filled(tr("%s: the stored name names no file here (empty, \".\", \"..\", a "
                         "drive, a device or a stream): not written"),
                      {path});
    case WriteProblem::written_in_this_run:
        return filled(tr("%s: a file of that name already came out of these pictures: this "
                         "one is not written"),
                      {path});
    case WriteProblem::not_a_file:
        return filled(tr("%s: cannot write: the name is taken by something that is not a file"),
                      {path});
    }
    return filled(tr("%s: not written"), {path});
}
