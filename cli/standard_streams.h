// Standard input and output as byte streams: a picture or a file read from
// a pipe, a file written to one. On Windows the C runtime opens both in text
// mode, which would turn CR LF into LF on input and LF into CR LF on output;
// these switch the stream to binary first. Elsewhere they only return it.
#pragma once

#include <cstdio>

std::FILE* binary_standard_input();
std::FILE* binary_standard_output();

// A reader of standard output that goes away (`gravulon extract --stdout x |
// head`) makes the next write fail with EPIPE instead of ending the process,
// so that the tool still cleans up after itself. Windows has no such signal.
void ignore_broken_pipe();

// Whether standard error is a terminal (a console on Windows).
bool standard_error_is_terminal();
