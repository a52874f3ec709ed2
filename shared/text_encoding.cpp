#include "shared/text_encoding.h"

#include <cstdint>

namespace {

// Code points of bytes 0x80 to 0x9F; 0xFFFD where the code page has none.
constexpr uint16_t cp1252_high[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

void append_utf8(std::string& out, uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

std::string cp1252_to_utf8(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (const char c : text) {
        const auto byte = static_cast<uint8_t>(c);
        append_utf8(out, (byte >= 0x80 && byte < 0xA0) ? cp1252_high[byte - 0x80] : byte);
    }
    return out;
}

namespace {

// Length of the UTF-8 sequence that `lead` opens, 0 for a byte that opens none.
size_t sequence_length(uint8_t lead)
{
    if (lead < 0x80)
        return 1;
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
