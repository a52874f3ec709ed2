// `gravulon hide` of a large file (1 GiB unless the first argument gives
// MiB) into 20 pictures, then `gravulon extract` of it from those pictures
// in the order a shell's glob gives them (part 10 before part 2), with
// -j 1, -j 2 and the default of one thread per core. For each run: the peak resident set (the kernel's own
// count, ru_maxrss) and, sampled every 5 ms from /proc, its anonymous and
// file-backed parts (a mapped input file counts in the second). Goal: at
// most 2 pictures' pixels + 64 MiB. The folder is in TMPDIR (not /dev/shm:
// the pictures would count as memory there).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr uint32_t picture_side = 4240;  // 20 pictures for 1 GiB
constexpr uint64_t mib = uint64_t{1} << 20;

struct Peak {
    uint64_t max_rss = 0;  // bytes, ru_maxrss
    uint64_t anon = 0;     // bytes, RssAnon sampled
    uint64_t file = 0;     // bytes, RssFile sampled
    int status = -1;
    double seconds = 0;
};

uint64_t status_field(const std::string& status, const char* field)
{
    const size_t at = status.find(field);
    return at == std::string::npos
               ? 0
               : std::strtoull(status.c_str() + at + std::strlen(field), nullptr, 10) * 1024;
}

// Runs `argv` in `dir`, sampling its memory until it ends.
Peak run(const fs::path& dir, const std::vector<std::string>& args)
{
    Peak peak;
    const auto start = std::chrono::steady_clock::now();
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (chdir(dir.c_str()) != 0)
            _exit(127);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    const std::string status_path = "/proc/" + std::to_string(child) + "/status";
    int status = 0;
    rusage usage{};
    for (;;) {
        std::ifstream in(status_path);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        peak.anon = std::max(peak.anon, status_field(text, "RssAnon:"));
        peak.file = std::max(peak.file, status_field(text, "RssFile:"));
        const pid_t done = wait4(child, &status, WNOHANG, &usage);
        if (done == child)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    peak.max_rss = static_cast<uint64_t>(usage.ru_maxrss) * 1024;
    peak.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    peak.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return peak;
}

// `size` bytes that no compression shrinks (xorshift64).
void write_input(const fs::path& path, uint64_t size)
{
    std::FILE* out = std::fopen(path.c_str(), "wb");
    std::vector<uint64_t> block(mib / 8);
    uint64_t x = 0x9E3779B97F4A7C15ull;
    for (uint64_t written = 0; written < size; written += mib) {
        for (uint64_t& w : block) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            w = x;
        }
        std::fwrite(block.data(), 1, std::min<uint64_t>(mib, size - written), out);
    }
    std::fclose(out);
}

void print(const char* what, const Peak& p, uint64_t goal)
{
    std::printf(
        "%-34s exit %d, %6.1f s, peak %6.0f MiB (anonymous %6.0f, file %6.0f); goal %4.0f MiB: "
        "%s\n",
        what, p.status, p.seconds, double(p.max_rss) / mib, double(p.anon) / mib,
        double(p.file) / mib, double(goal) / mib, p.max_rss <= goal ? "met" : "NOT met");
}

}  // namespace

int main(int argc, char** argv)
{
    const uint64_t size = (argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1024) * mib;
    const fs::path dir =
        fs::temp_directory_path() / ("gravulon-split-memory-" + std::to_string(getpid()));
    fs::create_directories(dir);
    write_input(dir / "big.bin", size);
    const uint64_t goal = 2 * uint64_t{picture_side} * picture_side * 3 + 64 * mib;
    const std::string side = std::to_string(picture_side);

    const Peak hide = run(dir, {GRAVULON_TOOL, "hide", "-q", "--max-width", side, "--max-height",
                                side, "-d", "pics", "big.bin"});
    std::vector<std::string> pictures;
    for (const auto& entry : fs::directory_iterator(dir / "pics"))
        pictures.push_back("pics/" + entry.path().filename().string());
    std::sort(pictures.begin(), pictures.end());  // as a glob gives them
    std::printf("%.0f MiB in %zu pictures of %ux%u\n", double(size) / mib, pictures.size(),
                picture_side, picture_side);
    print("hide", hide, goal);
    // "": no -j, one thread per core.
    for (const std::string jobs : {"1", "2", ""}) {
        const std::string out = "out" + (jobs.empty() ? "-default" : jobs);
        std::vector<std::string> args = {GRAVULON_TOOL, "extract", "-q", "-d", out};
        if (!jobs.empty())
            args.insert(args.begin() + 3, {"-j", jobs});
        args.insert(args.end(), pictures.begin(), pictures.end());
        const Peak extract = run(dir, args);
        std::error_code ec;
        const bool same = fs::file_size(dir / out / "big.bin", ec) == size &&
                          std::system(("cmp -s '" + (dir / "big.bin").string() + "' '" +
                                       (dir / out / "big.bin").string() + "'")
                                          .c_str()) == 0;
        const std::string what =
            jobs.empty()
                ? "extract, " + std::to_string(std::thread::hardware_concurrency()) + " threads"
                : "extract -j " + jobs;
        print((what + (same ? ", file whole" : ", FILE DIFFERS")).c_str(), extract, goal);
    }
    fs::remove_all(dir);
    return 0;
}
