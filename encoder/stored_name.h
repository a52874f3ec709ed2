// The names a checked rect stores for a file name given in UTF-8: the
// header's 42-byte field keeps what readers that know no check block can use
// (Windows-1252, the desktop program's code page, when every character has a
// byte there; else an ASCII stand-in), and the block carries the UTF-8 name
// whenever the field cannot hold it as it is.
#pragma once

#include <string>

struct StoredName {
    std::string field;       // at most 42 bytes, no zero byte
    std::string block_name;  // UTF-8; empty when `field` is the name itself
};

// `name` is UTF-8; bytes that are not UTF-8 are kept as they are (the field
// takes its first 42 bytes and the block no name), as an unchecked rect
// stores them.
StoredName stored_name_for(const std::string& name);

// The Windows-1252 bytes of a UTF-8 text, or false when a character has none
// (or the text is not UTF-8).
bool utf8_to_cp1252(const std::string& utf8, std::string& cp1252);

// `name` (one byte a character) cut to 42 bytes, keeping its extension (the
// last ".xyz", up to 16 bytes) whole.
std::string shortened_to_field(const std::string& name);

// The same for a UTF-8 `name`, cut at a character boundary.
std::string utf8_shortened_to_field(const std::string& name);
