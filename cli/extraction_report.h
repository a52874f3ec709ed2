// What the tool says on standard error beside the status line of a picture:
// the parted files it could not write whole (as the engine's report gives
// them), and when nothing was found, the
// likely reasons with what to do about each.
#pragma once

#include "cli/picture_scan.h"
#include "engine/extraction_report.h"

#include <string>
#include <vector>

// The line (without "gravulon: ") for a parted file with a part missing.
std::string missing_parts_line(const MissingParts& gap);

// One line (without "gravulon: ") for a file its check refused: which, why,
// and whether it was kept as NAME.damaged.
std::string refused_file_line(const RefusedFile& refused);

// What a file whose parts belong to several versions of it (`versions`,
// their whole-file checksums) misses of its own (`missing`): the words of
// refused_file_line, which test uses as they are.
std::string versions_mixed_text(const std::string& name, const std::vector<uint64_t>& versions,
                                const std::vector<uint32_t>& missing);

// The hints for a picture that gave no file, one line each, without
// "gravulon: ".
std::vector<std::string> nothing_found_hints(const ScannedPicture& picture, bool had_password);

// The line that says a picture's rects were read back from an enlarged
// (scaled) capture.
std::string enlarged_note(const ScannedPicture& picture);
