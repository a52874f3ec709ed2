/*
 * Creates a uniquely named directory under the system's temporary one and deletes the whole tree
 * on destruction.
 */
#include "tests/support/temp_directory.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace fs = std::filesystem;

TempDirectory::TempDirectory()
{
    static std::atomic<unsigned> serial{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    // A name already taken (another test process's) is never reused.
    for (;;) {
        // The serial is shared by all objects of the process, so two made at the same clock tick
        // still differ; a taken name moves on to the next number.
        path_ = fs::temp_directory_path() /
                ("gravulon-test-" + std::to_string(stamp) + "-" + std::to_string(serial++));
        if (fs::create_directory(path_))
            break;
    }
}

TempDirectory::~TempDirectory()
{
    // With an error code remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::vector<std::string> TempDirectory::entries() const
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
