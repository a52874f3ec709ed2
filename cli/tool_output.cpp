#include "cli/tool_output.h"

#include "cli/status_text.h"

#include <cstdio>

void print_status(const std::string& cp1252_text)
{
    std::fprintf(stderr, "%s\n", cp1252_to_utf8(cp1252_text).c_str());
}

void print_error(const std::string& message)
{
    std::fprintf(stderr, "gravulon: %s\n", message.c_str());
}
