// The tool on hostile pictures, run as a user runs it: the files that crashed,
// hung or exhausted Debian's libSOIL (fuzz/reproducers/image_soil), and the
// named inputs of tests/cli/hostile_pictures (headers that lie about their
// size, cut and empty files, text named .png). Each must end with exit
// status 1 or 2 and one line on standard error, and write nothing.
#include "tests/cli/run_tool.h"
#include "tests/support/temp_directory.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path source_dir = GRAVULON_SOURCE_DIR;
constexpr long memory_goal_kib = 256 * 1024;

std::vector<fs::path> hostile_pictures()
{
    std::vector<fs::path> files;
    for (const fs::path& folder :
         {source_dir / "fuzz/reproducers/image_soil", source_dir / "tests/cli/hostile_pictures"})
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() != ".md")
                files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

class HostilePicture : public ::testing::TestWithParam<fs::path> {};

TEST_P(HostilePicture, IsRefusedWithOneLineAndLeavesNothing)
{
    TempDirectory dir;
    const std::string name = GetParam().filename().string();
    fs::copy_file(GetParam(), dir.path() / name);
    std::ofstream(dir.path() / "data.bin") << "a file to hide";
    std::vector<std::string> files = {"data.bin", name};
    std::sort(files.begin(), files.end());
    const std::string bytes = slurp(GetParam().string());
    for (const char* command :
         {"extract ", "extract --join ", "list ", "hide data.bin --cover ", "extract -"}) {
        // The last one reads the picture from standard input.
        const bool from_input = std::string(command) == "extract -";
        const std::string args = from_input ? command : std::string(command) + "'" + name + "'";
        const ToolRun r = run_tool(dir.path().string(), args, from_input ? bytes : "");
        EXPECT_TRUE(r.status == 1 || r.status == 2) << args << ": status " << r.status;
        // One line says what happened; hints on what to do may follow it.
        const size_t first_line_end = r.err.find('\n');
        EXPECT_NE(first_line_end, std::string::npos) << args;
        std::istringstream after(r.err.substr(first_line_end + 1));
        for (std::string line; std::getline(after, line);)
            EXPECT_EQ(line.rfind("gravulon: hint: ", 0), 0u) << args << ": " << r.err;
        if (command[0] != 'h') {
            EXPECT_EQ(r.out, "") << args;  // hiding logs its layout before it meets the cover
        }
        EXPECT_EQ(names_in(dir.path()), files) << args;
    }
    // The largest resident size any run of the tool so far reached.
    rusage usage{};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, memory_goal_kib);
}

INSTANTIATE_TEST_SUITE_P(Files, HostilePicture, ::testing::ValuesIn(hostile_pictures()),
                         [](const ::testing::TestParamInfo<fs::path>& info) {
                             std::string name = info.param.stem().string();
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) {
                                     return !std::isalnum(static_cast<unsigned char>(c));
                                 },
                                 '_');
                             return name;
                         });

}  // namespace
