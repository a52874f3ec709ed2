/*
 * Prints one line or one JSON object per rect found in a command's pictures. run_list reads the
 * arguments, then has scan_pictures_in_order hand each picture to list_scanned, which formats the
 * rects with text_line or json_object and sends its messages through print_error, apart from the
 * listing. One ListRun, shared by all these calls, gathers whether any rect turned up, the worst
 * status and how many objects are out. The exit status is settled only after the last picture, and
 * the JSON brackets go around the whole scan.
 */
#include "cli/command_list.h"

#include "cli/command_line.h"
#include "cli/extraction_report.h"
#include "cli/picture_commands.h"
#include "cli/terminal_text.h"
#include "cli/tool_output.h"
#include "cli/translation.h"
#include "engine/check_verdict.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr const char* command = "list";

// Ties one bit of a rect's flags to its printed word; a set bit without an entry in flag_words
// does not show in either listing.
struct FlagWord {
    uint16_t flag;
    const char* word;
};

// The flags in the order and with the words the extraction log uses.
constexpr FlagWord flag_words[] = {
    {CRYPTED, "CRYPTED"},
    {KR404_CRYPTED, "KR404_CRYPTED"},
    {EXECUTABLE, "EXECUTABLE"},
    {FORCE, "FORCE"},
    {KNOW_HEADER, "KNOW_HEADER"},
    {PARTED_FILE, "PARTED_FILE"},
    {HIDED, "HIDED"},
    {PATCH, "PATCH"},
    {VERSION_1, "VERSION_1"},
};

// Walks the table rather than the bits, so the table gives the order: PATCH and CRYPTED both set
// come out as CRYPTED, PATCH. The pointers are to string literals and stay good after the call.
std::vector<const char*> flag_list(uint16_t flags)
{
    std::vector<const char*> words;
    for (const FlagWord& f : flag_words)
        if (flags & f.flag)
            words.push_back(f.word);
    return words;
}

// Both formatters read the part number out of params only behind this test.
bool is_parted(const RectHeader& h) { return (h.flags & PARTED_FILE) != 0; }

// The name a rect's file is written under: the UTF-8 name of its check
// block, else the stored name.
const std::string& listed_name(const FoundRect& r)
{
    // This is a reference into r, not a copy, so it must not be kept longer than the rect.
    return r.names.in_block.empty() ? r.names.stored : r.names.in_block;
}

// The part count a parted rect's check block gives, or "null".
std::string json_parts(const RectHeader& h, const RectCheck& check)
{
    // A whole file gets null even when its check block is valid.
    if (!is_parted(h) || check.read != CheckBlockRead::valid)
        return "null";
    return std::to_string(check.block.part_count);
}

// picture: at X,Y, WxH pixels: NAME, SIZE bytes, stub S, flags ..., part N
std::string text_line(const std::string& picture, const FoundRect& r, PixelPosition at)
{
    const RectHeader& h = r.header;
    const RectCheck check = rect_check(r);
    std::string flags;
    for (const char* word : flag_list(h.flags))
        flags += std::string(flags.empty() ? "" : " ") + word;
    std::string line = shown_text(picture) + ": at " + std::to_string(at.x) + "," +
                       std::to_string(at.y) + ", " + std::to_string(h.rect_width) + "x" +
                       std::to_string(h.rect_height) + " pixels: " + shown_text(listed_name(r)) +
                       ", " + std::to_string(h.file_size) + " bytes, stub " +
                       std::to_string(h.stub_size) + ", flags " + (flags.empty() ? "none" : flags);
    // The total comes from the check block alone: "part 3 of 6" with a valid block, just "part 3"
    // without one.
    if (is_parted(h)) {
        line += ", part " + std::to_string(params_low(h.params));
        if (check.read == CheckBlockRead::valid)
            line += " of " + std::to_string(check.block.part_count);
    }
    return line + (check.read == CheckBlockRead::valid ? ", checked" : ", no check");
}

// Puts the object together by hand, so the picture and the name must pass through json_string. The
// flag words are quoted as they are because they come from flag_words and hold nothing to escape.
std::string json_object(const std::string& picture, const FoundRect& r, PixelPosition at)
{
    const RectHeader& h = r.header;
    const RectCheck check = rect_check(r);
    std::string flags;
    for (const char* word : flag_list(h.flags))
        flags += std::string(flags.empty() ? "" : ", ") + "\"" + word + "\"";
    // Either of the two cipher flags is enough.
    const char* enciphered = (h.flags & (CRYPTED | KR404_CRYPTED)) ? "true" : "false";
    return "{\"picture\": " + json_string(picture) + ", \"name\": " + json_string(listed_name(r)) +
           ", \"x\": " + std::to_string(at.x) + ", \"y\": " + std::to_string(at.y) +
           ", \"width\": " + std::to_string(h.rect_width) +
           ", \"height\": " + std::to_string(h.rect_height) +
           ", \"size\": " + std::to_string(h.file_size) +
           ", \"stub\": " + std::to_string(h.stub_size) +
           ", \"part\": " + (is_parted(h) ? std::to_string(params_low(h.params)) : "null") +
           ", \"enciphered\": " + enciphered +
           ", \"patch\": " + ((h.flags & PATCH) ? "true" : "false") +
           ", \"checked\": " + (check.read == CheckBlockRead::valid ? "true" : "false") +
           ", \"parts\": " + json_parts(h, check) + ", \"flags\": [" + flags + "]}";
}

// What must last beyond one picture. A picture without rects leaves status alone; any_rect
// accounts for it at the end of the run.
struct ListRun {
    bool json = false;
    bool had_password = false;
    bool any_rect = false;
    int status = exit_ok;
    size_t objects = 0;  // JSON objects written so far
};

// An unreadable picture raises the status but does not end the run: the pictures after it are
// still listed.
void list_scanned(ScannedPicture& picture, ListRun& run)
{
    if (!picture.error.empty()) {
        print_error(picture.error);
        run.status = std::max(run.status, exit_usage);
        return;
    }
    if (!picture.enlarged.empty())
        print_error(enlarged_note(picture));
    for (uint32_t i = 0; i < picture.rects.size(); ++i) {
        const PixelPosition at = rect_position(picture, i);
        // The separator goes before an object, not after it, since nobody knows here whether
        // another follows. The first object sees objects at 0 and gets none, so the array never
        // ends in a comma.
        if (run.json)
            std::printf("%s  %s", run.objects++ ? ",\n" : "",
                        json_object(picture.given, picture.rects[i], at).c_str());
        else
            std::printf("%s\n", text_line(picture.source, picture.rects[i], at).c_str());
    }
    if (picture.rects.size() > 0) {
        run.any_rect = true;
        return;
    }
    print_error(filled(tr("%s: no rect found"), {shown_text(picture.source)}));
    for (const std::string& hint : nothing_found_hints(picture, run.had_password))
        print_error(filled(tr("hint: %s"), {hint}));
}

}  // namespace

void print_list_help(FILE* out)
{
    print_help_text(
        out,
        tr_help(
            "Usage: gravulon list [--json] [-q] [-j N] [-p FILE] [--join] PICTURE...\n"
            "\n"
            "Tells what each picture holds ('-' reads one from standard input), one line\n"
            "per rect: the picture, the rect's position in pixels (x,y from the top left),\n"
            "its size in pixels, the name (the UTF-8 name of its check block, else the\n"
            "stored name), the stored size in bytes, the stub (zero bytes added back at the\n"
            "end), the flags, the part number of a parted file (and the number of parts\n"
            "its check block gives), and whether it carries a check block. Nothing is\n"
            "written: no file, no log.\n"
            "\n"
            "  --json                a JSON array instead, one object per rect with the keys\n"
            "                        picture (as the command line names it), name, x, y,\n"
            "                        width, height, size, stub, part (null when the file is\n"
            "                        not parted), enciphered, patch, checked (true when it\n"
            "                        carries a check block), parts (the number of parts of a\n"
            "                        parted file its check block gives, else null) and flags\n"
            "                        (an array of words)\n"
            "  -p, --password-file FILE  as for extract (read, not needed to list)\n"
            "  --join                list the pictures laid side by side as one, as extract\n"
            "                        --join reads them\n"
            "  -j, --jobs N          read and scan N pictures at a time (default: one per core)\n"
            "  -q, --quiet           accepted as by extract; list writes no log anyway\n"
            "  -h, --help            this text\n"
            "\n"
            "Exit status: 0 a rect was found, 1 none was, 2 usage error or a picture that\n"
            "cannot be read.\n"));
}

// Returns before any listing output on a usage error, on --help or when read_picture_options asks
// to stop, so an opened JSON array is also closed.
int run_list(int argc, char** argv)
{
    // -q is taken, as by every command that could log: list never does.
    const ParsedArguments args = parse_picture_command(argc, argv, {}, {"json", "quiet"});
    if (!args.error.empty())
        return usage_error(command, args.error);
    if (args.has("help")) {
        print_list_help(stdout);
        return exit_ok;
    }
    PictureOptions options;
    if (auto stop = read_picture_options(command, args, options))
        return *stop;
    ListRun run;
    run.json = args.has("json");
    // Whether a password was given counts, not what it is: an empty one is still a password here.
    run.had_password = options.password.has_value();
    if (run.json)
        std::printf("[\n");
    // The callback changes run without a lock, so it relies on being called for one picture at a
    // time.
    scan_pictures_in_order(options, [&](ScannedPicture& picture) { list_scanned(picture, run); });
    // With no object written the output is "[", a line end and "]", still a valid empty array.
    if (run.json)
        std::printf("%s]\n", run.objects ? "\n" : "");
    // One picture with a rect and one without give exit_ok; one with a rect and one unreadable
    // give exit_usage. The maximum works because the worse status has the higher number.
    return std::max(run.status, run.any_rect ? exit_ok : exit_failed);
}
