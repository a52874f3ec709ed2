/*
 * Turns the locations given in environment variables into Windows paths, and prepares folders
 * below the e2e folder. Working folders are emptied before use, while the artifacts folder is only
 * created, so its files stay from run to run until overwritten.
 */
#include "tests/e2e/scenario_files.h"

#include <windows.h>

#include <cstdlib>

namespace {

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The e2e folder of the build tree, from ctest.
std::string e2e_folder() { return wine_path(environment("GRAVULON_E2E_DIR")); }

void remove_tree(const std::string& folder)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            // Following these two entries would recurse into the folder itself and up into its
            // parent.
            if (name == "." || name == "..")
                continue;
            const std::string path = folder + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                remove_tree(path);
            } else {
                // Windows refuses to delete a read-only file, so the attribute is cleared first.
                SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(path.c_str());
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    // Works only on an empty folder, hence the contents go first and the search handle is closed
    // before this call.
    RemoveDirectoryA(folder.c_str());
}

void make_folder(const std::string& folder)
{
    // The search starts behind the drive's root: for Z:\a\b it makes Z:\a here and Z:\a\b below. A
    // folder that already exists just makes the call fail, which is ignored.
    for (size_t at = folder.find('\\', 3); at != std::string::npos; at = folder.find('\\', at + 1))
        CreateDirectoryA(folder.substr(0, at).c_str(), nullptr);
    CreateDirectoryA(folder.c_str(), nullptr);
}

}  // namespace

std::string program_path() { return wine_path(environment("GRAVULON_EXE")); }

std::string source_file(const std::string& relative)
{
    return wine_path(environment("GRAVULON_SOURCE_DIR") + "/" + relative);
}

std::string fresh_folder(const std::string& name)
{
    const std::string folder = e2e_folder() + "\\work\\" + name;
    remove_tree(folder);
    make_folder(folder);
    return folder;
}

std::string artifact_path(const std::string& name)
{
    const std::string folder = e2e_folder() + "\\artifacts";
    make_folder(folder);
    return folder + "\\" + name;
}
