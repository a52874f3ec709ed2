/*
 * Words the messages about files that could not be written whole, pictures that gave nothing and
 * scaled captures. The functions only build and return text; printing, and the "gravulon: " in
 * front, are left to the caller. Names go through shown_text and sentences through tr or tr_plural
 * before filled puts the values in, so a translation can move them around. versions_mixed_text is
 * shared, so that a refusal and a test result read the same.
 */
#include "cli/extraction_report.h"

#include "cli/findable_pictures.h"
#include "cli/terminal_text.h"
#include "cli/translation.h"

#include <cmath>
#include <cstdio>

namespace {

// Keeps a message to one readable line when a file split into many parts misses most of them.
constexpr size_t most_numbers_shown = 8;

// Ten missing parts, 1 to 10, give "1, 2, 3, 4, 5, 6, 7, 8 and 2 more"; exactly eight are listed
// without the ending.
std::string numbers_text(const std::vector<uint32_t>& numbers)
{
    std::string text;
    for (size_t i = 0; i < numbers.size() && i < most_numbers_shown; ++i)
        text += (i ? ", " : "") + std::to_string(numbers[i]);
    if (numbers.size() > most_numbers_shown)
        text = filled(tr("%s and %s more"),
                      {text, std::to_string(numbers.size() - most_numbers_shown)});
    return text;
}

}  // namespace

std::string missing_parts_line(const MissingParts& gap)
{
    const std::vector<uint32_t>& missing = gap.parts;
    // Picks the singular or plural sentence, so it is the full count, not the count of numbers
    // shown.
    const unsigned long count = missing.size();
    if (!gap.written_incomplete)
        return filled(tr_plural("%s: part %s missing, nothing of it was written",
                                "%s: parts %s missing, nothing of it was written", count),
                      {shown_text(gap.name), numbers_text(missing)});
    // The file on disk ends where the first gap begins, so gap.parts must not be empty and its
    // lowest number must come first: with 3 and 6 missing, it stops before part 3.
    return filled(tr_plural("%s: part %s missing, the file written stops before part %s and "
                            "is incomplete",
                            "%s: parts %s missing, the file written stops before part %s and "
                            "is incomplete",
                            count),
                  {shown_text(gap.name), numbers_text(missing), std::to_string(missing.front())});
}

namespace {

// A whole-file checksum as the messages show a version: 16 hex digits.
std::string checksum_text(uint64_t checksum)
{
    // Sixteen digits and the closing zero. Leading zeros are kept, so 0x1a shows as
    // 000000000000001a and versions line up in length.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(checksum));
    return text;
}

}  // namespace

// Expects the raw name and makes it fit for the terminal itself, so callers must not do so first.
std::string versions_mixed_text(const std::string& name, const std::vector<uint64_t>& versions,
                                const std::vector<uint32_t>& missing)
{
    std::string listed;
    for (const uint64_t v : versions)
        listed += (listed.empty() ? "" : ", ") + checksum_text(v);
    return filled(
        tr("%s: parts of %s versions of the file (%s), never mixed: one of them misses %s"),
        {shown_text(name), std::to_string(versions.size()), listed, numbers_text(missing)});
}

// Builds the reason first, then adds what became of the file: the name it was kept under, or that
// it was not written. An unreadable part returns early with a sentence that already says so.
std::string refused_file_line(const RefusedFile& refused)
{
    // The name from the check is preferred; the other stands in when that is empty.
    const std::string name =
        shown_text(refused.checked_name.empty() ? refused.name : refused.checked_name);
    std::string line;
    switch (refused.reason) {
    case CheckRefusal::damaged:
        line = filled(tr("%s: damaged: the picture's pixels were changed, by JPEG or scaling for "
                         "example"),
                      {name});
        break;
    case CheckRefusal::wrong_password: line = filled(tr("%s: wrong password"), {name}); break;
    case CheckRefusal::parts_missing:
        line =
            refused.missing_parts.size() == 1
                ? filled(tr("%s: part %s missing"), {name, numbers_text(refused.missing_parts)})
                : filled(tr("%s: parts %s missing"), {name, numbers_text(refused.missing_parts)});
        break;
    case CheckRefusal::part_unreadable:
        // Not a damaged file: --keep-damaged has nothing to keep.
        return filled(tr("%s: part %s cannot be read (enciphered without a password, or of a "
                         "layout this program does not read): the file is not written"),
                      {name, numbers_text(refused.missing_parts)});
    case CheckRefusal::versions_mixed:
        line =
            versions_mixed_text(refused.checked_name.empty() ? refused.name : refused.checked_name,
                                refused.versions, refused.missing_parts);
        break;
    }
    // line goes in as a value, not as the format, so a percent sign in a file name is not read as
    // a placeholder.
    if (!refused.kept_as.empty())
        return filled(tr("%s; written as %s"), {line, shown_text(refused.kept_as)});
    return filled(tr("%s; not written (--keep-damaged writes it as NAME.damaged)"), {line});
}

// The tests are independent: a small JPEG picture gets two hints, and a picture that meets none of
// them gets an empty list.
std::vector<std::string> nothing_found_hints(const ScannedPicture& p, bool had_password)
{
    std::vector<std::string> hints;
    const std::string name = shown_text(p.source);
    if (p.jpeg)
        hints.push_back(filled(tr("%s is a JPEG picture: its lossy compression changed the "
                                  "pixels, and the files with them; use the PNG or BMP picture "
                                  "itself"),
                               {name}));
    // The sentence spells out 30 and 2, one below each limit, so it must change along with the
    // limits.
    if (p.width < findable_min_width || p.height < findable_min_height)
        hints.push_back(filled(tr("%s is %sx%s pixels: a picture 30 pixels wide or less, or 2 "
                                  "rows high or less, is never scanned on its own; extract it "
                                  "with --join"),
                               {name, std::to_string(p.width), std::to_string(p.height)}));
    uint32_t enciphered = 0;
    for (uint32_t i = 0; i < p.rects.size(); ++i)
        if (p.rects[i].header.flags & CRYPTED)
            ++enciphered;
    // The hint is pointless once a password was given, whatever came of it.
    if (enciphered > 0 && !had_password)
        hints.push_back(filled(tr("%s holds %s enciphered rect(s): give the password with "
                                  "--password-file FILE"),
                               {name, std::to_string(enciphered)}));
    if (p.zoom)
        hints.push_back(filled(tr("%s: captured at about %s %%: the bytes cannot be recovered; "
                                  "ask for a picture made with --for-screens, or capture at "
                                  "100 %%"),
                               {name, std::to_string(p.zoom->percent)}));
    return hints;
}

// Needs at least one entry in p.enlarged, which callers check first; the first entry's scale
// speaks for the whole picture.
std::string enlarged_note(const ScannedPicture& p)
{
    // "About": the scale is a ratio of whole device pixels, 1.245 for a
    // page shown at 125 %; said to the nearest 5 %.
    const long percent = std::lround(p.enlarged.front().scale_x * 20) * 5;
    return filled(tr("%s: scaled capture, about %s %%, recovered"),
                  {shown_text(p.source), std::to_string(percent)});
}
