#include "cli/command_extract.h"

#include "cli/command_line.h"
#include "cli/password_file.h"
#include "cli/picture_files.h"
#include "cli/status_text.h"
#include "cli/tool_output.h"
#include "cli/work_directory.h"
#include "engine/extract_rects.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

struct ExtractOptions {
    std::optional<std::string> password;
    std::string output_dir = ".";
    bool join = false;
    std::vector<std::string> pictures;
};

int usage_error(const std::string& message)
{
    print_error(message);
    std::fprintf(stderr, "Try 'gravulon extract --help'.\n");
    return exit_usage;
}

// Fills `options`; gives an exit status when the run must stop here.
std::optional<int> read_options(int argc, char** argv, ExtractOptions& options)
{
    const ParsedArguments args =
        parse_arguments(argc, argv, {"password-file", "output-dir"}, {"join", "help"});
    if (!args.error.empty())
        return usage_error(args.error);
    if (args.has("help")) {
        print_extract_help(stdout);
        return exit_ok;
    }
    if (args.positional.empty())
        return usage_error("extract needs at least one picture");
    options.pictures = args.positional;
    options.join = args.has("join");
    if (const std::string* dir = args.value("output-dir"))
        options.output_dir = *dir;
    if (const std::string* file = args.value("password-file")) {
        std::string error;
        options.password = read_password_file(*file, error);
        if (!options.password) {
            print_error(error);
            return exit_usage;
        }
    }
    std::string error;
    if (!make_directory(options.output_dir, error)) {
        print_error(error);
        return exit_usage;
    }
    return std::nullopt;
}

// Runs the engine inside the output directory and shows the program's
// status text; exit_failed when nothing came out.
int extract_one(const RgbImage& picture, const std::string& source, const ExtractOptions& options)
{
    int count = 0;
    {
        WorkDirectory inside(options.output_dir);
        if (!inside.ok()) {
            print_error(options.output_dir + ": cannot enter the output directory");
            return exit_usage;
        }
        count = extract_rects(picture.rgb.get(), picture.width, picture.height,
                              options.password ? options.password->c_str() : nullptr);
        std::fflush(stdout);
    }
    print_status(extraction_status(count, options.password.has_value(), source));
    return count > 0 ? exit_ok : exit_failed;
}

bool load_or_report(const std::string& path, RgbImage& picture)
{
    std::string reason;
    if (load_rgb_picture(path, Colours::required, picture, reason))
        return true;
    print_error(path + ": " + reason);
    return false;
}

int extract_each(const ExtractOptions& options)
{
    int status = exit_ok;
    for (const std::string& path : options.pictures) {
        RgbImage picture;
        const int result = load_or_report(path, picture)
                               ? extract_one(picture, file_name_part(path), options)
                               : exit_usage;
        status = std::max(status, result);
    }
    return status;
}

int extract_joined(const ExtractOptions& options)
{
    std::vector<RgbImage> pictures;
    std::string names;
    for (const std::string& path : options.pictures) {
        RgbImage picture;
        if (!load_or_report(path, picture))
            return exit_usage;
        pictures.push_back(std::move(picture));
        names += (names.empty() ? "" : "+") + file_name_part(path);
    }
    const RgbImage joined = join_pictures(pictures);
    pictures.clear();
    return extract_one(joined, names, options);
}

}  // namespace

void print_extract_help(FILE* out)
{
    std::fprintf(out,
        "Usage: gravulon extract [--password-file FILE] [--output-dir DIR] [--join] PICTURE...\n"
        "\n"
        "Takes every file out of each picture (BMP, PNG, TGA, DDS, JPEG, ...) and writes\n"
        "it into the current directory, or DIR (created when missing), under the name\n"
        "stored in the picture. An IPS patch is applied to the file of its name there.\n"
        "\n"
        "  --password-file FILE  the password for enciphered files: the first line of\n"
        "                        FILE, without its line end; '-' reads standard input\n"
        "  --output-dir DIR      where the files go (default: the current directory)\n"
        "  --join                lay all pictures side by side into one picture first, as\n"
        "                        a screen capture showing them would be: a file split\n"
        "                        over several pictures comes back whole, and a picture\n"
        "                        smaller than 31 x 3 pixels is found\n"
        "  --help                this text\n"
        "\n"
        "Standard output carries the extraction log; standard error the result of each\n"
        "picture, as the desktop program shows it.\n"
        "Exit status: 0 every picture gave a file, 1 one gave none, 2 usage error or a\n"
        "picture that cannot be read.\n");
}

int run_extract(int argc, char** argv)
{
    ExtractOptions options;
    if (const auto stop = read_options(argc, argv, options))
        return *stop;
    return options.join ? extract_joined(options) : extract_each(options);
}
