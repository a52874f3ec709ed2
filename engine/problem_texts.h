// The files one extraction did not give whole, in the desktop program's
// words (shared/check_outcome_texts.h, Windows-1252): the program's status
// line and the page's list both show them.
#pragma once

#include "engine/extraction_report.h"

#include <string>
#include <vector>

// One text per file, in this order: those its check refused (an unreadable
// later part is left to the log), parted files with parts missing (a file
// the check already named is not named twice), files the folder did not
// take, each named by `name_of_path` of its path.
std::vector<std::string> problem_texts(const ExtractionReport& report,
                                       std::string (*name_of_path)(const std::string& path));
