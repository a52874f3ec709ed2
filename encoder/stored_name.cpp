#include "encoder/stored_name.h"

#include "engine/check_block.h"
#include "engine/rect_header.h"

#include <cstdint>
#include <optional>

namespace {

constexpr size_t longest_kept_extension = 16;

// Code points of Windows-1252 bytes 0x80 to 0x9F; 0 where the code page has
// none. Bytes 0xA0 to 0xFF are the code points of the same value.
constexpr uint16_t cp1252_high[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The next code point of `text` from `i` (advanced past it); nullopt, with
// `i` left where it was, for bytes that are not UTF-8.
std::optional<uint32_t> next_code_point(const std::string& text, size_t& i)
{
    const auto lead = static_cast<uint8_t>(text[i]);
    const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if ((lead >= 0x80 && lead < 0xC2) || lead > 0xF4 || text.size() - i < length)
        return std::nullopt;
    uint32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<uint8_t>(text[i + k]);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        code = (code << 6) | (next & 0x3F);
    }
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return std::nullopt;
    i += length;
    return code;
}

// The Windows-1252 byte of a code point; nullopt when the code page has none.
std::optional<uint8_t> cp1252_byte(uint32_t code)
{
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return static_cast<uint8_t>(code);
    for (uint8_t b = 0; b < 32; ++b)
        if (cp1252_high[b] == code)
            return static_cast<uint8_t>(0x80 + b);
    return std::nullopt;
}

bool is_utf8(const std::string& text)
{
    for (size_t i = 0; i < text.size();)
        if (!next_code_point(text, i))
            return false;
    return true;
}

bool is_plain_ascii(const std::string& text)
{
    for (const char c : text)
        if (static_cast<uint8_t>(c) >= 0x80)
            return false;
    return true;
}

// Every character outside ASCII as "_": what a reader of the field alone
// still writes a file under.
std::string ascii_stand_in(const std::string& utf8)
{
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const std::optional<uint32_t> code = next_code_point(utf8, i);
        if (!code)
            ++i;  // not UTF-8 (its callers give UTF-8): one "_" a byte
        out += code && *code < 0x80 ? static_cast<char>(*code) : '_';
    }
    return out;
}

}  // namespace

bool utf8_to_cp1252(const std::string& utf8, std::string& cp1252)
{
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const std::optional<uint32_t> code = next_code_point(utf8, i);
        const std::optional<uint8_t> byte = code ? cp1252_byte(*code) : std::nullopt;
        if (!byte)
            return false;
        out += static_cast<char>(*byte);
    }
    cp1252 = out;
    return true;
}

namespace {

bool continues_character(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// `name` cut to 42 bytes with its extension kept whole; with `utf8`, the cut
// is moved back to the start of the character it falls in.
std::string cut_to_field(const std::string& name, bool utf8)
{
    if (name.size() <= rect_file_name_size)
        return name;
    const size_t dot = name.rfind('.');
    const bool keeps_extension =
        dot != std::string::npos && dot > 0 && name.size() - dot <= longest_kept_extension;
    const std::string extension = keeps_extension ? name.substr(dot) : "";
    size_t cut = rect_file_name_size - extension.size();
    while (utf8 && cut > 0 && continues_character(name[cut]))
        --cut;
    return name.substr(0, cut) + extension;
}

}  // namespace

std::string shortened_to_field(const std::string& name) { return cut_to_field(name, false); }

std::string utf8_shortened_to_field(const std::string& name) { return cut_to_field(name, true); }

StoredName stored_name_for(const std::string& name)
{
    StoredName stored;
    if (!is_utf8(name)) {
        stored.field = name.substr(0, rect_file_name_size);
        return stored;
    }
    if (is_plain_ascii(name) && name.size() <= rect_file_name_size) {
        stored.field = name;
        return stored;
    }
    std::string cp1252;
    if (!utf8_to_cp1252(name, cp1252))
        cp1252 = ascii_stand_in(name);
    stored.field = shortened_to_field(cp1252);
    // No file system takes a name anywhere near the block's limit.
    if (name.size() <= check_block_max_name)
        stored.block_name = name;
    return stored;
}
