// Reads the version resource of a module file: the four numbers of its fixed
// part and the texts of its French (040C, Windows-1252) string table.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct VersionResource {
    std::vector<char> block;  // the whole resource, as GetFileVersionInfoA returns it

    bool loaded() const { return !block.empty(); }
    // "1.2.3.0" from the fixed part's file version; "" when there is none.
    std::string file_version_numbers() const;
    // "" when the string table has no such value.
    std::string text(const char* name) const;
};

// The resource of the module file at `path` (ANSI path); empty when it has none.
VersionResource read_version_resource(const std::string& path);

// The path of a module loaded into this process (nullptr: the process's exe).
std::string module_path(HMODULE module);
