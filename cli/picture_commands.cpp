#include "cli/picture_commands.h"

#include "cli/held_pictures.h"
#include "cli/ordered_work.h"
#include "cli/password_file.h"
#include "cli/picture_input.h"
#include "cli/tool_output.h"
#include "cli/translation.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

std::optional<int> read_jobs(const char* command, const ParsedArguments& args,
                             PictureOptions& options)
{
    options.threads = default_thread_count();
    const std::string* text = args.value("jobs");
    if (!text)
        return std::nullopt;
    const auto jobs = parse_u32(*text);
    if (!jobs || *jobs == 0)
        return usage_error(
            command, filled(tr("--jobs must be a whole number of at least 1, not '%s'"), {*text}));
    options.threads = *jobs;
    return std::nullopt;
}

// The most bytes of picture files the threads hold at once, each until its
// files are written. A file of incompressible pixels (the pictures of a large
// hidden file) costs twice its size while it is decoded, its file beside its
// pixels, then as much in the rects scanned out of it; and its rects take
// about as long to write, on the one thread that writes, as it takes to
// decode: more of them at once only wait in memory. 128 MiB lets two pictures
// of 4240 x 4240 be read at once, and leaves the threads to pictures whose
// files are small beside their pixels (screenshots, photos).
constexpr uint64_t most_picture_bytes_held = uint64_t{128} << 20;

// The size of each job's pictures on disk; 0 for standard input or what is
// not a regular file.
std::vector<uint64_t> picture_bytes(const std::vector<std::vector<PicturePath>>& jobs)
{
    namespace fs = std::filesystem;
    std::vector<uint64_t> bytes;
    for (const std::vector<PicturePath>& job : jobs) {
        uint64_t sum = 0;
        for (const PicturePath& path : job) {
            std::error_code ec;
            if (!is_standard_input(path.given) && fs::is_regular_file(fs::u8path(path.open), ec)) {
                const uintmax_t size = fs::file_size(fs::u8path(path.open), ec);
                sum += ec ? 0 : uint64_t(size);
            }
        }
        bytes.push_back(sum);
    }
    return bytes;
}

}  // namespace

// Both sets are taken by value, so adding the shared options leaves the caller's own sets
// unchanged.
ParsedArguments parse_picture_command(int argc, char** argv, std::set<std::string> value_options,
                                      std::set<std::string> flag_options)
{
    value_options.insert({"password-file", "jobs"});
    flag_options.insert({"join", "help"});
    return parse_arguments(argc, argv, value_options, flag_options);
}

std::optional<int> read_picture_options(const char* command, const ParsedArguments& args,
                                        PictureOptions& options)
{
    if (args.positional.empty())
        return usage_error(command, filled(tr("%s needs at least one picture"), {command}));
    options.pictures = args.positional;
    options.join = args.has("join");
    const auto from_stdin =
        std::count_if(options.pictures.begin(), options.pictures.end(), is_standard_input);
    const std::string* password_file = args.value("password-file");
    if (from_stdin > 1 || (from_stdin == 1 && password_file && is_standard_input(*password_file)))
        return usage_error(command,
                           tr("standard input gives one thing: one picture, or the password"));
    if (auto stop = read_jobs(command, args, options))
        return stop;
    return read_password_option(args, options.password);
}

void scan_pictures_in_order(const PictureOptions& options,
                            const std::function<void(ScannedPicture&)>& consume)
{
    // The pictures as they are now, whatever the extraction of one of them
    // writes before a later one is read.
    HeldPictures held;
    std::vector<std::vector<PicturePath>> jobs;
    std::vector<std::string> sources;
    std::vector<std::string> givens;
    if (options.join) {
        std::vector<PicturePath> all;
        std::string names, given;
        for (const std::string& path : options.pictures) {
            all.push_back({path, held.hold(path)});
            names += (names.empty() ? "" : "+") + picture_name(path);
            given += (given.empty() ? "" : "+") + path;
        }
        jobs.push_back(all);
        sources.push_back(names);
        givens.push_back(given);
    } else {
        for (const std::string& path : options.pictures) {
            jobs.push_back({{path, held.hold(path)}});
            sources.push_back(picture_name(path));
            givens.push_back(path);
        }
    }
    run_in_order<std::unique_ptr<ScannedPicture>>(
        jobs.size(), options.threads,
        [&](size_t i) {
            // One job when joined: its pictures are decoded on the threads.
            return scan_picture(jobs[i], sources[i], options.join,
                                options.join ? options.threads : 1);
        },
        [&](size_t i, std::unique_ptr<ScannedPicture> scanned) {
            scanned->given = givens[i];
            consume(*scanned);
        },
        WorkBudget{picture_bytes(jobs), most_picture_bytes_held});
}
