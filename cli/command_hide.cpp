#include "cli/command_hide.h"

#include "cli/command_line.h"
#include "cli/findable_pictures.h"
#include "cli/input_file.h"
#include "cli/password_file.h"
#include "cli/picture_files.h"
#include "cli/picture_input.h"
#include "cli/progress_line.h"
#include "cli/status_text.h"
#include "cli/system_reason.h"
#include "cli/terminal_text.h"
#include "cli/tool_output.h"
#include "cli/translation.h"
#include "cli/output_folder.h"
#include "encoder/hide_driver.h"
#include "encoder/low_bit_hiding.h"
#include "encoder/rect_layout.h"
#include "encoder/screen_copy.h"
#include "engine/folder_lock.h"
#include "engine/log.h"
#include "shared/file_handle.h"
#include "shared/whole_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <optional>
#include <string>
#include <vector>

namespace {

// The defaults apply to each option left out, and are also printed in the help text. At 1024 x
// 1024 a picture has 1024 * 1024 * 3 = 3,145,728 bytes of pixels.
constexpr uint32_t default_max_width = 1024;
constexpr uint32_t default_max_height = 1024;
constexpr uint32_t default_threshold = 1024;
// A BMP counts its file's bytes in 32 bits; 1 GiB of pixels is also as much
// as a picture reader should be asked to hold.
constexpr uint64_t max_picture_bytes = uint64_t{1} << 30;
// The rect laid out before it moves into a cover never becomes a picture of
// its own, so its maxima only need to hold the payload.
constexpr uint32_t cover_layout_max = 1u << 15;

struct HideOptions {
    std::string file;
    std::string input_name;   // what the rects store: the file's name part
    std::string output_base;  // directory and name of the pictures, without extension
    uint32_t max_width = default_max_width;
    uint32_t max_height = default_max_height;
    uint32_t threshold = default_threshold;
    bool force = false;
    bool quiet = false;
    bool overwrite = false;
    HideCheck check = HideCheck::stored;
    bool for_screens = false;  // each picture carries a copy of its rect in 2 x 2 blocks
    PictureFormat format = PictureFormat::png;
    std::optional<std::string> password;
    std::optional<std::string> cover;
};

// The hiding log on standard output, control bytes of names written out.
void print_log_shown(const char* text, size_t length, void*)
{
    const std::string shown = log_text_shown(text, length);
    write_around_progress(stdout, shown.data(), shown.size());
}

int usage_error(const std::string& message) { return ::usage_error("hide", message); }

std::optional<int> read_number(const ParsedArguments& args, const char* name, uint32_t least,
                               uint32_t& out)
{
    const std::string* text = args.value(name);
    if (!text)
        return std::nullopt;
    const auto value = parse_u32(*text);
    if (!value || *value < least)
        return usage_error(filled(tr("%s must be a whole number of at least %s, not '%s'"),
                                  {std::string("--") + name, std::to_string(least), *text}));
    out = *value;
    return std::nullopt;
}

std::optional<int> read_limits(const ParsedArguments& args, HideOptions& options)
{
    if (args.has("cover") && (args.has("max-width") || args.has("max-height") ||
                              args.has("threshold") || args.has("force")))
        return usage_error(
            tr("--cover takes no --max-width, --max-height, --threshold or --force"));
    if (auto stop = read_number(args, "max-width", min_rect_width, options.max_width))
        return stop;
    if (auto stop = read_number(args, "max-height", 2, options.max_height))
        return stop;
    if (auto stop = read_number(args, "threshold", hide_min_threshold, options.threshold))
        return stop;
    if (uint64_t{options.max_width} * options.max_height * 3 > max_picture_bytes)
        return usage_error(tr("--max-width x --max-height x 3 must stay within 1 GiB"));
    return std::nullopt;
}

// A copy for screens is read back from a scaled capture only when its
// checksums hold, and the low bits of a cover never survive scaling.
std::optional<int> read_for_screens(const ParsedArguments& args, HideOptions& options)
{
    options.for_screens = args.has("for-screens");
    if (options.for_screens && args.has("cover"))
        return usage_error(
            tr("--for-screens cannot go with --cover: the low bits of a picture "
               "never survive a scaled screen"));
    if (options.for_screens && args.has("no-check"))
        return usage_error(
            tr("--for-screens needs the check block: a copy read from a scaled "
               "screen is only taken when its checksums hold"));
    return std::nullopt;
}

std::optional<int> read_options(int argc, char** argv, HideOptions& options)
{
    const ParsedArguments args =
        parse_arguments(argc, argv,
                        {"output", "output-dir", "max-width", "max-height", "threshold",
                         "password-file", "cover", "format", "name"},
                        {"force", "quiet", "overwrite", "no-check", "for-screens", "help"});
    if (!args.error.empty())
        return usage_error(args.error);
    if (args.has("help")) {
        print_hide_help(stdout);
        return exit_ok;
    }
    if (args.positional.size() != 1)
        return usage_error(tr("hide needs exactly one file"));
    if (const std::string* format = args.value("format")) {
        if (*format != "png" && *format != "bmp")
            return usage_error(filled(tr("--format is png or bmp, not '%s'"), {*format}));
        options.format = *format == "bmp" ? PictureFormat::bmp : PictureFormat::png;
    }
    if (auto stop = read_limits(args, options))
        return stop;
    options.file = args.positional[0];
    options.check = args.has("no-check") ? HideCheck::none : HideCheck::stored;
    if (auto stop = read_for_screens(args, options))
        return stop;
    const std::string* given_name = args.value("name");
    if (is_standard_input(options.file) && !given_name)
        return usage_error(tr("hide - needs --name NAME, the name the pictures store"));
    if (given_name && (given_name->empty() || file_name_part(*given_name) != *given_name))
        return usage_error(
            filled(tr("--name takes a file name without a folder, not '%s'"), {*given_name}));
    const std::string full_name = given_name ? *given_name : file_name_part(options.file);
    // A checked rect keeps the whole name in its block; an unchecked one
    // keeps what fits the header's 42 bytes.
    options.input_name = options.check == HideCheck::none ? name_to_store(full_name) : full_name;
    if (options.input_name != full_name)
        print_error(filled(tr("%s: longer than the %s bytes a picture stores: stored as %s"),
                           {shown_text(full_name), std::to_string(rect_file_name_size),
                            shown_text(options.input_name)}));
    options.force = args.has("force");
    options.quiet = args.has("quiet");
    options.overwrite = args.has("overwrite");
    if (const std::string* cover = args.value("cover"))
        options.cover = *cover;
    const std::string* password_file = args.value("password-file");
    const int from_stdin = is_standard_input(options.file) +
                           (options.cover && is_standard_input(*options.cover)) +
                           (password_file && is_standard_input(*password_file));
    if (from_stdin > 1)
        return usage_error(
            tr("standard input gives one thing: the file, the cover picture or the password"));
    const std::string* output = args.value("output");
    const std::string name = output ? *output : options.input_name;
    if (name.empty())
        return usage_error(tr("the pictures need a name: give --output NAME"));
    if (const std::string* dir = args.value("output-dir")) {
        std::string error;
        if (!make_directory(*dir, error)) {
            print_error(error);
            return exit_usage;
        }
        options.output_base = *dir + "/" + name;
    } else {
        options.output_base = name;
    }
    return read_password_option(args, options.password);
}

// The folder part of a path ("" for none), where its pictures go.
std::string folder_part(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// What the engine told of the pictures it refused or could not write, as
// the tool's lines.
struct PictureProblems {
    std::vector<std::string> lines;

    static void collect(void* context, const WriteProblemReport& r)
    {
        auto& lines = static_cast<PictureProblems*>(context)->lines;
        const std::string path = r.path;
        switch (r.problem) {
        case WriteProblem::exists:
            lines.push_back(
                filled(tr("%s: exists, not replaced; give --overwrite to replace it"), {path}));
            break;
        case WriteProblem::not_a_file:
            lines.push_back(filled(tr("%s: cannot write the picture: the name is taken by "
                                      "something that is not a file"),
                                   {path}));
            break;
        case WriteProblem::no_room:
        case WriteProblem::cannot_write:
        case WriteProblem::patch_target:
        case WriteProblem::link_target:
        case WriteProblem::name_refused:
        case WriteProblem::written_in_this_run:
            lines.push_back(
                filled(tr("%s: cannot write the picture: %s"), {path, system_reason(r.error)}));
            break;
        }
    }
};

// The folder that places hide's pictures: replacing with --overwrite, and
// telling `problems`.
OutputFolder picture_folder(bool overwrite, PictureProblems& problems)
{
    OutputFolder folder;
    folder.replace_existing = overwrite;
    folder.tell = &PictureProblems::collect;
    folder.context = &problems;
    return folder;
}

// Tells of every picture that could not be written. The hiding engine
// renames a set of pictures into place only when all of them were written,
// so a failed run has left nothing to remove, and pictures of the same names
// from before are as they were.
int report_pictures(const PictureLog& log, const PictureProblems& problems, size_t committed)
{
    for (const std::string& line : problems.lines)
        print_error(line);
    if (!problems.lines.empty())
        return exit_failed;
    if (committed < log.pictures.size()) {
        // Every picture was written, but one could not be renamed into
        // place: the ones not yet renamed were removed, part 0 among them.
        const std::string shown[] = {log.pictures.front().path, std::to_string(committed),
                                     std::to_string(log.pictures.size())};
        print_error(
            log.pictures.size() > 1
                ? filled(tr("%s: cannot give the pictures their names: only %s of the %s "
                            "are in place, without part 0; run hide again"),
                         {shown[0], shown[1], shown[2]})
                : filled(tr("%s: cannot give the picture its name; run hide again"), {shown[0]}));
        return exit_failed;
    }
    const size_t count = log.pictures.size();
    print_line(filled(tr_plural("%s picture written", "%s pictures written", count),
                      {std::to_string(count)}));
    return exit_ok;
}

// What both ways of hiding record of the pictures they write, and how: the
// writer of `log`, placing its pictures in `folder`.
PictureWriter picture_writer_for(const HideOptions& options, PictureLog& log,
                                 const OutputFolder& folder)
{
    log.format = options.format;
    PictureWriter writer = picture_file_writer(log);
    writer.folder = &folder;
    return writer;
}

// Hands every picture on to `next`, then tells the progress line how many
// of the `total` pictures are written and about how much of the file.
struct CountingWriter {
    PictureWriter next;
    ProgressLine& progress;
    uint64_t total;
    uint64_t file_size;
    uint64_t written = 0;
};

void tell_written(const CountingWriter& counting)
{
    const uint64_t done =
        counting.file_size * counting.written / std::max<uint64_t>(counting.total, 1);
    counting.progress.set(filled(tr("%s of %s pictures written (%s of %s)"),
                                 {std::to_string(counting.written), std::to_string(counting.total),
                                  byte_count_text(done), byte_count_text(counting.file_size)}));
}

int write_counted(void* context, const PictureSink& sink, uint32_t width, uint32_t height,
                  const uint8_t* rgb)
{
    auto& counting = *static_cast<CountingWriter*>(context);
    const int error = counting.next.write(counting.next.context, sink, width, height, rgb);
    ++counting.written;
    tell_written(counting);
    return error;
}

PictureWriter counting_writer(CountingWriter& counting)
{
    return {&write_counted, &counting, counting.next.extension, counting.next.folder};
}

// After --overwrite of a new version, the pictures an older, longer version
// of the file left under the same name with higher part numbers (every
// numbered one, when the new version is one picture) go, each named: the
// folder then holds one version, and no extraction mixes the two.
void remove_older_parts(const HideOptions& options, uint32_t written)
{
    const std::string extension = format_extension(options.format);
    for (uint32_t part = written > 1 ? written : 0;; ++part) {
        const std::string path = options.output_base + std::to_string(part) + extension;
        std::error_code ec;
        const auto status = std::filesystem::symlink_status(std::filesystem::u8path(path), ec);
        if (!std::filesystem::is_regular_file(status) || std::remove(path.c_str()) != 0)
            return;
        print_error(filled(tr("%s: removed, a picture of an older version of the file"), {path}));
    }
}

void tell_pictures_to_come(void* context, uint32_t pictures)
{
    auto& counting = *static_cast<CountingWriter*>(context);
    counting.total = pictures;
    tell_written(counting);
}

// The input could not be read as it was when the run began: the reader says
// why, or (the same size, other bytes the second time) another program
// changed it.
int report_unreadable(const HideOptions& options, const InputFile& file)
{
    print_error(!file.error().empty()
                    ? file.error()
                    : filled(tr("%s: cut short while it was being read (another program "
                                "changed it); nothing written"),
                             {options.file}));
    return exit_usage;
}

int hide_in_pictures(const HideOptions& options, InputFile& file, ProgressLine& progress)
{
    PictureLog log;
    PictureProblems problems;
    const OutputFolder folder = picture_folder(options.overwrite, problems);
    PaddingWriter padding{picture_writer_for(options, log, folder), {}};
    // The pictures to come, for the progress line, are told once the file
    // has been read through. Any number of them comes back whole: extraction
    // gathers a file's parts across its pictures, and the limit of rects it
    // finds is one picture's.
    ScreenCopyWriter screens{padding_writer(padding), {}};
    CountingWriter counting{
        options.for_screens ? screen_copy_writer(screens) : padding_writer(padding), progress, 0,
        file.size()};
    HideInput input = file.input();
    const CountedResult result =
        hide_file(options.output_base.c_str(), options.input_name.c_str(), input, options.max_width,
                  options.max_height, options.force ? FORCE : 0, options.threshold,
                  options.password ? options.password->c_str() : nullptr, counting_writer(counting),
                  options.check, {&tell_pictures_to_come, &counting});
    if (result.result == EngineResult::missing_input) {
        std::fflush(stdout);
        return report_unreadable(options, file);
    }
    std::fflush(stdout);
    if (result.result == EngineResult::not_qualified && options.force) {
        print_error(filled(
            tr("%s: does not fit one %sx%s picture (--force stores it whole): "
               "raise --max-width or --max-height"),
            {options.file, std::to_string(options.max_width), std::to_string(options.max_height)}));
        return exit_failed;
    }
    if (!result.ok()) {
        print_error(filled(
            tr("%s: cannot be split into %sx%s pictures (a part does not fit, or "
               "it needs more than 65536 parts): raise --max-width or "
               "--max-height"),
            {options.file, std::to_string(options.max_width), std::to_string(options.max_height)}));
        return exit_failed;
    }
    const int status = report_pictures(log, problems, result.count);
    if (status == exit_ok && options.overwrite)
        remove_older_parts(options, result.count);
    return status;
}

int hide_in_cover(const HideOptions& options, InputFile& file)
{
    RgbImage cover;
    std::string reason;
    if (!load_picture_argument(*options.cover, Colours::any, cover, reason)) {
        print_error(*options.cover + ": " + reason);
        return exit_usage;
    }
    std::vector<uint8_t> carrier(cover.rgb.get(), cover.rgb.get() + cover.size());
    cover.rgb.reset();
    // The rect holds the whole payload, so the file is read whole.
    const uint8_t* bytes = file.read(0, file.size());
    if (!bytes)
        return report_unreadable(options, file);
    auto rect =
        build_cover_rect(options.input_name.c_str(), bytes, file.size(), cover_layout_max,
                         options.password ? options.password->c_str() : nullptr, options.check);
    if (!rect) {
        print_error(filled(tr("%s: too large to hide"), {options.file}));
        return exit_failed;
    }
    const uint64_t needed =
        uint64_t{rect->header.data_offset} + 2 * uint64_t{rect->header.file_size} + 1;
    if (!hide_payload(rect.get(), carrier, cover.width, cover.height).ok()) {
        print_error(filled(tr("%s: does not fit in the cover %s (%sx%s pixels): it needs one of "
                              "at least %s bytes"),
                           {options.file, *options.cover, std::to_string(cover.width),
                            std::to_string(cover.height), std::to_string(needed)}));
        return exit_failed;
    }
    const std::string name = options.output_base + format_extension(options.format);
    announce_picture(name);
    PictureLog log;
    PictureProblems problems;
    const OutputFolder folder = picture_folder(options.overwrite, problems);
    PaddingWriter padding{picture_writer_for(options, log, folder), {}};
    const EngineResult written =
        write_rect_picture(rect.get(), name.c_str(), padding_writer(padding));
    std::fflush(stdout);
    return report_pictures(log, problems, written == EngineResult::ok ? 1 : 0);
}

}  // namespace

void print_hide_help(FILE* out)
{
    print_help_text(
        out,
        tr_help(
            "Usage: gravulon hide [-q] [--output NAME] [-d DIR] [--format F] [--max-width W]\n"
            "                     [--max-height H] [--threshold T] [-p FILE] [--force]\n"
            "                     [--overwrite] [--no-check] [--for-screens] [--name NAME] FILE\n"
            "       gravulon hide --cover PICTURE [-q] [--output NAME] [-d DIR] [--format F]\n"
            "                     [-p FILE] [--overwrite] [--no-check] [--name NAME] FILE\n"
            "\n"
            "Turns FILE into pictures NAME.png, or NAME0.png, NAME1.png, ... when it is split\n"
            "into parts. NAME defaults to FILE's name. FILE '-' reads standard input, and\n"
            "then needs --name.\n"
            "\n"
            "  --output NAME         name of the pictures, without extension\n"
            "  --name NAME           the file name the pictures store, instead of FILE's own\n"
            "  --format F            png (the default: lossless, compressed) or bmp (24-bit\n"
            "                        BMP files named NAME.bmp, as the desktop program writes)\n"
            "  -d, --output-dir DIR  where the pictures go (created when missing)\n"
            "  --max-width W         largest picture width in pixels, at least 27 (default %u)\n"
            "  --max-height H        largest picture height in pixels, at least 2 (default %u)\n"
            "  --threshold T         a run of more than T zero bytes ends a part, at least 80\n"
            "                        (default %u)\n"
            "  -p, --password-file FILE  encipher with the first line of FILE, without its\n"
            "                        line end ('-' reads standard input); the home key's\n"
            "                        text enciphers with the home key\n"
            "  --force               store the file whole and unchanged in one picture, never\n"
            "                        enciphered\n"
            "  --cover PICTURE       hide the file in the low bits of PICTURE instead (1, 2 or\n"
            "                        4 bits per byte, the fewest that fit); '-' reads it from\n"
            "                        standard input\n"
            "  --overwrite           replace pictures already there (a symbolic link is\n"
            "                        replaced, never followed); without it a run whose\n"
            "                        picture names are taken writes nothing\n"
            "  --no-check            store no check block: no checksums, no UTF-8 name (the\n"
            "                        name's first 42 bytes as given), the payload right\n"
            "                        after the header, for readers that expect it there\n"
            "  --for-screens         add to each picture a copy of its rect in 2 x 2 blocks,\n"
            "                        read back from captures of screens scaled to 125 %%,\n"
            "                        150 %%, 200 %% (up to 250 %%)\n"
            "  -q, --quiet           no hiding log on standard output\n"
            "  -h, --help            this text\n"
            "\n"
            "Every picture carries a check block: checksums of what it stores and of the\n"
            "whole file, the number of parts and the name in UTF-8, so that extract and\n"
            "test tell a damaged picture, a wrong password or a missing part. The password\n"
            "only obfuscates, and the checksum lets anyone test guesses offline: encipher\n"
            "secrets for real first (gpg -c FILE, then hide FILE.gpg).\n"
            "\n"
            "A picture smaller than 31 x 3 pixels is padded with white to that size, so that\n"
            "extract finds it alone. With --no-check, a name longer than 42 bytes is\n"
            "shortened at a character boundary, keeping its extension.\n"
            "\n"
            "Standard output carries the hiding log. Exit status: 0 done, 1 refused (the file\n"
            "does not fit, a picture's name is taken, a picture cannot be written: no\n"
            "picture is left behind), 2 usage\n"
            "error or an input that cannot be read.\n"),
        default_max_width, default_max_height, default_threshold);
}

int run_hide(int argc, char** argv)
{
    HideOptions options;
    if (const auto stop = read_options(argc, argv, options))
        return *stop;
    if (options.quiet)
        set_log_sink(&discard_log, nullptr);
    else
        set_log_sink(&print_log_shown, nullptr);
    ProgressLine progress(!options.quiet);
    InputFile bytes;
    std::string error;
    const auto reading = [&](uint64_t read_so_far) {
        progress.set(filled(tr("reading standard input: %s"), {byte_count_text(read_so_far)}));
    };
    if (is_standard_input(options.file))
        reading(0);
    const bool read = is_standard_input(options.file) ? bytes.read_standard_input(error, reading)
                                                      : bytes.open(options.file, error);
    if (!read) {
        print_error(error);
        return exit_usage;
    }
    if (bytes.size() == 0) {
        print_error(filled(tr("%s: empty, there is nothing to hide"), {options.file}));
        return exit_failed;
    }
    // Held from the check of the pictures' names to their last rename, so
    // that two runs writing the same names never interleave their pictures.
    FolderLock lock;
    const std::string folder = folder_part(options.output_base);
    if (!lock.lock(folder)) {
        print_error(filled(tr("%s: cannot lock the folder: %s"),
                           {folder.empty() ? std::string(".") : folder, system_reason(errno)}));
        return exit_failed;
    }
    return options.cover ? hide_in_cover(options, bytes)
                         : hide_in_pictures(options, bytes, progress);
}
