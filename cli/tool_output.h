// How the tool speaks: standard output carries only the engine's log;
// standard error carries status texts (converted to UTF-8) and errors, one
// line each. Exit statuses shared by the commands.
#pragma once

#include <cstdio>
#include <string>

// The name the tool gives itself in its messages: "gravulon", or on Windows
// "gravulon-cli", the name of its exe.
extern const char* const tool_name;

constexpr int exit_ok = 0;
constexpr int exit_failed = 1;  // the work could not be done (nothing found, refused)
constexpr int exit_usage = 2;   // bad arguments, or an input that cannot be read

// Writes tool_name + ": " + message as one line on standard error. Control bytes
// (of names from the command line or a picture) are written out as \xNN.
void print_error(const std::string& message);
// Writes one UTF-8 line on standard error, control bytes written out.
void print_line(const std::string& utf8_text);
// A command's last step: flushes and closes standard output. When what
// was written to it could not all be written (a full disk, a closed
// descriptor), says "write error: ..." and gives exit_usage instead of
// `status`.
int finish_standard_output(int status);
// Writes a command's --help text to `out`, the tool named as it names
// itself ("gravulon-cli extract ..." on Windows). `format` and what follows
// are printf's.
void print_help_text(std::FILE* out, const char* format, ...);

// Writes the error line, then "Try 'gravulon COMMAND --help'." in the user's
// language; gives exit_usage.
int usage_error(const char* command, const std::string& message);
