// The status texts the desktop program shows after reading a picture,
// Windows-1252 as the program holds them, and their UTF-8 form for a
// terminal.
#pragma once

#include <string>

namespace status_text {
extern const char* const not_a_picture;   // SOIL could not read the file
extern const char* const no_colours;      // a grey picture, with or without alpha
extern const char* const extracted_from;  // after the count, before the picture's name
extern const char* const none_with_password;
extern const char* const none_without_password;
}  // namespace status_text

// Windows-1252 bytes to UTF-8; the five bytes the code page leaves undefined
// become U+FFFD.
std::string cp1252_to_utf8(const std::string& text);

// The name part of a path: what follows its last '\' or '/' (position 0 is
// never looked at), or the whole path.
std::string file_name_part(const std::string& path);

// The text shown after an extraction of `count` files from `source`, in UTF-8
// in the user's language (in French the program's own text), the picture's
// name (bytes of the command line) shown as terminal_text shows names, never
// converted a second time.
std::string extraction_status(int count, bool had_password, const std::string& source);
