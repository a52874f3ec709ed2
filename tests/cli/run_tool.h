// Runs the built gravulon tool as a user would, in a given directory, and
// collects its standard output, standard error and exit status; writes the
// files it is given and lists what a run left in a folder.
#pragma once

#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes `text` as the whole file at `path` (UTF-8).
inline void write_text(const std::string& path, const std::string& text)
{
    std::ofstream(std::filesystem::u8path(path), std::ios::binary) << text;
}

// `size` letters from `seed`: no known header, no zero stub, so a rect's
// stored size is the length.
inline std::string letters(size_t size, uint32_t seed)
{
    std::string s(size, 'a');
    for (size_t i = 0; i < size; ++i) {
        seed = seed * 1103515245u + 12345u;
        s[i] = static_cast<char>('a' + (seed >> 16) % 26);
    }
    return s;
}

// The names in `dir`, sorted.
inline std::vector<std::string> names_in(const std::filesystem::path& dir)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The locale a test runs the tool in, whatever the machine's own, as the
// variables that choose it: English (the messages as the source has them),
// or French, where the result lines are the desktop program's texts
// (scripts/install-deps makes the locale).
constexpr const char* english = "LC_ALL=C";
constexpr const char* french = "LC_ALL=fr_FR.UTF-8";

// `args` is shell text (the tests only pass plain names); `input` feeds
// standard input.
inline ToolRun run_tool(const std::string& dir, const std::string& args,
                        const std::string& input = "", const char* locale = english)
{
    const std::string in = dir + "/.tool-in", out = dir + "/.tool-out", err = dir + "/.tool-err";
    std::ofstream(in, std::ios::binary) << input;
    const std::string command =
        "cd '" + dir + "' && env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG " + locale +
        " '" GRAVULON_TOOL "' " + args + " <'" + in + "' >'" + out + "' 2>'" + err + "'";
    const int raw = std::system(command.c_str());
    ToolRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = slurp(out);
    run.err = slurp(err);
    std::remove(in.c_str());
    std::remove(out.c_str());
    std::remove(err.c_str());
    return run;
}
