#include "app/extraction_folder.h"

#include "app/extraction_report.h"
#include "engine/log.h"

#include <windows.h>

#include <new>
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

// These run inside dialog procedures, which no exception may leave: memory
// that runs out leaves no start folder (a paste then says it is gone) and
// no log line.
void remember_start_folder()
{
    try {
        start_folder = current_folder_wide();
    } catch (const std::bad_alloc&) {
        start_folder.clear();
    }
}

bool enter_start_folder()
{
    return !start_folder.empty() && SetCurrentDirectoryW(start_folder.c_str()) != 0;
}

bool enter_picture_folder(const std::wstring& picture_path)
{
    const size_t cut = picture_path.find_last_of(L"\\/");
    if (cut == std::wstring::npos)
        return true;
    try {
        // The folder keeps its last separator, so that "C:\pic.png" gives "C:\".
        const std::wstring folder = picture_path.substr(0, cut + 1);
        return SetCurrentDirectoryW(folder.c_str()) != 0;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void log_output_folder()
{
    try {
        const DWORD size = GetCurrentDirectoryA(0, nullptr);
        std::string path(size, '\0');
        const DWORD length = size ? GetCurrentDirectoryA(size, &path[0]) : 0;
        path.resize(length < size ? length : 0);
        log_message("Output folder : %s\n", path.c_str());
    } catch (const std::bad_alloc&) {
    }
}
