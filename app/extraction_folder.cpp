#include "app/extraction_folder.h"

#include "app/extraction_report.h"
#include "engine/log.h"

#include <windows.h>

#include <string>

namespace {

// The wide form, so that a start folder whose name has no ANSI spelling is
// entered again as it is.
std::wstring start_folder;

std::wstring current_folder_wide()
{
    const DWORD size = GetCurrentDirectoryW(0, nullptr);
    std::wstring path(size, L'\0');
    const DWORD length = size ? GetCurrentDirectoryW(size, &path[0]) : 0;
    path.resize(length < size ? length : 0);
    return path;
}

}  // namespace

void remember_start_folder() { start_folder = current_folder_wide(); }

bool enter_start_folder()
{
    return !start_folder.empty() && SetCurrentDirectoryW(start_folder.c_str()) != 0;
}

bool enter_picture_folder(const char* picture_path)
{
    const char* name = file_name_part(picture_path);
    if (name == picture_path)
        return true;
    // The folder keeps its last separator, so that "C:\pic.png" gives "C:\".
    const std::string folder(picture_path, name);
    return SetCurrentDirectoryA(folder.c_str()) != 0;
}

void log_output_folder()
{
    const DWORD size = GetCurrentDirectoryA(0, nullptr);
    std::string path(size, '\0');
    const DWORD length = size ? GetCurrentDirectoryA(size, &path[0]) : 0;
    path.resize(length < size ? length : 0);
    log_message("Output folder : %s\n", path.c_str());
}
