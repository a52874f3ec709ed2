// What the benchmarks that time commands share: a command run as a process
// of its own and waited for (its wall time, peak memory and exit code), a
// scratch folder in memory, and random bytes to feed the commands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct ProcessRun {
    double seconds = 0;    // wall time from the spawn to the end of the wait
    long max_rss_kib = 0;  // peak resident memory (ru_maxrss), KiB
    int status = -1;       // exit code; -1 when it did not start or was killed
};

// Runs `args` (args[0] a path or a name on PATH) and waits for it, its
// standard output into the file `out` (created or emptied), its standard
// error to /dev/null.
ProcessRun run_process(const std::vector<std::string>& args, const std::string& out = "/dev/null");

// `name` in memory-backed /dev/shm where there is one, else in the
// temporary folder: the measure is of the work, not of a shared disk's moods.
std::filesystem::path scratch_path(const std::string& name);

// The folder scratch_path(name), made anew and empty when constructed and
// removed with all it holds when destroyed.
struct ScratchFolder {
    std::filesystem::path dir;
    explicit ScratchFolder(const std::string& name);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string at(const std::string& name) const { return (dir / name).string(); }
};

// `size` bytes from std::mt19937_64 seeded with `seed`, each 64-bit value's
// bytes lowest first: the same bytes on every run.
std::string random_bytes(size_t size, uint64_t seed);
