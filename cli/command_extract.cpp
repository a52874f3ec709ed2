#include "cli/command_extract.h"

#include "cli/command_line.h"
#include "cli/extraction_report.h"
#include "cli/output_folder.h"
#include "cli/picture_commands.h"
#include "cli/private_folder.h"
#include "cli/progress_line.h"
#include "cli/standard_streams.h"
#include "cli/status_text.h"
#include "cli/system_reason.h"
#include "cli/terminal_text.h"
#include "cli/tool_output.h"
#include "cli/translation.h"
#include "engine/extract_rects.h"
#include "engine/log.h"
#include "shared/file_handle.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* command = "extract";

struct ExtractOptions {
    PictureOptions pictures;
    std::string output_dir = ".";
    bool quiet = false;
    bool overwrite = false;
    bool keep_damaged = false;  // write files their check refuses as NAME.damaged
    // --stdout: the one file goes to standard output, the log to standard
    // error, and the engine writes into a private folder first.
    bool to_stdout = false;
    // --each: every picture is a set of its own, as before sets were.
    bool each = false;
};

// The log's sinks, each beside a progress line that may be up.
void log_to_stdout(const char* text, size_t length, void*)
{
    write_around_progress(stdout, text, length);
}
void log_to_stderr(const char* text, size_t length, void*)
{
    write_around_progress(stderr, text, length);
}

// Where the log goes: standard output, or standard error when the file
// does, or nowhere with -q.
std::FILE* log_stream(const ExtractOptions& options)
{
    return options.quiet ? nullptr : options.to_stdout ? stderr : stdout;
}

// Fills `options`; gives an exit status when the run must stop here.
std::optional<int> read_options(int argc, char** argv, ExtractOptions& options)
{
    const ParsedArguments args = parse_picture_command(
        argc, argv, {"output-dir"}, {"quiet", "overwrite", "stdout", "keep-damaged", "each"});
    if (!args.error.empty())
        return usage_error(command, args.error);
    if (args.has("help")) {
        print_extract_help(stdout);
        return exit_ok;
    }
    if (auto stop = read_picture_options(command, args, options.pictures))
        return stop;
    options.quiet = args.has("quiet");
    options.overwrite = args.has("overwrite");
    options.keep_damaged = args.has("keep-damaged");
    options.to_stdout = args.has("stdout");
    options.each = args.has("each");
    if (options.each && options.pictures.join)
        return usage_error(command, tr("--each and --join exclude each other"));
    if (options.to_stdout && (args.has("output-dir") || options.overwrite))
        return usage_error(command, tr("--stdout takes no --output-dir or --overwrite"));
    if (options.to_stdout)
        return std::nullopt;  // the private folder is made when the run starts
    if (const std::string* dir = args.value("output-dir"))
        options.output_dir = *dir;
    std::string error;
    if (!make_directory(options.output_dir, error)) {
        print_error(error);
        return exit_usage;
    }
    return std::nullopt;
}

// Sends the engine's log where the options say, for the calls that follow.
void direct_log(const ExtractOptions& options)
{
    if (options.quiet)
        set_log_sink(&discard_log, nullptr);
    else
        set_log_sink(options.to_stdout ? &log_to_stderr : &log_to_stdout, nullptr);
}

void end_log()
{
    set_log_sink(nullptr, nullptr);
    std::fflush(stdout);
}

// Runs the second pass into the output directory: what the engine did.
ExtractionReport extract_into(ScannedPicture& picture, const ExtractOptions& options)
{
    const std::optional<std::string>& password = options.pictures.password;
    direct_log(options);
    OutputFolder folder = tool_folder(options.output_dir, options.overwrite);
    folder.keep_damaged = options.keep_damaged;
    ExtractionReport report =
        extract_found_rects(picture.rects, password ? password->c_str() : nullptr, folder);
    end_log();
    return report;
}

// Prints the scan's log, extracts, and tells the result: the files the folder
// did not take, the status line, the parted files left incomplete, and the
// hints when nothing came out.
int extract_scanned(ScannedPicture& picture, const ExtractOptions& options)
{
    if (!picture.error.empty()) {
        print_error(picture.error);
        return exit_usage;
    }
    if (std::FILE* log = log_stream(options))
        write_around_progress(log, picture.scan_log.data(), picture.scan_log.size());
    if (!picture.enlarged.empty())
        print_error(enlarged_note(picture));
    const ExtractionReport report = extract_into(picture, options);
    for (const RefusedName& refused : report.names_refused)
        print_error(refused_name_line(refused));
    const int count = static_cast<int>(report.count());
    const bool had_password = options.pictures.password.has_value();
    // "No files found" would deny the lines above, which say why a file
    // that was found is not written.
    if (count > 0 || (report.names_refused.empty() && report.refused_by_check.empty()))
        print_line(extraction_status(count, had_password, picture.source));
    for (const MissingParts& gap : report.parts_missing)
        print_error(missing_parts_line(gap));
    for (const RefusedFile& refused : report.refused_by_check)
        print_error(refused_file_line(refused));
    if (count == 0 && report.names_refused.empty() && report.refused_by_check.empty())
        for (const std::string& hint : nothing_found_hints(picture, had_password))
            print_error(filled(tr("hint: %s"), {hint}));
    return count > 0 && report.all_written() ? exit_ok : exit_failed;
}

// A rect the set gathers with the other parts of its file, asked before
// extraction changes its flags.
bool is_gathered_part(const RectHeader& h)
{
    return (h.flags & PARTED_FILE) && (h.flags & VERSION_1) && !(h.flags & (FORCE | HIDED | PATCH));
}

bool holds_parts(const FoundRectList& rects)
{
    for (uint32_t i = 0; i < rects.size(); ++i)
        if (is_gathered_part(rects[i].header))
            return true;
    return false;
}

// The pictures of a set as the report numbers them.
struct SetPicture {
    std::string source;  // the name it is reported under
    std::string given;   // as the command line names it
};

// "a.png+b.png": the pictures a file's parts came from.
std::string sources_text(const std::vector<SetPicture>& pictures,
                         const std::vector<uint32_t>& numbers)
{
    std::string text;
    for (const uint32_t n : numbers)
        text += (text.empty() ? "" : "+") + pictures[n].source;
    return text;
}

// The folder and the name ending of `given` when it is named as hide names
// the parts of `stored` ("dir/report.pdf3.png"): false otherwise.
bool part_picture_pattern(const std::string& given, const std::string& stored, std::string& folder,
                          std::string& extension)
{
    const size_t slash = given.find_last_of("/\\");
    const std::string file = slash == std::string::npos ? given : given.substr(slash + 1);
    if (file.compare(0, stored.size(), stored) != 0)
        return false;
    size_t digits = stored.size();
    while (digits < file.size() && file[digits] >= '0' && file[digits] <= '9')
        ++digits;
    if (digits == stored.size())
        return false;
    folder = slash == std::string::npos ? "" : given.substr(0, slash + 1);
    extension = file.substr(digits);
    return true;
}

// The hint at pictures named as the missing parts would be that are there
// but were not given; empty when there are none.
std::vector<std::string> missing_picture_hints(const MissingParts& gap,
                                               const std::vector<SetPicture>& pictures)
{
    constexpr size_t most_named = 4;
    const std::string stored = as_utf8(gap.name);
    std::string folder, extension;
    bool found = false;
    for (const SetPicture& p : pictures)
        if ((found = part_picture_pattern(p.given, stored, folder, extension)))
            break;
    std::vector<std::string> there;
    for (const uint32_t part : gap.parts) {
        if (!found)
            break;
        const std::string path = folder + stored + std::to_string(part) + extension;
        const bool given = std::any_of(pictures.begin(), pictures.end(),
                                       [&](const SetPicture& p) { return p.given == path; });
        std::error_code ec;
        if (!given && std::filesystem::exists(std::filesystem::u8path(path), ec))
            there.push_back(shown_text(path));
    }
    if (there.empty())
        return {};
    std::string listed;
    for (size_t i = 0; i < there.size() && i < most_named; ++i)
        listed += (i ? ", " : "") + there[i];
    if (there.size() > most_named)
        listed += filled(tr(" and %s more"), {std::to_string(there.size() - most_named)});
    return {filled(tr("the pictures of the missing parts are there and were not given: %s; "
                      "extract them with the others"),
                   {listed})};
}

// What one picture of a set gave, kept until the set ends: the files of
// a set are only known then.
struct SetOutcome {
    std::string error;     // the picture could not be read: nothing else
    uint32_t picture = 0;  // its number in the set
    ExtractionReport report;
    bool parts = false;              // it held parts of split files
    std::vector<std::string> hints;  // for when it gave nothing
};

// The files of the reports that came from one picture alone, counted by
// picture.
void count_single_picture_files(const ExtractionReport& report, std::vector<int>& counts)
{
    for (const std::vector<uint32_t>& from : report.pictures_of_files)
        if (from.size() == 1)
            ++counts[from[0]];
}

// The status lines of the files that came from several pictures, each
// naming them.
void print_several_picture_files(const ExtractionReport& report,
                                 const std::vector<SetPicture>& pictures, bool had_password)
{
    for (const std::vector<uint32_t>& from : report.pictures_of_files)
        if (from.size() > 1)
            print_line(extraction_status(1, had_password, sources_text(pictures, from)));
}

// The lines of one picture of the set, as the one-picture extraction
// words them, with its count of the files it gave alone; its status.
int print_outcome(const SetOutcome& o, int count, const std::vector<SetPicture>& pictures,
                  bool had_password)
{
    if (!o.error.empty()) {
        print_error(o.error);
        return exit_usage;
    }
    const ExtractionReport& report = o.report;
    for (const RefusedName& refused : report.names_refused)
        print_error(refused_name_line(refused));
    const bool said_why = !report.names_refused.empty() || !report.refused_by_check.empty();
    if (count > 0 || (!o.parts && !said_why))
        print_line(extraction_status(count, had_password, pictures[o.picture].source));
    for (const RefusedFile& refused : report.refused_by_check)
        print_error(refused_file_line(refused));
    if (count == 0 && !o.parts && !said_why)
        for (const std::string& hint : o.hints)
            print_error(filled(tr("hint: %s"), {hint}));
    print_several_picture_files(report, pictures, had_password);
    return (count == 0 && !o.parts) || !report.all_written() ? exit_failed : exit_ok;
}

// The lines of the files the set's end decided: refused names, files of
// several pictures, parts missing with the pictures that would hold them.
int print_set_end(const ExtractionReport& end, const std::vector<SetPicture>& pictures,
                  bool had_password)
{
    for (const RefusedName& refused : end.names_refused)
        print_error(refused_name_line(refused));
    print_several_picture_files(end, pictures, had_password);
    for (const MissingParts& gap : end.parts_missing) {
        print_error(missing_parts_line(gap));
        for (const std::string& hint : missing_picture_hints(gap, pictures))
            print_error(filled(tr("hint: %s"), {hint}));
    }
    for (const RefusedFile& refused : end.refused_by_check) {
        print_error(refused_file_line(refused));
        const MissingParts gap{refused.checked_name.empty() ? refused.name : refused.checked_name,
                               refused.missing_parts, false};
        for (const std::string& hint : missing_picture_hints(gap, pictures))
            print_error(filled(tr("hint: %s"), {hint}));
    }
    return end.all_written() ? exit_ok : exit_failed;
}

// Extracts every picture of the command as one set: whole files as each
// picture comes, split files as their last part comes (a check block
// counts the parts) or when the set ends. Each picture's lines come when
// the set ends, in command-line order: its status line counts the files it
// gave alone, a split file of several pictures has a line naming them, and
// a picture that held only parts has no line of its own.
int extract_as_set(const ExtractOptions& options,
                   const std::function<void(const ScannedPicture&)>& picture_done)
{
    const std::optional<std::string>& password = options.pictures.password;
    const bool had_password = password.has_value();
    OutputFolder folder = tool_folder(options.output_dir, options.overwrite);
    folder.keep_damaged = options.keep_damaged;
    ExtractionSet set(password ? password->c_str() : nullptr, folder);
    std::vector<SetPicture> pictures;
    std::vector<SetOutcome> outcomes;
    scan_pictures_in_order(options.pictures, [&](ScannedPicture& picture) {
        SetOutcome outcome;
        if (!picture.error.empty()) {
            outcome.error = picture.error;
            outcomes.push_back(std::move(outcome));
            picture_done(picture);
            return;
        }
        outcome.picture = static_cast<uint32_t>(pictures.size());
        pictures.push_back({picture.source, picture.given});
        if (std::FILE* log = log_stream(options))
            write_around_progress(log, picture.scan_log.data(), picture.scan_log.size());
        if (!picture.enlarged.empty())
            print_error(enlarged_note(picture));
        outcome.parts = holds_parts(picture.rects);
        direct_log(options);
        outcome.report = set.add_picture(picture.rects);
        end_log();
        outcome.hints = nothing_found_hints(picture, had_password);
        outcomes.push_back(std::move(outcome));
        picture_done(picture);
    });
    direct_log(options);
    const ExtractionReport end = set.finish();
    end_log();
    std::vector<int> counts(pictures.size(), 0);
    for (const SetOutcome& o : outcomes)
        count_single_picture_files(o.report, counts);
    count_single_picture_files(end, counts);
    int status = exit_ok;
    for (const SetOutcome& o : outcomes)
        status = std::max(status, print_outcome(o, o.error.empty() ? counts[o.picture] : 0,
                                                pictures, had_password));
    return std::max(status, print_set_end(end, pictures, had_password));
}

// Copies the file at `path` to standard output; false with the reason.
bool copy_to_standard_output(const std::string& path, std::string& error)
{
    FileHandle file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = system_reason(errno);
        return false;
    }
    std::FILE* out = binary_standard_output();
    std::vector<char> block(size_t{1} << 18);
    errno = 0;
    for (size_t got; (got = std::fread(block.data(), 1, block.size(), file.get())) > 0;) {
        if (std::fwrite(block.data(), 1, got, out) != got)
            break;
    }
    if (!std::ferror(file.get()) && !std::ferror(out) && std::fflush(out) == 0)
        return true;
    error = system_reason(errno ? errno : EIO);
    return false;
}

// After the run: the one file the pictures held to standard output, or
// why there is none. Nothing reaches standard output unless it is the one.
int write_the_one_file(const PrivateFolder& folder)
{
    const std::vector<std::string> names = folder.file_names();
    if (names.empty())
        return exit_failed;  // each picture's line already said so
    if (names.size() > 1) {
        std::string listed;
        for (const std::string& name : names)
            listed += (listed.empty() ? "" : ", ") + shown_text(name);
        print_error(filled(tr("--stdout writes one file, and the pictures hold %s: %s"),
                           {std::to_string(names.size()), listed}));
        return exit_failed;
    }
    std::string error;
    if (!copy_to_standard_output(folder.path() + "/" + names[0], error)) {
        print_error(filled(tr("%s: cannot write it to standard output: %s"),
                           {shown_text(names[0]), error}));
        return exit_failed;
    }
    return exit_ok;
}

}  // namespace

void print_extract_help(FILE* out)
{
    print_help_text(
        out,
        tr_help("Usage: gravulon extract [-q] [-j N] [-p FILE] [-d DIR] [--join | --each]\n"
                "                        [--overwrite] [--keep-damaged] PICTURE...\n"
                "       gravulon extract --stdout [-q] [-j N] [-p FILE] [--join] PICTURE...\n"
                "\n"
                "Takes every file out of each picture (BMP, PNG, TGA, DDS, JPEG, ...; '-' reads\n"
                "one from standard input) and writes it into the current directory, or DIR\n"
                "(created when missing), under the name stored in the picture. A file already\n"
                "there is left alone unless --overwrite is given; an IPS patch is applied to\n"
                "the file of its name there only then, and saved as patch_NAME.ips when no such\n"
                "file is there. The pictures of one command are one set: the parts of a file\n"
                "split over several pictures are put together whatever picture each is in\n"
                "and in whatever order the pictures come, and a file with a part missing is\n"
                "not written.\n"
                "\n"
                "  -p, --password-file FILE  the password for enciphered files: the first line\n"
                "                        of FILE, without its line end; '-' reads standard input\n"
                "  -d, --output-dir DIR  where the files go (default: the current directory)\n"
                "  --join                lay all pictures side by side into one picture first, as\n"
                "                        a screen capture showing them would be: a file split\n"
                "                        over several pictures comes back whole, and a picture\n"
                "                        smaller than 31 x 3 pixels is found\n"
                "  --each                take each picture on its own: parts are put together\n"
                "                        only within one picture, and a file without a check\n"
                "                        block stops at its first missing part (as with\n"
                "                        --keep-damaged)\n"
                "  -j, --jobs N          read and scan N pictures at a time (default: one per\n"
                "                        core); the output is the same for every N\n"
                "  --stdout              write the one file the pictures hold to standard output\n"
                "                        (the log then goes to standard error); pictures that\n"
                "                        hold more than one file are refused, naming them\n"
                "  --overwrite           replace files already there (a symbolic link is\n"
                "                        replaced, never followed) and apply IPS patches to them\n"
                "  --keep-damaged        write a file its check refuses (damaged, wrong\n"
                "                        password, parts missing) as NAME.damaged\n"
                "  -q, --quiet           no extraction log on standard output\n"
                "  -h, --help            this text\n"
                "\n"
                "A picture that carries a check block (every picture hide makes) has each file\n"
                "checked before it takes its name: a damaged picture, a wrong password or a\n"
                "missing part is told and the file is not written; a file already there is\n"
                "never replaced by it.\n"
                "\n"
                "Standard output carries the extraction log; standard error the result of each\n"
                "picture, as the desktop program shows it, a line for each parted file with a\n"
                "part missing or file refused by its check, and hints when a picture gave\n"
                "nothing.\n"
                "Exit status: 0 every picture gave its files whole, 1 one gave none, a parted\n"
                "file misses a part, a file was refused by its check or left unwritten, 2 usage\n"
                "error or a picture that cannot be read.\n"));
}

int run_extract(int argc, char** argv)
{
    ExtractOptions options;
    if (const auto stop = read_options(argc, argv, options))
        return *stop;
    PrivateFolder folder;
    if (options.to_stdout) {
        std::string error;
        if (!folder.create(error)) {
            print_error(error);
            return exit_failed;
        }
        options.output_dir = folder.path();
        ignore_broken_pipe();
    }
    int status = exit_ok;
    ProgressLine progress(!options.quiet);
    const size_t pictures = options.pictures.join ? 1 : options.pictures.pictures.size();
    size_t done = 0;
    uint64_t bytes = 0;  // stored sizes of the rects of the pictures done
    const auto tell_progress = [&] {
        progress.set(
            filled(tr("%s of %s pictures done, %s of files"),
                   {std::to_string(done), std::to_string(pictures), byte_count_text(bytes)}));
    };
    tell_progress();
    const auto picture_done = [&](const ScannedPicture& picture) {
        ++done;
        for (uint32_t i = 0; i < picture.rects.size(); ++i)
            bytes += picture.rects[i].header.file_size;
        tell_progress();
    };
    // --keep-damaged writes what a refused file has as NAME.damaged, which
    // the one-picture driver does: its pictures are taken one at a time.
    if (options.each || options.pictures.join || options.keep_damaged) {
        scan_pictures_in_order(options.pictures, [&](ScannedPicture& picture) {
            status = std::max(status, extract_scanned(picture, options));
            picture_done(picture);
        });
    } else {
        status = extract_as_set(options, picture_done);
    }
    if (options.to_stdout)
        status = std::max(status, write_the_one_file(folder));
    return status;
}
