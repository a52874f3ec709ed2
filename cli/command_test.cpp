#include "cli/command_test.h"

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

constexpr const char* command = "test";

std::string part_list(const std::vector<uint32_t>& parts)
{
    std::string list;
    for (size_t i = 0; i < parts.size(); ++i)
        list += (i ? ", " : "") + std::to_string(parts[i]);
    return list;
}

// "NAME: ok", "NAME: damaged", "NAME: parts 3, 6 missing", ...
std::string result_line(const CheckedFile& file)
{
    const std::string name = shown_text(file.name);
    switch (file.outcome) {
    case CheckOutcome::ok: return filled(tr("%s: ok"), {name});
    case CheckOutcome::damaged: return filled(tr("%s: damaged"), {name});
    case CheckOutcome::wrong_password: return filled(tr("%s: wrong password"), {name});
    case CheckOutcome::no_password: return filled(tr("%s: enciphered, no password given"), {name});
    case CheckOutcome::parts_missing:
        return file.missing.size() == 1
                   ? filled(tr("%s: part %s missing"), {name, part_list(file.missing)})
                   : filled(tr("%s: parts %s missing"), {name, part_list(file.missing)});
    case CheckOutcome::versions_mixed:  // not found by check_found_rects
    case CheckOutcome::unchecked: break;
    }
    return filled(tr("%s: no check stored"), {name});
}

bool passes(CheckOutcome outcome)
{
    return outcome == CheckOutcome::ok || outcome == CheckOutcome::unchecked;
}

// The pictures of one command are one set, as extract takes them: their
// rects are gathered into one list, so that a split file's parts from
// several pictures are checked together, and the files are told once every
// picture has been read.
struct TestRun {
    FoundRectList rects;
    bool full = false;  // a rect was left out: the list holds found_rect_capacity
    int status = exit_ok;
};

void gather(ScannedPicture& picture, bool had_password, TestRun& run)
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
        run.status = std::max(run.status, exit_failed);
        return;
    }
    for (uint32_t i = 0; i < picture.rects.size() && !run.full; ++i) {
        run.full = run.rects.full();
        if (!run.full)
            run.rects.add(FoundRectPtr(new FoundRect(picture.rects[i])));
    }
}

// One line per file of the set; the status they give.
int tell_files(TestRun& run, const char* password)
{
    if (run.full)
        print_error(filled(tr("the pictures hold more than %s rects: test them in smaller sets"),
                           {std::to_string(found_rect_capacity)}));
    bool all_pass = !run.full;
    for (const CheckedFile& file : check_found_rects(run.rects, password)) {
        std::printf("%s\n", result_line(file).c_str());
        all_pass = all_pass && passes(file.outcome);
    }
    std::fflush(stdout);
    return std::max(run.status, all_pass ? exit_ok : exit_failed);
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
            "\n"
            "  -p, --password-file FILE  the password, as for extract\n"
            "  --join                lay all pictures side by side into one picture first, as\n"
            "                        extract --join does\n"
            "  -j, --jobs N          read and scan N pictures at a time (default: one per core)\n"
            "  -q, --quiet           accepted as by extract; test writes no log anyway\n"
            "  -h, --help            this text\n"
            "\n"
            "Exit status: 0 every file is ok or has no check stored, 1 a file is damaged,\n"
            "enciphered with another password or misses parts, or a picture holds none,\n"
            "2 usage error or a picture that cannot be read.\n")));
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
    const char* password = options.password ? options.password->c_str() : nullptr;
    TestRun run;
    scan_pictures_in_order(
        options, [&](ScannedPicture& picture) { gather(picture, password != nullptr, run); });
    return tell_files(run, password);
}
