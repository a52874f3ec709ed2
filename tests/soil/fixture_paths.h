// Where the committed fixtures are, and a fresh scratch file name, for tests
// that run natively and under Wine (where the Linux root is drive Z:).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace soil_fixtures {

inline std::string host_path(const std::string& linux_path)
{
#ifdef _WIN32
    if (!linux_path.empty() && linux_path[0] == '/')
        return "Z:" + linux_path;
#endif
    return linux_path;
}

inline std::string fixture_path(const std::string& name)
{
    const char* source = std::getenv("GRAVULON_SOURCE_DIR");
    return host_path(std::string(source != nullptr ? source : ".") + "/tests/soil/fixtures/" +
                     name);
}

// A file in the build tree, named after the test that uses it.
inline std::string scratch_path(const std::string& name)
{
    const char* binary = std::getenv("GRAVULON_BINARY_DIR");
    return host_path(std::string(binary != nullptr ? binary : ".") + "/tests/soil/" + name);
}

inline bool read_bytes(const std::string& path, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return false;
    uint8_t buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    std::fclose(f);
    return true;
}

}  // namespace soil_fixtures
