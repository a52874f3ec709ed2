/*
 * Picks a folder's entries by the end of their names and sorts them, since readdir promises no
 * order.
 */
#include "tests/support/folder_names.h"

#include <dirent.h>

#include <algorithm>

std::vector<std::string> names_ending_with(const std::string& folder, const std::string& suffix)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            // The length test also keeps the subtraction from wrapping below zero.
            if (n.size() > suffix.size() &&
                n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
                names.push_back(n);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}
