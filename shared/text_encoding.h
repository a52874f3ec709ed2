// Windows-1252 and UTF-8, the two encodings texts come in: the desktop
// program's own texts and the names Windows-made pictures store are
// Windows-1252; the tools and the page speak UTF-8.
#pragma once

#include <string>

// Windows-1252 bytes to UTF-8; the five bytes the code page leaves undefined
// become U+FFFD.
std::string cp1252_to_utf8(const std::string& text);

bool is_valid_utf8(const std::string& bytes);

// UTF-8 kept as it is, anything else converted from Windows-1252.
std::string as_utf8(const std::string& bytes);
