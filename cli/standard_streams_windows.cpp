/*
 * Sets the descriptors under stdin and stdout to binary when asked for them.
 */
#include "cli/standard_streams.h"

#include <fcntl.h>
#include <io.h>

std::FILE* binary_standard_input()
{
    _setmode(_fileno(stdin), _O_BINARY);
    return stdin;
}

std::FILE* binary_standard_output()
{
    // Output already buffered must leave under the old mode.
    std::fflush(stdout);
    _setmode(_fileno(stdout), _O_BINARY);
    return stdout;
}

void ignore_broken_pipe() {}

bool standard_error_is_terminal() { return _isatty(_fileno(stderr)) != 0; }
