// The scroller's help text: 1216 Windows-1252 characters on one line and a
// terminating NUL, which becomes the scroller's last (blank) letter.
#pragma once

#include <cstdint>

constexpr uint32_t scroller_text_size = 1217;  // bytes, the NUL included

extern const char scroller_text[scroller_text_size];
