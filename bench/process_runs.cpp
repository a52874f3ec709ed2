#include "bench/process_runs.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <fcntl.h>
#include <random>

extern char** environ;

namespace fs = std::filesystem;

ProcessRun run_process(const std::vector<std::string>& args, const std::string& out)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    ProcessRun r;
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid) {
            r.seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            r.max_rss_kib = usage.ru_maxrss;
            r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return r;
}

fs::path scratch_path(const std::string& name)
{
    std::error_code ec;
    const fs::path shm = "/dev/shm";
    return (fs::is_directory(shm, ec) ? shm : fs::temp_directory_path()) / name;
}

ScratchFolder::ScratchFolder(const std::string& name) : dir(scratch_path(name))
{
    fs::remove_all(dir);
    fs::create_directories(dir);
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ec;
    fs::remove_all(dir, ec);
}

std::string random_bytes(size_t size, uint64_t seed)
{
    std::mt19937_64 engine(seed);
    std::string s(size, '\0');
    for (size_t i = 0; i < size; i += 8) {
        const uint64_t v = engine();
        for (size_t b = 0; b < 8 && i + b < size; ++b)
            s[i + b] = static_cast<char>(v >> (8 * b));
    }
    return s;
}
