// The tool's output folder: created when missing, handed to the engine with
// the --overwrite choice, and what the engine refused or could not write
// there told on standard error, one line a file.
#pragma once

#include "engine/output_folder.h"

#include <string>
#include <vector>

// Creates `path` (and its parents) when missing. False with a one-line reason.
bool make_directory(const std::string& path, std::string& error);

class FolderReport {
public:
    // The folder for the engine; it refers to this report and to `path`,
    // which must both outlive the extraction.
    OutputFolder folder(const std::string& path, bool overwrite);
    // Writes the collected lines to standard error; false when there was one.
    bool print() const;

private:
    static void collect(void* context, const WriteProblemReport& report);
    std::vector<std::string> lines_;
};
