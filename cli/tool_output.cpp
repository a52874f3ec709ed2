#include "cli/tool_output.h"

#include "cli/progress_line.h"
#include "cli/system_reason.h"
#include "cli/translation.h"
#include "engine/shown_name.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#if defined(_WIN32)
const char* const tool_name = "gravulon-cli";
#else
const char* const tool_name = "gravulon";
#endif

namespace {

// One line on standard error, beside a progress line that may be up.
void write_line(const std::string& text)
{
    const std::string line = text + "\n";
    write_around_progress(stderr, line.data(), line.size());
}

}  // namespace

void print_error(const std::string& message)
{
    write_line(std::string(tool_name) + ": " + shown_name(message));
}

void print_line(const std::string& utf8_text) { write_line(shown_name(utf8_text)); }

void print_help_text(std::FILE* out, const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    // The texts say "gravulon COMMAND"; the Windows tool is gravulon-cli.
    const std::string own = "gravulon ";
    const std::string named = std::string(tool_name) + " ";
    for (size_t at = 0; own != named && (at = text.find(own, at)) != std::string::npos;
         at += named.size())
        text.replace(at, own.size(), named);
    // A synopsis that goes on over several lines ("   [--max-height H] ...")
    // moves right by as much, to stay under the command's options.
    const std::string continued = "\n" + std::string(16, ' ');
    const std::string wider(named.size() - own.size(), ' ');
    for (size_t at = 0; !wider.empty() && (at = text.find(continued, at)) != std::string::npos;
         at += continued.size()) {
        const size_t first = text.find_first_not_of(' ', at + 1);
        if (first != std::string::npos && text[first] == '[')
            text.insert(at + 1, wider);
    }
    std::fputs(text.c_str(), out);
}

int usage_error(const char* command, const std::string& message)
{
    print_error(message);
    write_line(filled(tr("Try '%s %s --help'."), {tool_name, command}));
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
    print_error(filled(tr("write error: %s"), {system_reason(error != 0 ? error : EIO)}));
    return exit_usage;
}
