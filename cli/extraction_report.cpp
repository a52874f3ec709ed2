/*
 * Turns scan results into lines of text and returns them without printing. The gap check groups
 * part numbers by stored name, looks for holes below the highest number found, and has gap_line
 * and numbers_text word them. The hints test separate conditions of one picture, so several can
 * come back together, or none.
 */
#include "cli/extraction_report.h"

#include "cli/findable_pictures.h"
#include "cli/terminal_text.h"

#include <map>
#include <set>

namespace {

constexpr size_t most_numbers_shown = 8;

// A rect the driver assembles as a part: PARTED_FILE without FORCE, HIDED or
// PATCH (a hidden part fails to unhide; normalisation drops PARTED_FILE of a
// patch), with VERSION_1.
bool assembled_as_part(const RectHeader& h)
{
    return (h.flags & PARTED_FILE) && (h.flags & VERSION_1) && !(h.flags & (FORCE | HIDED | PATCH));
}

// Lists the first eight numbers and counts the rest: ten missing parts end in "and 2 more".
std::string numbers_text(const std::vector<uint32_t>& numbers)
{
    std::string text;
    for (size_t i = 0; i < numbers.size() && i < most_numbers_shown; ++i)
        text += (i ? ", " : "") + std::to_string(numbers[i]);
    if (numbers.size() > most_numbers_shown)
        text += " and " + std::to_string(numbers.size() - most_numbers_shown) + " more";
    return text;
}

// `missing` must not be empty, since front() is read. It comes in ascending order, so front() is
// the lowest gap: with 2 and 4 missing, the line says the file stops before part 2.
std::string gap_line(const std::string& name, const std::vector<uint32_t>& missing)
{
    const std::string parts =
        (missing.size() == 1 ? "part " : "parts ") + numbers_text(missing) + " missing";
    if (missing.front() == 0)
        return shown_text(name) + ": " + parts + ", nothing of it was written";
    return shown_text(name) + ": " + parts + ", the file written stops before part " +
           std::to_string(missing.front()) + " and is incomplete";
}

}  // namespace

std::vector<std::string> parted_file_gaps(const FoundRectList& rects)
{
    std::map<std::string, std::set<uint32_t>> parts;  // stored name -> part numbers
    std::vector<std::string> order;                   // names in scan order
    for (uint32_t i = 0; i < rects.size(); ++i) {
        const RectHeader& h = rects[i].header;
        if (!assembled_as_part(h))
            continue;
        const std::string name = rect_file_name(h);
        // A name enters the order at its first part only; walking the map instead would sort the
        // lines by name.
        if (!parts.count(name))
            order.push_back(name);
        // The set counts a part found twice once.
        parts[name].insert(params_low(h.params));
    }
    std::vector<std::string> lines;
    for (const std::string& name : order) {
        const std::set<uint32_t>& found = parts[name];
        std::vector<uint32_t> missing;
        // A name is stored together with a part number, so the set is not empty and rbegin() is
        // valid. Parts 0, 1 and 4 give 2 and 3 as missing; parts lost after the highest one leave
        // no hole and go unreported.
        for (uint32_t k = 0; k < *found.rbegin(); ++k)
            if (!found.count(k))
                missing.push_back(k);
        if (!missing.empty())
            lines.push_back(gap_line(name, missing));
    }
    return lines;
}

std::vector<std::string> nothing_found_hints(const ScannedPicture& p, bool had_password)
{
    std::vector<std::string> hints;
    const std::string name = shown_text(p.source);
    if (p.jpeg)
        hints.push_back(name +
                        " is a JPEG picture: its lossy compression changed the pixels, "
                        "and the files with them; use the PNG or BMP picture itself");
    // One short side is enough: a 200x2 picture gets this hint too.
    if (p.width < findable_min_width || p.height < findable_min_height)
        hints.push_back(name + " is " + std::to_string(p.width) + "x" + std::to_string(p.height) +
                        " pixels: a picture 30 pixels wide or less, or 2 rows high or less, "
                        "is never scanned on its own; extract it with --join");
    uint32_t enciphered = 0;
    for (uint32_t i = 0; i < p.rects.size(); ++i)
        if (p.rects[i].header.flags & CRYPTED)
            ++enciphered;
    // Only the presence of a password is known here, so a wrong one silences this hint as well.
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
    // shrunk_by is a factor: 2 is told as 200 %.
    return shown_text(p.source) + " is enlarged " + std::to_string(p.shrunk_by * 100) +
           " % pixel for pixel: scaled back to " + std::to_string(p.shrunk_width) + "x" +
           std::to_string(p.shrunk_height) + " to find its files";
}
