// The pictures chosen in the open dialog with multiple selection. The dialog
// fills its buffer with one full path, or with the folder and then each file
// name of that folder, every piece ended by a zero and the list by a second
// one; in bytes (the ANSI dialog) or in wide characters (the wide one).
// Portable: the paths are only taken apart and joined.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The full path of every picture chosen, in the dialog's order; none when the
// buffer holds no path. Reads at most `size` characters of `buffer` (not
// owned); a list that runs past them keeps the names that end inside.
std::vector<std::string> chosen_paths(const char* buffer, size_t size);
std::vector<std::wstring> chosen_paths(const wchar_t* buffer, size_t size);
