/*
 * Checks the files held in a command's pictures and prints a verdict for each, without writing
 * them. run_test reads the arguments and scans the pictures; test_picture adds each one's rects to
 * the single ExtractionSet in TestRun, and tell_files prints whatever that step decided.
 * finish_test must come last, because files still open after the last picture are decided only by
 * the set's finish. TestRun also carries the two things the exit status is made from: whether all
 * files passed, and the worst trouble with a picture.
 */
#include "cli/command_test.h"

#include "cli/command_line.h"
#include "cli/extraction_report.h"
#include "cli/picture_commands.h"
#include "cli/terminal_text.h"
#include "cli/tool_output.h"
#include "cli/translation.h"
#include "engine/extract_rects.h"
#include "engine/log.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr const char* command = "test";

// Writes out all the numbers, however many: 3 and 6 give "3, 6".
std::string part_list(const std::vector<uint32_t>& parts)
{
    std::string list;
    for (size_t i = 0; i < parts.size(); ++i)
        list += (i ? ", " : "") + std::to_string(parts[i]);
    return list;
}

// "NAME: ok", "NAME: damaged", "NAME: parts 3, 6 missing", ...
std::string result_line(const FileOutcome& file)
{
    // Made fit for the terminal once, here, for the messages filled in below.
    const std::string name = shown_text(file.name);
    const std::vector<uint32_t>& missing = file.missing_parts;
    switch (file.outcome) {
    case CheckOutcome::ok: return filled(tr("%s: ok"), {name});
    case CheckOutcome::damaged: return filled(tr("%s: damaged"), {name});
    case CheckOutcome::wrong_password: return filled(tr("%s: wrong password"), {name});
    case CheckOutcome::no_password: return filled(tr("%s: enciphered, no password given"), {name});
    case CheckOutcome::parts_missing:
        return missing.size() == 1 ? filled(tr("%s: part %s missing"), {name, part_list(missing)})
                                   : filled(tr("%s: parts %s missing"), {name, part_list(missing)});
    case CheckOutcome::versions_mixed:
        // As extract says it.
        return versions_mixed_text(file.name, file.versions, missing);
    case CheckOutcome::incompatible:
        return filled(tr("%s: not of this program's version, cannot be read"), {name});
    // Leaves the switch for the return below it, which also catches a value without a case. With
    // no default label, a compiler can warn when CheckOutcome grows.
    case CheckOutcome::unchecked: break;
    }
    return filled(tr("%s: no check stored"), {name});
}

// A file without a stored check passes, since nothing speaks against it; the other outcomes turn
// the run's status to failed.
bool passes(CheckOutcome outcome)
{
    return outcome == CheckOutcome::ok || outcome == CheckOutcome::unchecked;
}

// The pictures of one command are one set, taken as extract takes them
// but writing nothing: a file is told as soon as the set has decided it,
// a split file's parts coming from any of the pictures.
struct TestRun {
    // The password is null when none was given, which is not the same as an empty one.
    explicit TestRun(const char* password) : set(password) {}
    ExtractionSet set;
    // Starts true and can only fall: once a file fails, later good ones do not bring it back.
    bool all_pass = true;
    int status = exit_ok;
};

// One line per file decided.
void tell_files(const ExtractionReport& report, TestRun& run)
{
    for (const FileOutcome& file : report.outcomes) {
        std::printf("%s\n", result_line(file).c_str());
        run.all_pass = run.all_pass && passes(file.outcome);
    }
}

// Takes one picture into the set. A picture that cannot be read or holds no rect never reaches the
// set; it marks the status, and the run goes on with the next.
void test_picture(ScannedPicture& picture, bool had_password, TestRun& run)
{
    if (!picture.error.empty()) {
        print_error(picture.error);
        run.status = std::max(run.status, exit_usage);
        return;
    }
    if (!picture.enlarged.empty())
        print_error(enlarged_note(picture));
    if (picture.rects.size() == 0) {
        print_error(filled(tr("%s: no file found"), {shown_text(picture.source)}));
        for (const std::string& hint : nothing_found_hints(picture, had_password))
            print_error("hint: " + hint);
        // Unlike in list, one picture without rects fails the run even when the others hold good
        // files.
        run.status = std::max(run.status, exit_failed);
        return;
    }
    // The set logs its steps as extraction does; test writes no log.
    set_log_sink(&discard_log, nullptr);
    const ExtractionReport report = run.set.add_picture(picture.rects);
    set_log_sink(nullptr, nullptr);
    tell_files(report, run);
}

// The files the set's end decided; the status of the whole run.
int finish_test(TestRun& run)
{
    // Must run once, after the last test_picture. The set's end can still decide files, such as a
    // split file whose missing part might have come from a later picture, and these count towards
    // all_pass before the status is worked out.
    set_log_sink(&discard_log, nullptr);
    const ExtractionReport report = run.set.finish();
    set_log_sink(nullptr, nullptr);
    tell_files(report, run);
    std::fflush(stdout);
    // An unreadable picture outweighs a failed file: exit_usage is higher than exit_failed.
    return std::max(run.status, run.all_pass ? exit_ok : exit_failed);
}

}  // namespace

void print_test_help(FILE* out)
{
    print_help_text(
        out, "%s",
        (tr_help(
            "Usage: gravulon test [-q] [-j N] [-p FILE] [--join] PICTURE...\n"
            "\n"
            "Does everything extract does but write: takes every file out of the pictures\n"
            "('-' reads one from standard input; a split file's parts may come from\n"
            "several) and checks it against the checksums they store. One line per file\n"
            "on standard output:\n"
            "  NAME: ok                    the file comes back as it was hidden\n"
            "  NAME: damaged               the picture's pixels were changed (JPEG, scaling)\n"
            "  NAME: wrong password        the password does not give the file back\n"
            "  NAME: parts 3, 6 missing    pictures of the split file were not given\n"
            "  NAME: no check stored       a picture made without checksums\n"
            "Parts of two versions of one name (a file hidden again) are told in extract's\n"
            "words, once a version. A rect this program does not read gives \"NAME: not of\n"
            "this program's version, cannot be read\".\n"
            "\n"
            "  -p, --password-file FILE  the password, as for extract\n"
            "  --join                lay all pictures side by side into one picture first, as\n"
            "                        extract --join does\n"
            "  -j, --jobs N          read and scan N pictures at a time (default: one per core)\n"
            "  -q, --quiet           accepted as by extract; test writes no log anyway\n"
            "  -h, --help            this text\n"
            "\n"
            "Exit status: 0 every file is ok or has no check stored, 1 a file is damaged,\n"
            "enciphered with another password, misses parts or cannot be read, or a\n"
            "picture holds none, 2 usage error or a picture that cannot be read.\n")));
}

int run_test(int argc, char** argv)
{
    const ParsedArguments args = parse_picture_command(argc, argv, {}, {"quiet"});
    if (!args.error.empty())
        return usage_error(command, args.error);
    if (args.has("help")) {
        print_test_help(stdout);
        return exit_ok;
    }
    PictureOptions options;
    if (auto stop = read_picture_options(command, args, options))
        return *stop;
    // Points into options, which is declared before run and so outlives it.
    const char* password = options.password ? options.password->c_str() : nullptr;
    TestRun run(password);
    // test_picture changes run without a lock, so the pictures must be handed over one at a time.
    scan_pictures_in_order(
        options, [&](ScannedPicture& picture) { test_picture(picture, password != nullptr, run); });
    return finish_test(run);
}
