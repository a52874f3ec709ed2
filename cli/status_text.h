// The result line the tool writes after each picture, and the name part of
// a picture's path it shows there. The desktop program's own texts are in
// shared/status_texts.h; in French the catalogue gives the same words.
#pragma once

#include <string>

// The name part of a path: what follows its last '\' or '/' (position 0 is
// never looked at), or the whole path.
std::string file_name_part(const std::string& path);

// The text shown after an extraction of `count` files from `source`, in UTF-8
// in the user's language (in French the program's own text), the picture's
// name (bytes of the command line) shown as terminal_text shows names, never
// converted a second time.
std::string extraction_status(int count, bool had_password, const std::string& source);
