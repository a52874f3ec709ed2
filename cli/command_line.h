// A small reader of one command's arguments: options with a value
// (--name VALUE or --name=VALUE), flag options, and positional arguments ("-"
// alone is one: standard input). The short forms -d (--output-dir), -p
// (--password-file), -j (--jobs), -q (--quiet) and -h (--help) mean the same
// in every command that takes the long one: -d DIR or -dDIR, flags together
// as in -qh. Anything it does not know is a usage error, reported in one line.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct ParsedArguments {
    std::map<std::string, std::string> values;  // option name (without --) -> value
    std::set<std::string> flags;                // flag options that were given
    std::vector<std::string> positional;
    std::string error;  // empty when the arguments were read

    bool has(const std::string& name) const { return values.count(name) || flags.count(name); }
    const std::string* value(const std::string& name) const
    {
        auto it = values.find(name);
        return it == values.end() ? nullptr : &it->second;
    }
};

// `argv[0]` is the command's name; options stop at "--".
ParsedArguments parse_arguments(int argc, char** argv, const std::set<std::string>& value_options,
                                const std::set<std::string>& flag_options);

// A decimal number without sign or blanks that fits 32 bits, else nullopt.
std::optional<uint32_t> parse_u32(const std::string& text);
