// gravulon: the Linux command-line tool over the extraction and hiding
// engines. Each command lives in its own cli/command_NAME.{h,cpp} pair and
// has one row in the table below; cli/CMakeLists.txt defines
// GRAVULON_COMMAND_NAME for every pair it finds.
#include "cli/command_extract.h"
#include "cli/command_hide.h"
#include "cli/command_list.h"
#include "cli/command_test.h"
#include "cli/console_text.h"
#include "cli/memory_reuse.h"
#include "cli/tool_output.h"
#include "cli/translation.h"
#include "gravulon_version.h"
#ifdef GRAVULON_COMMAND_BATON
#include "cli/command_baton.h"
#endif

#include <cstdio>
#include <cstring>
#include <new>

namespace {

struct Command {
    const char* name;
    const char* summary;
    int (*run)(int argc, char** argv);  // argv[0] is the command's name
};

constexpr Command commands[] = {
    {"extract", tr_later("take the files out of pictures"), &run_extract},
    {"list", tr_later("tell what pictures hold, without writing anything"), &run_list},
    {"test", tr_later("check the files of pictures without writing them"), &run_test},
    {"hide", tr_later("turn a file into pictures, or hide it in a cover picture"), &run_hide},
#ifdef GRAVULON_COMMAND_BATON
    {"baton", tr_later("show the nickname and the records of a baton file"), &run_baton},
#endif
};

void print_help(FILE* out)
{
    std::fprintf(out, "%s",
                 filled(tr("Usage: %s COMMAND [OPTIONS] ...\n       %s --help | --version\n\n"
                           "Takes files out of pictures, and makes pictures of files.\n\n"
                           "Commands:\n"),
                        {tool_name, tool_name})
                     .c_str());
    for (const Command& c : commands)
        std::fprintf(out, "  %-8s %s\n", c.name, tr(c.summary));
    std::fprintf(
        out, "\n%s\n",
        filled(tr("'%s COMMAND --help' tells more about a command."), {tool_name}).c_str());
}

// Memory that cannot be had, anywhere in a command, ends it with a line
// instead of an abort.
int run_command(const Command& c, int argc, char** argv)
{
    try {
        return c.run(argc, argv);
    } catch (const std::bad_alloc&) {
        print_error(filled(tr("%s: out of memory"), {c.name}));
        return exit_usage;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const Utf8Console console;
    use_user_language();
    keep_picture_memory_for_reuse();
    if (argc < 2) {
        print_help(stderr);
        return exit_usage;
    }
    const char* first = argv[1];
    if (std::strcmp(first, "--help") == 0 || std::strcmp(first, "-h") == 0) {
        print_help(stdout);
        return finish_standard_output(exit_ok);
    }
    if (std::strcmp(first, "--version") == 0) {
        std::printf("%s %s\n", tool_name, GRAVULON_VERSION);
        return finish_standard_output(exit_ok);
    }
    for (const Command& c : commands) {
        if (std::strcmp(first, c.name) == 0)
            return finish_standard_output(run_command(c, argc - 1, argv + 1));
    }
    print_error(filled(tr("unknown command '%s'; try '%s --help'"), {first, tool_name}));
    return exit_usage;
}
