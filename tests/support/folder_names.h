// The names in a folder, by the platform's path, for tests and benchmarks
// that run over a set of files (a suite of modules, say).
#pragma once

#include <string>
#include <vector>

// Names of the entries of `folder` that end with `suffix` and are longer
// than it, sorted; none when the folder cannot be read.
std::vector<std::string> names_ending_with(const std::string& folder, const std::string& suffix);
