#include "cli/status_text.h"

#include "cli/terminal_text.h"
#include "cli/translation.h"

#include <cstdint>

namespace status_text {
const char* const not_a_picture = "Ce fichier n'est pas un fichier image support\xE9";
const char* const no_colours = "Echec : Ce fichier ne contient pas de couleurs";
const char* const extracted_from = " fichier(s) extraits depuis ";
const char* const none_with_password = "Echec : Aucuns fichiers trouv\xE9 =(";
const char* const none_without_password =
    "Aucuns fichiers trouv\xE9 =( ou alors ils sont crypt\xE9s";
}  // namespace status_text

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

std::string file_name_part(const std::string& path)
{
    for (size_t i = path.size(); i-- > 1;) {
        if (path[i] == '\\' || path[i] == '/')
            return path.substr(i + 1);
    }
    return path;
}

std::string extraction_status(int count, bool had_password, const std::string& source)
{
    // In French these are the desktop program's texts, which have no
    // singular: "1 fichier(s) extraits depuis pic.png".
    if (count > 0)
        return filled(tr_plural("%s file extracted from %s", "%s files extracted from %s",
                                static_cast<unsigned long>(count)),
                      {std::to_string(count), shown_text(source)});
    return had_password ? tr("Failed: no files found")
                        : tr("No files found (or they are enciphered)");
}
