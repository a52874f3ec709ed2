// The files of a scenario: the program under test, the sources' samples, a
// fresh working folder per scenario and the artifacts kept in the build tree.
// Paths handed out are Windows paths (the Unix root is drive Z: under Wine).
#pragma once

#include "tests/support/file_bytes.h"
#include "tests/support/folder_files.h"
#include "tests/support/wine_path.h"

#include <string>

// gravulon.exe where the build puts it, beside bassmod.dll.
std::string program_path();
// A file of the source tree, by its path from the top.
std::string source_file(const std::string& relative);
// An empty folder of this name under the build tree's e2e folder; whatever
// an earlier run left there is removed first.
std::string fresh_folder(const std::string& name);
// Where an artifact of this name goes (the artifacts folder is made when
// missing); the run prints it when it is written.
std::string artifact_path(const std::string& name);
