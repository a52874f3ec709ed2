// Names from outside (picture names, the names stored in rects) as the tool
// shows them: on a terminal, and in JSON. Both are UTF-8 with every control
// byte written out, so that a name can neither drive the terminal nor forge a
// line; a name that is not UTF-8 is taken as Windows-1252, the desktop
// program's code page, so that nothing is ever encoded twice.
#pragma once

#include "shared/text_encoding.h"

#include <string>

// Control bytes as \xNN, then UTF-8 kept as it is, anything else converted
// from Windows-1252.
std::string shown_text(const std::string& bytes);

// A JSON string literal, quotes included: the text as shown_text would give
// it without the \xNN escapes, with ", \ and control characters escaped the
// JSON way (\n, \t, \u001b ...).
std::string json_string(const std::string& bytes);

// Log text whose names the tool did not escape (the hiding engine logs the
// user's own file name as it is): every control byte but the line end as
// \xNN.
std::string log_text_shown(const char* text, size_t length);
