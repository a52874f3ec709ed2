// Writes one decoded rect as a file of the output folder: the known header
// put back, the payload, then stub_size zero bytes. Later parts of a parted
// file continue the file part 0 began; a PATCH rect goes to the IPS applier
// instead. Every file is written beside its final name and takes it only when
// complete (engine/staged_file.h), so a failed write never harms the file
// that was there.
#pragma once

#include "engine/found_rect.h"
#include "engine/output_folder.h"
#include "engine/staged_file.h"

#include <string>

// One output file while its rects are written into it.
struct OutputFile {
    StagedFile staged;
    std::string name;      // the output name, as the log shows it
    bool existed = false;  // an entry of that name was there when it began
};

// 0 when written; -1 without rect; -2 when the output file cannot be created
// or written (logged "Cannot write <name> I/O error..."), or is left alone
// because it exists and the folder does not replace files (told as `exists`,
// not logged); -4 for KNOW_HEADER with an id other than 1 to 4, or a payload
// outside the rect's bytes; for a PATCH rect the result of apply_ips_patch.
// Writes the header back first. A part after part 0 is appended to the file
// of its name, which it creates when there is none.
int write_rect_file(FoundRect* rect, const OutputFolder& folder);

// The steps of write_rect_file for the rects of one parted file: each part
// goes into `file` (begun by its first part, from the bytes of the existing
// file when that is a later part), which takes its name in finish_output_file.
// Same results; PATCH rects are not taken.
int write_rect_into(FoundRect* rect, const OutputFolder& folder, OutputFile& file);

// Gives the written file its name: 0, or -2 (logged, told). A file that is
// not `complete` (its writing stopped at a refused rect) takes its name only
// where no file of that name was, as the unfinished file it is.
int finish_output_file(OutputFile& file, const OutputFolder& folder, bool complete);
