#include "cli/tool_output.h"

#include "cli/translation.h"
#include "engine/shown_name.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#if defined(_WIN32)
const char* const tool_name = "gravulon-cli";
#else
const char* const tool_name = "gravulon";
#endif

void print_error(const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", tool_name, shown_name(message).c_str());
}

void print_line(const std::string& utf8_text)
{
    std::fprintf(stderr, "%s\n", shown_name(utf8_text).c_str());
}

int usage_error(const char* command, const std::string& message)
{
    print_error(message);
    std::fprintf(stderr, "%s\n", filled(tr("Try '%s %s --help'."), {tool_name, command}).c_str());
    return exit_usage;
}

int finish_standard_output(int status)
{
    // Bytes still buffered are written now; a write that failed before (a
    // full disk, a closed descriptor) has left its mark on the stream. A
    // close that fails with nothing to write, as when the tool was started
    // with standard output closed and wrote nothing, is no loss.
    errno = 0;
    bool failed = std::ferror(stdout) != 0 || std::fflush(stdout) != 0;
    int error = errno;
    errno = 0;
    if (std::fclose(stdout) != 0 && !failed && errno != EBADF) {
        failed = true;
        error = errno;
    }
    if (!failed)
        return status;
    print_error(filled(tr("write error: %s"), {std::strerror(error != 0 ? error : EIO)}));
    return exit_usage;
}
