#include "cli/command_line.h"

#include "cli/translation.h"

#include <cctype>

namespace {

struct ShortOption {
    char letter;
    const char* name;
};

// The same letter means the same thing in every command.
constexpr ShortOption short_options[] = {
    {'d', "output-dir"}, {'p', "password-file"}, {'j', "jobs"}, {'q', "quiet"}, {'h', "help"},
};

// Gives null for an unknown letter. A known letter may still be one the command does not take,
// which read_short checks.
const char* long_name_of(char letter)
{
    for (const ShortOption& s : short_options)
        if (s.letter == letter)
            return s.name;
    return nullptr;
}

class Reader {
public:
    Reader(int argc, char** argv, const std::set<std::string>& value_options,
           const std::set<std::string>& flag_options)
        : argc_(argc), argv_(argv), values_(value_options), flags_(flag_options)
    {
    }

    ParsedArguments read()
    {
        bool options_done = false;
        for (i_ = 1; i_ < argc_ && parsed_.error.empty(); ++i_) {
            const std::string arg = argv_[i_];
            // The size test makes a lone "-" positional, and an empty argument too. After "--"
            // even "-q" is positional.
            if (options_done || arg.size() < 2 || arg[0] != '-')
                parsed_.positional.push_back(arg);
            else if (arg == "--")
                options_done = true;
            else if (arg[1] == '-')
                read_long(arg);
            else
                read_short(arg);
        }
        return parsed_;
    }

private:
    // --name, --name VALUE or --name=VALUE.
    void read_long(const std::string& arg)
    {
        std::string name = arg.substr(2);
        std::optional<std::string> inline_value;
        if (const auto eq = name.find('='); eq != std::string::npos) {
            inline_value = name.substr(eq + 1);
            name.resize(eq);
        }
        if (flags_.count(name) && !inline_value)
            parsed_.flags.insert(name);
        else if (values_.count(name))
            take_value(name, "--" + name, inline_value);
        else
            parsed_.error = filled(tr("unknown option %s"), {arg});
    }

    // -q, -qh (flags together), -d DIR, -dDIR, -j4.
    void read_short(const std::string& arg)
    {
        for (size_t k = 1; k < arg.size(); ++k) {
            const char* name = long_name_of(arg[k]);
            const std::string shown = std::string("-") + arg[k];
            if (name && values_.count(name)) {
                const std::optional<std::string> rest =
                    k + 1 < arg.size() ? std::optional<std::string>(arg.substr(k + 1))
                                       : std::nullopt;
                take_value(name, shown, rest);
                return;
            }
            if (!name || !flags_.count(name)) {
                parsed_.error = filled(tr("unknown option %s"), {shown});
                return;
            }
            parsed_.flags.insert(name);
        }
    }

    void take_value(const std::string& name, const std::string& shown,
                    const std::optional<std::string>& inline_value)
    {
        if (parsed_.values.count(name)) {
            parsed_.error = filled(tr("%s is given twice"), {"--" + name});
        } else if (inline_value) {
            parsed_.values[name] = *inline_value;
        } else if (i_ + 1 < argc_) {
            parsed_.values[name] = argv_[++i_];
        } else {
            parsed_.error = filled(tr("%s needs a value"), {shown});
        }
    }

    int argc_;
    char** argv_;
    const std::set<std::string>& values_;
    const std::set<std::string>& flags_;
    int i_ = 1;
    ParsedArguments parsed_;
};

}  // namespace

ParsedArguments parse_arguments(int argc, char** argv, const std::set<std::string>& value_options,
                                const std::set<std::string>& flag_options)
{
    return Reader(argc, argv, value_options, flag_options).read();
}

std::optional<uint32_t> parse_u32(const std::string& text)
{
    // Ten digits are enough for 4294967295 and keep the sum well within 64 bits. 4294967296 passes
    // here and is refused by the range test below.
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
