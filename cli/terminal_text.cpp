/*
 * Prepares outside text for display by escaping control bytes. shown_text escapes first and
 * converts to UTF-8 after; json_string converts first, then escapes the result byte by byte.
 */
#include "cli/terminal_text.h"

#include "engine/shown_name.h"
#include "shared/text_encoding.h"

#include <cstdio>

std::string shown_text(const std::string& bytes) { return as_utf8(shown_name(bytes)); }

std::string json_string(const std::string& bytes)
{
    std::string out = "\"";
    char escape[8];
    for (const char c : as_utf8(bytes)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (is_control_byte(byte)) {
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string log_text_shown(const char* text, size_t length)
{
    std::string shown;
    size_t start = 0;
    // Runs to i == length so that a last piece without a line end is handled too: "a\nb" is
    // escaped as "a" and "b", with the line end put back between them.
    for (size_t i = 0; i <= length; ++i) {
        if (i == length || text[i] == '\n') {
            shown += shown_name(std::string(text + start, i - start));
            if (i < length)
                shown += '\n';
            start = i + 1;
        }
    }
    return shown;
}
