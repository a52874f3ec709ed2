/*
 * Formats the tool's messages for standard error, passing each text as a %s argument so that a
 * percent sign in a name is printed and not read as a format.
 */
#include "cli/tool_output.h"

#include "cli/status_text.h"
#include "engine/shown_name.h"

#include <cstdio>

void print_status(const std::string& cp1252_text)
{
    std::fprintf(stderr, "%s\n", cp1252_to_utf8(cp1252_text).c_str());
}

void print_error(const std::string& message)
{
    std::fprintf(stderr, "gravulon: %s\n", shown_name(message).c_str());
}

void print_line(const std::string& utf8_text)
{
    std::fprintf(stderr, "%s\n", shown_name(utf8_text).c_str());
}

int usage_error(const char* command, const std::string& message)
{
    print_error(message);
    std::fprintf(stderr, "Try 'gravulon %s --help'.\n", command);
    return exit_usage;
}
