#include "cli/password_file.h"

#include "cli/system_reason.h"
#include "cli/terminal_echo.h"
#include "cli/tool_output.h"
#include "cli/translation.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The longest password taken: a first line longer than this is refused
// before more of the file is read (a file of one endless line, /dev/zero,
// would otherwise be read until memory runs out).
constexpr size_t max_password_bytes = 4096;

// The first line without its line end ("\n" or "\r\n"); nullopt when it is
// longer than max_password_bytes. At most max_password_bytes + 2 bytes are
// read.
std::optional<std::string> first_line(FILE* f)
{
    std::string line;
    int c;
    while (line.size() <= max_password_bytes && (c = std::fgetc(f)) != EOF && c != '\n')
        line += static_cast<char>(c);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.size() > max_password_bytes)
        return std::nullopt;
    return line;
}

}  // namespace

std::optional<std::string> read_password_file(const std::string& path, std::string& error)
{
    const bool from_stdin = path == "-";
    FILE* f = from_stdin ? stdin : std::fopen(path.c_str(), "rb");
    if (!f) {
        error = filled(tr("%s: cannot read the password file: %s"), {path, system_reason(errno)});
        return std::nullopt;
    }
    std::optional<std::string> line;
    if (from_stdin) {
        EchoOff quiet;
        line = first_line(f);
    } else {
        line = first_line(f);
    }
    const bool failed = std::ferror(f) != 0;
    if (!from_stdin)
        std::fclose(f);
    if (failed) {
        error = filled(tr("%s: cannot read the password file"), {path});
        return std::nullopt;
    }
    if (!line) {
        error = filled(tr("%s: the password file's first line is longer than %s bytes"),
                       {path, std::to_string(max_password_bytes)});
        return std::nullopt;
    }
    const std::string password = *line;
    if (password.empty()) {
        error = filled(tr("%s: the password file holds no password on its first line"), {path});
        return std::nullopt;
    }
    if (password.find('\0') != std::string::npos) {
        error = filled(tr("%s: the password holds a zero byte"), {path});
        return std::nullopt;
    }
    return password;
}

// nullopt covers both an absent option and a password that was read; `password` itself tells
// which.
std::optional<int> read_password_option(const ParsedArguments& args,
                                        std::optional<std::string>& password)
{
    const std::string* file = args.value("password-file");
    if (!file)
        return std::nullopt;
    std::string error;
    password = read_password_file(*file, error);
    if (!password) {
        print_error(error);
        return exit_usage;
    }
    return std::nullopt;
}
