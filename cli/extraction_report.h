// What the tool says on standard error beside the status line of a picture:
// the parted files it could not write whole, and when nothing was found, the
// likely reasons with what to do about each.
#pragma once

#include "cli/picture_scan.h"

#include <string>
#include <vector>

// One line (without "gravulon: ") per parted file of `rects` with a part
// missing: part 0, or a number below the highest part found. The rects are
// looked at as the scan found them, before extraction.
std::vector<std::string> parted_file_gaps(const FoundRectList& rects);

// The hints for a picture that gave no file, one line each, without
// "gravulon: ".
std::vector<std::string> nothing_found_hints(const ScannedPicture& picture, bool had_password);

// The line that says a picture was shrunk back before its rects were found.
std::string shrunk_note(const ScannedPicture& picture);
