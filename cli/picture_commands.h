// What extract and list share: the options that choose and read pictures
// (--join, --jobs, --password-file, "-" for standard input), and the run that
// scans them on several threads and hands them over in command-line order.
#pragma once

#include "cli/command_line.h"
#include "cli/picture_scan.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct PictureOptions {
    std::vector<std::string> pictures;
    bool join = false;
    unsigned threads = 1;
    std::optional<std::string> password;
};

// parse_arguments with the options extract and list share (--password-file,
// --jobs, --join, --help) added to the command's own.
ParsedArguments parse_picture_command(int argc, char** argv, std::set<std::string> value_options,
                                      std::set<std::string> flag_options);

// Fills `options` from `args`. nullopt to go on, or the exit status when the
// run must stop (after the error line).
std::optional<int> read_picture_options(const char* command, const ParsedArguments& args,
                                        PictureOptions& options);

// Scans every picture (or the joined one) and calls `consume` with each, in
// command-line order, on the calling thread.
void scan_pictures_in_order(const PictureOptions& options,
                            const std::function<void(ScannedPicture&)>& consume);
