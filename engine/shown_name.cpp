/*
 * Copies a name byte by byte into a new string, swapping control bytes for printable escapes.
 */
#include "engine/shown_name.h"

#include <cstdio>

bool is_control_byte(unsigned char c) { return c < 0x20 || c == 0x7F; }

std::string shown_name(const std::string& name)
{
    std::string shown;
    shown.reserve(name.size());
    // Four characters plus the terminating null; a newline (0x0A) fills it with \x0A.
    char escape[5];
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (is_control_byte(byte)) {
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            shown += escape;
        } else {
            shown += c;
        }
    }
    return shown;
}
