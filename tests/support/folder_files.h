// The plain files of a folder, by Windows path, as the program under test
// sees them.
#pragma once

#include <string>
#include <vector>

// Names of the plain files in `folder` (no subfolders), sorted.
std::vector<std::string> files_in(const std::string& folder);
// True when `path` names a plain file.
bool file_exists(const std::string& path);
