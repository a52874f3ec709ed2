#include "cli/password_file.h"

#include "cli/terminal_echo.h"
#include "cli/tool_output.h"
#include "cli/translation.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

std::string first_line(FILE* f)
{
    std::string line;
    int c;
    while ((c = std::fgetc(f)) != EOF && c != '\n')
        line += static_cast<char>(c);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

}  // namespace

std::optional<std::string> read_password_file(const std::string& path, std::string& error)
{
    const bool from_stdin = path == "-";
    FILE* f = from_stdin ? stdin : std::fopen(path.c_str(), "rb");
    if (!f) {
        error = filled(tr("%s: cannot read the password file: %s"), {path, std::strerror(errno)});
        return std::nullopt;
    }
    std::string password;
    if (from_stdin) {
        EchoOff quiet;
        password = first_line(f);
    } else {
        password = first_line(f);
    }
    const bool failed = std::ferror(f) != 0;
    if (!from_stdin)
        std::fclose(f);
    if (failed) {
        error = filled(tr("%s: cannot read the password file"), {path});
        return std::nullopt;
    }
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
