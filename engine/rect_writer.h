// Writes one decoded rect as a file of the output folder: the known header
// put back, the payload, then stub_size zero bytes. Later parts of a parted
// file continue the file part 0 began; a PATCH rect goes to the IPS applier
// instead. Every file is placed through a PlacedFile (engine/output_folder.h):
// written beside its final name, it takes it only when complete, so a failed
// write never harms the file that was there.
#pragma once

#include "engine/engine_result.h"
#include "engine/found_rect.h"
#include "engine/output_folder.h"

#include <string>

// One output file while its rects are written into it.
struct OutputFile {
    PlacedFile placed;
    std::string shown;  // the output name, as the log shows it
    // A file kept an entry of its name refuses only when it takes the name
    // (PlacedFile::claim_at_commit), not when it begins.
    bool refused_at_commit = false;
};

// Writes the rect under the names it carries (rect.names.written): ok;
// exists when a file of that name is there and the folder does not replace
// files (told, not logged); name_refused, no_room or cannot_write when the
// file cannot be created or written (logged "Cannot write <name> I/O
// error..."); malformed for KNOW_HEADER with an id other than 1 to 4, or a
// payload outside the rect's bytes; for a PATCH rect the result of
// apply_ips_patch. Writes the header back first. A part after part 0 is
// appended to the file of its name, which it creates when there is none.
EngineResult write_found_rect(FoundRect& rect, const OutputFolder& folder);

// The same for a rect made elsewhere than by the scanner: names it from its
// header first (rect_names); missing_input without rect.
EngineResult write_rect_file(FoundRect* rect, const OutputFolder& folder);

// The steps of write_rect_file for the rects of one parted file: each part
// goes into `file` (begun by its first part, from the bytes of the existing
// file when that is a later part), which takes its name in finish_output_file.
// Same results; PATCH rects are not taken.
EngineResult write_rect_into(FoundRect* rect, const OutputFolder& folder, OutputFile& file);

// Gives the written file its name: ok, or the placement's refusal (logged
// unless it is `exists`). A file that is not `complete` (its writing stopped
// at a refused rect) takes its name only where no file of that name was, as
// the unfinished file it is.
EngineResult finish_output_file(OutputFile& file, bool complete);
