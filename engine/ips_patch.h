// Applies the IPS patch a PATCH rect carries to the file it names in the
// current directory, or saves the patch as "patch_<name>.ips" when that file
// is missing. IPS numbers are big-endian: records of a 3-byte offset and a
// 2-byte size, then the data, or for size 0 a 2-byte run length and a value;
// "EOF" in the place of an offset ends the patch.
#pragma once

#include "engine/binary_file.h"
#include "engine/found_rect.h"

// 0 when the target was patched and rewritten or the patch file saved; -2
// when the target cannot be read in full or a file cannot be written (the
// target then keeps its old contents); -3 when the rect does not qualify (no
// rect or name, no buffer, PATCH clear, file_size of 2 or less, a payload
// outside the buffer). `name` is the output name, already without directory.
int apply_ips_patch(FoundRect* rect, const char* name);
