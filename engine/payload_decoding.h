// The in-place steps that turn a stored payload back into the file's bytes.
// Each acts only when its flag calls for it and clears that flag; the
// payload is the header's file_size bytes at data_offset in rect->bytes.
// The rect stays the caller's.
#pragma once

#include "engine/engine_result.h"
#include "engine/found_rect.h"

// Gathers a payload spread over the low bits of the stream bytes from
// data_offset on (1, 2 or 4 bits per byte, first byte of a group lowest)
// back into whole bytes, clears HIDED and the bits count, writes the header
// back. Gives ok with the bits per byte as its count; missing_input without
// rect or buffer; not_qualified when the flags do not call for it (HIDED
// clear or PARTED_FILE set); malformed for a bits count other than 1, 2 or 4
// (logged) or a hidden form that runs past the rect's bytes. On failure the
// rect is unchanged.
CountedResult unhide_payload(FoundRect* rect);

// With CRYPTED set and HIDED clear: deciphers the payload with the key
// stream seeded by `password` and clears CRYPTED (in memory only).
void decipher_with_password(FoundRect* rect, const char* password);

// With KR404_CRYPTED set and HIDED clear: the same with the home key.
void decipher_with_home_key(FoundRect* rect);

// True when the payload lies within the rect's bytes.
bool payload_fits(const FoundRect& rect);
