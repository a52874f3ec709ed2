#include "cli/extraction_report.h"

#include "cli/findable_pictures.h"
#include "cli/terminal_text.h"

namespace {

constexpr size_t most_numbers_shown = 8;

std::string numbers_text(const std::vector<uint32_t>& numbers)
{
    std::string text;
    for (size_t i = 0; i < numbers.size() && i < most_numbers_shown; ++i)
        text += (i ? ", " : "") + std::to_string(numbers[i]);
    if (numbers.size() > most_numbers_shown)
        text += " and " + std::to_string(numbers.size() - most_numbers_shown) + " more";
    return text;
}

}  // namespace

std::string missing_parts_line(const MissingParts& gap)
{
    const std::vector<uint32_t>& missing = gap.parts;
    const std::string parts =
        (missing.size() == 1 ? "part " : "parts ") + numbers_text(missing) + " missing";
    if (!gap.written_incomplete)
        return shown_text(gap.name) + ": " + parts + ", nothing of it was written";
    return shown_text(gap.name) + ": " + parts + ", the file written stops before part " +
           std::to_string(missing.front()) + " and is incomplete";
}

std::vector<std::string> nothing_found_hints(const ScannedPicture& p, bool had_password)
{
    std::vector<std::string> hints;
    const std::string name = shown_text(p.source);
    if (p.jpeg)
        hints.push_back(name +
                        " is a JPEG picture: its lossy compression changed the pixels, "
                        "and the files with them; use the PNG or BMP picture itself");
    if (p.width < findable_min_width || p.height < findable_min_height)
        hints.push_back(name + " is " + std::to_string(p.width) + "x" + std::to_string(p.height) +
                        " pixels: a picture 30 pixels wide or less, or 2 rows high or less, "
                        "is never scanned on its own; extract it with --join");
    uint32_t enciphered = 0;
    for (uint32_t i = 0; i < p.rects.size(); ++i)
        if (p.rects[i].header.flags & CRYPTED)
            ++enciphered;
    if (enciphered > 0 && !had_password)
        hints.push_back(name + " holds " + std::to_string(enciphered) +
                        " enciphered rect(s): give the password with --password-file FILE");
    if (p.zoom) {
        const std::string how_much = ", to about " + std::to_string(p.zoom->percent) + " %";
        hints.push_back(name + " looks zoomed" + how_much +
                        ": its rects are resampled, as in a page captured at a browser zoom "
                        "or display scaling other than 100 %; a capture at 100 % will work");
    }
    return hints;
}

std::string shrunk_note(const ScannedPicture& p)
{
    return shown_text(p.source) + " is enlarged " + std::to_string(p.shrunk_by * 100) +
           " % pixel for pixel: scaled back to " + std::to_string(p.shrunk_width) + "x" +
           std::to_string(p.shrunk_height) + " to find its files";
}
