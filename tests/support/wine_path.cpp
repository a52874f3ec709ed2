/*
 * Turns absolute Unix paths into drive Z: paths, leaving relative and empty ones unchanged.
 */
#include "tests/support/wine_path.h"

#include <algorithm>

std::string wine_path(const std::string& unix_path)
{
    if (unix_path.empty() || unix_path[0] != '/')
        return unix_path;
    std::string path = "Z:" + unix_path;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}
