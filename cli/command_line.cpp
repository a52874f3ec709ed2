#include "cli/command_line.h"

#include <cctype>

ParsedArguments parse_arguments(int argc, char** argv, const std::set<std::string>& value_options,
                                const std::set<std::string>& flag_options)
{
    ParsedArguments parsed;
    bool options_done = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (options_done || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            parsed.positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options_done = true;
            continue;
        }
        std::string name = arg.substr(2);
        std::optional<std::string> inline_value;
        if (const auto eq = name.find('='); eq != std::string::npos) {
            inline_value = name.substr(eq + 1);
            name.resize(eq);
        }
        if (flag_options.count(name) && !inline_value) {
            parsed.flags.insert(name);
        } else if (value_options.count(name)) {
            if (parsed.values.count(name)) {
                parsed.error = "--" + name + " is given twice";
                return parsed;
            }
            if (inline_value) {
                parsed.values[name] = *inline_value;
            } else if (i + 1 < argc) {
                parsed.values[name] = argv[++i];
            } else {
                parsed.error = "--" + name + " needs a value";
                return parsed;
            }
        } else {
            parsed.error = "unknown option " + arg;
            return parsed;
        }
    }
    return parsed;
}

std::optional<uint32_t> parse_u32(const std::string& text)
{
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    uint64_t value = 0;
    for (const char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    if (value > UINT32_MAX)
        return std::nullopt;
    return static_cast<uint32_t>(value);
}
