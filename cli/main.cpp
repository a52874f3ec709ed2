// gravulon: the Linux command-line tool over the extraction and hiding
// engines. Each command lives in its own cli/command_NAME.{h,cpp} pair and
// has one row in the table below; cli/CMakeLists.txt defines
// GRAVULON_COMMAND_NAME for every pair it finds.
#include "cli/command_extract.h"
#include "cli/command_hide.h"
#include "cli/command_list.h"
#include "cli/console_text.h"
#include "cli/memory_reuse.h"
#include "cli/tool_output.h"
#include "gravulon_version.h"
#ifdef GRAVULON_COMMAND_BATON
#include "cli/command_baton.h"
#endif

#include <cstdio>
#include <cstring>

namespace {

struct Command {
    const char* name;
    const char* summary;
    int (*run)(int argc, char** argv);  // argv[0] is the command's name
};

constexpr Command commands[] = {
    {"extract", "take the files out of pictures", &run_extract},
    {"list", "tell what pictures hold, without writing anything", &run_list},
    {"hide", "turn a file into pictures, or hide it in a cover picture", &run_hide},
#ifdef GRAVULON_COMMAND_BATON
    {"baton", "show the nickname and the records of a baton file", &run_baton},
#endif
};

void print_help(FILE* out)
{
    std::fprintf(out,
                 "Usage: gravulon COMMAND [OPTIONS] ...\n       gravulon --help | --version\n\n"
                 "Takes files out of pictures, and makes pictures of files.\n\nCommands:\n");
    for (const Command& c : commands)
        std::fprintf(out, "  %-8s %s\n", c.name, c.summary);
    std::fprintf(out, "\n'gravulon COMMAND --help' tells more about a command.\n");
}

}  // namespace

int main(int argc, char** argv)
{
    const Utf8Console console;
    keep_picture_memory_for_reuse();
    if (argc < 2) {
        print_help(stderr);
        return exit_usage;
    }
    const char* first = argv[1];
    if (std::strcmp(first, "--help") == 0 || std::strcmp(first, "-h") == 0) {
        print_help(stdout);
        return exit_ok;
    }
    if (std::strcmp(first, "--version") == 0) {
        std::printf("gravulon %s\n", GRAVULON_VERSION);
        return exit_ok;
    }
    for (const Command& c : commands) {
        if (std::strcmp(first, c.name) == 0)
            return c.run(argc - 1, argv + 1);
    }
    print_error(std::string("unknown command '") + first + "'; try 'gravulon --help'");
    return exit_usage;
}
