// Writes one decoded rect as a file of the current directory: the known
// header put back, the payload, then stub_size zero bytes. Later parts of a
// parted file are appended to the file part 0 created; a PATCH rect goes to
// the IPS applier instead.
#pragma once

#include "engine/found_rect.h"

// 0 when written; -1 without rect; -2 when the output file cannot be opened
// or written (logged "Cannot write <name> I/O error..."); -4 for KNOW_HEADER
// with an id other than 1 to 4, or a payload outside the rect's bytes; for a
// PATCH rect the result of apply_ips_patch. Writes the header back first.
int write_rect_file(FoundRect* rect);
