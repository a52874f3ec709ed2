/*
 * Decides whether bytes are UTF-8 by walking them sequence by sequence, and builds the shown forms
 * of a text on that answer. One malformed sequence anywhere makes the whole text count as
 * Windows-1252, so a text is never converted in part. The JSON form escapes after the conversion,
 * the terminal form before it.
 */
#include "cli/terminal_text.h"

#include "cli/status_text.h"
#include "engine/shown_name.h"

#include <cstdint>
#include <cstdio>

namespace {

// Length of the UTF-8 sequence that `lead` opens, 0 for a byte that opens none.
size_t sequence_length(uint8_t lead)
{
    if (lead < 0x80)
        return 1;
    // C0 and C1 could only open overlong forms of ASCII, so they open nothing here.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// True when the sequence of `length` bytes at `p` is a well-formed one: no
// overlong form, no surrogate, nothing above U+10FFFF.
bool well_formed(const uint8_t* p, size_t length)
{
    for (size_t k = 1; k < length; ++k)
        if ((p[k] & 0xC0) != 0x80)
            return false;
    // E0 80 to E0 9F would be overlong, below U+0800; ED A0 and up would be surrogates, from
    // U+D800.
    if (length == 3)
        return !(p[0] == 0xE0 && p[1] < 0xA0) && !(p[0] == 0xED && p[1] >= 0xA0);
    if (length == 4)
        return !(p[0] == 0xF0 && p[1] < 0x90) && !(p[0] == 0xF4 && p[1] >= 0x90);
    return true;
}

}  // namespace

bool is_valid_utf8(const std::string& bytes)
{
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t size = bytes.size();
    for (size_t i = 0; i < size;) {
        const size_t length = sequence_length(p[i]);
        // The length check must come before well_formed, which reads all `length` bytes and would
        // run past a sequence cut off at the end.
        if (length == 0 || length > size - i || !well_formed(p + i, length))
            return false;
        i += length;
    }
    return true;
}

std::string as_utf8(const std::string& bytes)
{
    return is_valid_utf8(bytes) ? bytes : cp1252_to_utf8(bytes);
}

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
    // One step beyond the text, without reading there, so that a last line with no line end is
    // kept too: "a\nb" gives "a", a line end, then "b".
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
