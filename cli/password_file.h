// Reads a password the way the tool accepts one: the first line of a file
// ("-" for standard input), without its line end. It never comes from the
// command line, where other users could see it.
#pragma once

#include <optional>
#include <string>

// The password, or nullopt with a one-line reason in `error`.
std::optional<std::string> read_password_file(const std::string& path, std::string& error);
