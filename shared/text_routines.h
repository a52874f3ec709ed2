// Heap text growth and integer-to-text conversion, shared by the image
// sources, the riddle and the hide driver. Texts are zero-terminated byte
// strings (Windows-1252 in the program); heap texts come from malloc/realloc.
#pragma once

#include <cstdint>

// Appends `addition` to the heap text `text` (nullptr for none) and returns the
// grown text; `text` is no longer valid afterwards. The caller owns the result
// and frees it with free(). When memory cannot be had, the old text is freed
// and nullptr is returned, so nothing leaks whatever the caller does.
char* text_append(char* text, const char* addition);

// Writes `value` in `base` (2 to 36, lower-case digits above 9) into `buffer`
// and returns `buffer`. Another base gives the empty text. The buffer must hold
// the digits, the sign and the NUL: 12 bytes for base 10, 34 for base 2.
char* int_to_text(int32_t value, char* buffer, int base);
