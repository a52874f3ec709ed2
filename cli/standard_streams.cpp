/*
 * POSIX streams make no difference between text and binary, so both are returned unchanged.
 */
#include "cli/standard_streams.h"

#include <unistd.h>

#include <csignal>

std::FILE* binary_standard_input() { return stdin; }
std::FILE* binary_standard_output() { return stdout; }
void ignore_broken_pipe() { std::signal(SIGPIPE, SIG_IGN); }

bool standard_error_is_terminal() { return isatty(STDERR_FILENO) != 0; }
