/*
 * Turns pictures back into files, one picture after another. The arguments are read into an
 * ExtractOptions first, and a bad argument, a help request or a folder that cannot be made ends
 * the run there. Then scan_pictures_in_order hands over each ScannedPicture, whose rects a second
 * pass writes into the output folder. A picture that fails does not stop the ones after it; the
 * highest status among them becomes the exit status.
 */
#include "cli/command_extract.h"

#include "cli/command_line.h"
#include "cli/extraction_report.h"
#include "cli/output_folder.h"
#include "cli/picture_commands.h"
#include "cli/status_text.h"
#include "cli/tool_output.h"
#include "engine/extract_rects.h"
#include "engine/log.h"

#include <algorithm>
#include <optional>
#include <string>

namespace {

constexpr const char* command = "extract";

struct ExtractOptions {
    PictureOptions pictures;
    std::string output_dir = ".";
    bool quiet = false;
    bool overwrite = false;
};

void discard_log(const char*, size_t, void*) {}

// Fills `options`; gives an exit status when the run must stop here.
std::optional<int> read_options(int argc, char** argv, ExtractOptions& options)
{
    const ParsedArguments args =
        parse_picture_command(argc, argv, {"output-dir"}, {"quiet", "overwrite"});
    if (!args.error.empty())
        return usage_error(command, args.error);
    // Help is answered before the picture options and the folder are looked at, so asking for it
    // creates nothing.
    if (args.has("help")) {
        print_extract_help(stdout);
        return exit_ok;
    }
    if (auto stop = read_picture_options(command, args, options.pictures))
        return stop;
    options.quiet = args.has("quiet");
    options.overwrite = args.has("overwrite");
    if (const std::string* dir = args.value("output-dir"))
        options.output_dir = *dir;
    // The folder is made last, when the other arguments have been accepted, so a mistyped option
    // leaves no new folder behind. The default "." takes the same path.
    std::string error;
    if (!make_directory(options.output_dir, error)) {
        print_error(error);
        return exit_usage;
    }
    return std::nullopt;
}

// Runs the second pass into the output directory; the count of files.
// `report` collects what was left unwritten.
int extract_into(ScannedPicture& picture, const ExtractOptions& options, FolderReport& report)
{
    // No password is passed on as a null pointer, while an empty one is passed as an empty string;
    // the two must stay distinct.
    const std::optional<std::string>& password = options.pictures.password;
    // The sink is set for the whole program, not for this call, so it is taken out again below
    // once this picture is done.
    if (options.quiet)
        set_log_sink(&discard_log, nullptr);
    const int count = extract_found_rects(picture.rects, password ? password->c_str() : nullptr,
                                          report.folder(options.output_dir, options.overwrite));
    set_log_sink(nullptr, nullptr);
    // The log must leave the buffer before the messages that follow, or the two would appear out
    // of order when both streams go to one terminal.
    std::fflush(stdout);
    return count;
}

// Prints the scan's log, extracts, and tells the result: the status line,
// the parted files left incomplete, and the hints when nothing came out.
int extract_scanned(ScannedPicture& picture, const ExtractOptions& options)
{
    // Only this picture is given up: the status goes back to the callback in run_extract, which
    // carries on with the next one.
    if (!picture.error.empty()) {
        print_error(picture.error);
        return exit_usage;
    }
    if (!options.quiet)
        std::fwrite(picture.scan_log.data(), 1, picture.scan_log.size(), stdout);
    if (picture.shrunk_by)
        print_error(shrunk_note(picture));
    // Gathered from the rects as the scan left them, before the extraction gets hold of them, but
    // printed only after the status line.
    const std::vector<std::string> gaps = parted_file_gaps(picture.rects);
    FolderReport report;
    const int count = extract_into(picture, options, report);
    const bool all_written = report.print();
    const bool had_password = options.pictures.password.has_value();
    print_line(extraction_status(count, had_password, picture.source));
    for (const std::string& gap : gaps)
        print_error(gap);
    // Hints explain why nothing was found. When files were found but left unwritten, the report
    // has already told the reason and a hint would mislead, so `all_written` is tested too.
    if (count == 0 && all_written)
        for (const std::string& hint : nothing_found_hints(picture, had_password))
            print_error("hint: " + hint);
    // All three conditions count: three files written with one part missing still gives
    // exit_failed, and so does a picture that gave no file at all.
    return count > 0 && gaps.empty() && all_written ? exit_ok : exit_failed;
}

}  // namespace

void print_extract_help(FILE* out)
{
    std::fprintf(
        out,
        "Usage: gravulon extract [-q] [-j N] [-p FILE] [-d DIR] [--join] [--overwrite]\n"
        "                        PICTURE...\n"
        "\n"
        "Takes every file out of each picture (BMP, PNG, TGA, DDS, JPEG, ...; '-' reads\n"
        "one from standard input) and writes it into the current directory, or DIR\n"
        "(created when missing), under the name stored in the picture. A file already\n"
        "there is left alone unless --overwrite is given; an IPS patch is applied to\n"
        "the file of its name there only then, and saved as patch_NAME.ips when no such\n"
        "file is there.\n"
        "\n"
        "  -p, --password-file FILE  the password for enciphered files: the first line\n"
        "                        of FILE, without its line end; '-' reads standard input\n"
        "  -d, --output-dir DIR  where the files go (default: the current directory)\n"
        "  --join                lay all pictures side by side into one picture first, as\n"
        "                        a screen capture showing them would be: a file split\n"
        "                        over several pictures comes back whole, and a picture\n"
        "                        smaller than 31 x 3 pixels is found\n"
        "  -j, --jobs N          read and scan N pictures at a time (default: one per\n"
        "                        core); the output is the same for every N\n"
        "  --overwrite           replace files already there (a symbolic link is\n"
        "                        replaced, never followed) and apply IPS patches to them\n"
        "  -q, --quiet           no extraction log on standard output\n"
        "  -h, --help            this text\n"
        "\n"
        "Standard output carries the extraction log; standard error the result of each\n"
        "picture, as the desktop program shows it, a line for each parted file with a\n"
        "part missing, and hints when a picture gave nothing.\n"
        "Exit status: 0 every picture gave its files whole, 1 one gave none, a parted\n"
        "file misses a part or a file was left unwritten, 2 usage error or a picture\n"
        "that cannot be read.\n");
}

int run_extract(int argc, char** argv)
{
    ExtractOptions options;
    if (const auto stop = read_options(argc, argv, options))
        return *stop;
    // The status can only rise: pictures ending in 0, 2, 0 and 1 give 2, so a later success does
    // not hide an earlier failure.
    int status = exit_ok;
    scan_pictures_in_order(options.pictures, [&](ScannedPicture& picture) {
        status = std::max(status, extract_scanned(picture, options));
    });
    return status;
}
