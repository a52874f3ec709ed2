// Paths of the Unix side as a Windows program under Wine names them: the Unix
// root is drive Z:, separators are backslashes.
#pragma once

#include <string>

// "/a/b" becomes "Z:\a\b"; a path that is not absolute is returned as it is.
std::string wine_path(const std::string& unix_path);
