// Whole files read and written in binary mode, for tests that set up inputs
// and check what the code under test wrote. Paths are as the platform takes
// them (relative ones from the current directory).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The file's bytes; nullopt when it cannot be opened.
std::optional<std::vector<uint8_t>> read_file(const std::string& path);
// The same, with a file that cannot be opened read as no bytes.
std::vector<uint8_t> read_file_or_empty(const std::string& path);
// Creates or replaces the file; false when it was not written whole.
bool write_file(const std::string& path, const std::vector<uint8_t>& bytes);
