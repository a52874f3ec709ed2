/*
 * Starts host shell commands and takes the appearance of a result file as the sign that they are
 * done, since the process itself is not waited on.
 */
#include "tests/e2e/host_command.h"

#include "tests/e2e/scenario_files.h"

#include <windows.h>

#include <cstdlib>

std::string unix_scratch(const std::string& name)
{
    const char* dir = std::getenv("GRAVULON_E2E_DIR");
    return std::string(dir ? dir : "/tmp") + "/" + name;
}

std::string quoted(const std::string& path) { return "'" + path + "'"; }

bool run_host(const std::string& command, const std::string& result, unsigned timeout_ms)
{
    const std::string windows_result = wine_path(result);
    // A result left by an earlier run would end the wait before the new command had written
    // anything.
    DeleteFileA(windows_result.c_str());
    // The command stands inside double quotes, so paths within it take the single quotes that
    // quoted() adds.
    std::string line = "\"Z:\\bin\\sh\" -c \"" + command + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA("Z:\\bin\\sh", &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    for (unsigned waited = 0; waited < timeout_ms; waited += 20) {
        if (file_exists(windows_result))
            return true;
        Sleep(20);
    }
    return false;
}
