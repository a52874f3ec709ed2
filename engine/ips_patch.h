// Applies the IPS patch a PATCH rect carries to the file it names in the
// output folder, or saves the patch as "patch_<name>.ips" when that file is
// missing. The patched file is written beside the target and takes its place
// only when complete. IPS numbers are big-endian: records of a 3-byte offset and a
// 2-byte size, then the data, or for size 0 a 2-byte run length and a value;
// "EOF" in the place of an offset ends the patch.
#pragma once

#include "engine/binary_file.h"
#include "engine/engine_result.h"
#include "engine/found_rect.h"
#include "engine/output_folder.h"

#include <string>

// ok when the target was patched and rewritten or the patch file saved;
// cannot_write or no_room when the target cannot be read in full or a file
// cannot be written (the target then keeps its old contents); not_qualified
// when the rect does not qualify (no rect or name, no buffer, PATCH clear,
// file_size of 2 or less, a payload outside the buffer). `name` is the output
// name, already without directory. A target the folder may not replace, a
// symbolic link (never followed) and a patch file whose name is taken are
// left alone: exists, told, not logged.
EngineResult apply_ips_patch(FoundRect* rect, const char* name, const OutputFolder& folder);

// The same with the name as the log shows it already worked out (the
// writer's rect carries it).
EngineResult apply_named_ips_patch(FoundRect* rect, const std::string& name,
                                   const std::string& shown, const OutputFolder& folder);
