// Reads a password the way the tool accepts one: the first line of a file
// ("-" for standard input), without its line end. It never comes from the
// command line, where other users could see it.
#pragma once

#include "cli/command_line.h"

#include <optional>
#include <string>

// The password, or nullopt with a one-line reason in `error`.
std::optional<std::string> read_password_file(const std::string& path, std::string& error);

// The --password-file option of any command: fills `password` when it is
// given and readable. nullopt to go on; the exit status, after one error line,
// when it cannot be read.
std::optional<int> read_password_option(const ParsedArguments& args,
                                        std::optional<std::string>& password);
