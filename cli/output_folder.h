// The tool's output folder: created when missing, handed to the engine with
// the --overwrite choice, and what the engine's report says it refused or
// could not write there, one line a file.
#pragma once

#include "engine/extraction_report.h"
#include "engine/output_folder.h"

#include <string>
#include <vector>

// Creates `path` (and its parents) when missing. False with a one-line reason.
bool make_directory(const std::string& path, std::string& error);

// The folder for the engine at `path` (which must outlive the extraction),
// with the --overwrite choice; names that are not UTF-8 are written as
// Windows-1252 converted to UTF-8.
OutputFolder tool_folder(const std::string& path, bool overwrite);

// One line (without "gravulon: ") for each file the folder did not take.
std::string refused_name_line(const RefusedName& refused);
