#include "cli/standard_streams.h"

#include <csignal>

std::FILE* binary_standard_input() { return stdin; }
std::FILE* binary_standard_output() { return stdout; }
void ignore_broken_pipe() { std::signal(SIGPIPE, SIG_IGN); }
