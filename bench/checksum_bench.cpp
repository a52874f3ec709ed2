// What the check block costs on a 64 MiB random file, as a user meets it:
// the Linux tool's hide (BMP and PNG pictures) with the block and with
// --no-check, and its extract of those pictures (--join), each run a process
// on files in /dev/shm; beside them the checksums alone over the bytes both
// sides take (every stored payload and the whole file), in this process.
// Goal: the check under 5 % of hide and of extract. The figures are printed
// after the runs.
#include "bench/process_runs.h"
#include "bench/ratio_reporter.h"
#include "engine/checksum.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr size_t file_size = 64u << 20;
constexpr size_t part_room = 3 * 1024 * 1023;  // a 1024 x 1024 picture's payload

const ScratchFolder& place()
{
    static const ScratchFolder p("gravulon-checksum-bench-" + std::to_string(::getpid()));
    return p;
}

const std::string& file_bytes()
{
    static const std::string bytes = random_bytes(file_size, 23);
    return bytes;
}

const std::string& input_file()
{
    static const std::string path = [] {
        const std::string p = place().at("random.bin");
        std::ofstream(p, std::ios::binary) << file_bytes();
        return p;
    }();
    return path;
}

struct Setting {
    const char* format;  // "png" or "bmp"
    bool checked;
};

std::string pictures_dir(const Setting& s)
{
    return place().at(std::string("pics-") + s.format + (s.checked ? "-checked" : "-unchecked"));
}

std::vector<std::string> hide_args(const Setting& s)
{
    std::vector<std::string> args = {GRAVULON_TOOL, "hide",   "-q", "--overwrite",
                                     "--format",    s.format, "-d", pictures_dir(s)};
    if (!s.checked)
        args.push_back("--no-check");
    args.push_back(input_file());
    return args;
}

void BM_ToolHide(benchmark::State& state, Setting s)
{
    for (auto _ : state)
        if (run_process(hide_args(s)).status != 0)
            state.SkipWithError("hide failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file_size));
}

void BM_ToolExtract(benchmark::State& state, Setting s)
{
    if (run_process(hide_args(s)).status != 0) {
        state.SkipWithError("hide failed");
        return;
    }
    std::vector<std::string> args = {GRAVULON_TOOL, "extract",        "-q", "--join", "--overwrite",
                                     "-d",          place().at("out")};
    for (const auto& e : fs::directory_iterator(pictures_dir(s)))
        args.push_back(e.path().string());
    std::sort(args.begin() + 7, args.end());
    for (auto _ : state)
        if (run_process(args).status != 0)
            state.SkipWithError("extract failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file_size));
}

// What either side checksums: every stored payload (the file's bytes, part
// by part) and the whole file.
void BM_ChecksumsAlone(benchmark::State& state)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(file_bytes().data());
    for (auto _ : state) {
        uint64_t parts = 0;
        for (size_t at = 0; at < file_size; at += part_room)
            parts ^= checksum_of(bytes + at, std::min(file_size - at, part_room));
        ChecksumStream whole;
        whole.add(bytes, file_size);
        benchmark::DoNotOptimize(parts ^ whole.value());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file_size) * 2);
}

void register_all()
{
    for (const char* format : {"bmp", "png"})
        for (const bool checked : {false, true}) {
            const std::string name = std::string(format) + (checked ? "/checked" : "/unchecked");
            benchmark::RegisterBenchmark(("BM_ToolHide/" + name).c_str(), BM_ToolHide,
                                         Setting{format, checked})
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->MinTime(2);
            benchmark::RegisterBenchmark(("BM_ToolExtract/" + name).c_str(), BM_ToolExtract,
                                         Setting{format, checked})
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->MinTime(2);
        }
    benchmark::RegisterBenchmark("BM_ChecksumsAlone", BM_ChecksumsAlone)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(2);
}

void print_share(const RatioReporter& r, const std::string& what, double sums)
{
    const double with = r.time(what + "/checked"), without = r.time(what + "/unchecked");
    if (without <= 0)
        return;
    std::printf("%s: checked / --no-check %.3f; the checksums alone %.1f %% of it (goal < 5 %%)\n",
                what.c_str(), with / without, 100.0 * sums / without);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    register_all();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double sums = reporter.time("BM_ChecksumsAlone");
    for (const char* what :
         {"BM_ToolHide/bmp", "BM_ToolHide/png", "BM_ToolExtract/bmp", "BM_ToolExtract/png"})
        print_share(reporter, what, sums);
    benchmark::Shutdown();
    return 0;
}
