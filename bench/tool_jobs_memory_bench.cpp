// The memory `gravulon extract -q -j N` takes for 64 pictures of 2048 x 2048
// (12 MiB of pixels each), each holding a 2 MB file to write: the pictures
// are decoded on N threads while one thread writes the files in order, so
// decoded pictures must not pile up behind the writing. Reported: the
// tool's peak resident memory for -j 1, 4, 15 and 64. Goal: it grows with
// N, about one decoded picture per thread, and not with the number of
// pictures.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "bench/capture_picture.h"
#include "bench/process_runs.h"
#include "encoder/rect_layout.h"

#include <stb/stb_image_write.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int picture_count = 64;
constexpr int side = 2048;
constexpr size_t file_bytes = 2000000;

// Picture k: the capture with the rect of "fileK.bin" (random bytes) at its
// top left.
void write_picture(int k, const std::vector<uint8_t>& capture, const fs::path& path)
{
    std::vector<uint8_t> picture = capture;
    std::mt19937 engine{static_cast<uint32_t>(k)};
    std::vector<uint8_t> file(file_bytes);
    for (uint8_t& b : file)
        b = uint8_t(engine() >> 24);
    const std::string name = "file" + std::to_string(k) + ".bin";
    const auto rect = build_rect(name.c_str(), file.data(), uint32_t(file.size()), side, side, 0);
    if (!rect)
        std::abort();
    write_back_header(*rect);
    const size_t row_bytes = size_t{rect->header.rect_width} * 3;
    for (uint32_t r = 0; r < rect->header.rect_height; ++r)
        std::copy_n(rect->bytes.data() + r * row_bytes, row_bytes,
                    picture.data() + size_t(r) * side * 3);
    stbi_write_png_compression_level = 1;
    if (!stbi_write_png(path.string().c_str(), side, side, 3, picture.data(), side * 3))
        std::abort();
}

struct Pictures : ScratchFolder {
    std::vector<std::string> paths;
    Pictures() : ScratchFolder("gravulon-jobs-memory-bench")
    {
        const std::vector<uint8_t> capture = capture_picture(side, side);
        for (int k = 0; k < picture_count; ++k) {
            const fs::path path = dir / ("picture" + std::to_string(k) + ".png");
            write_picture(k, capture, path);
            paths.push_back(path.string());
        }
    }
};

Pictures& pictures()
{
    static Pictures p;
    return p;
}

// Runs the tool and gives its peak resident memory in MiB (-1 when it
// failed).
double peak_mib_of_run(const std::vector<std::string>& args)
{
    const ProcessRun r = run_process(args);
    return r.status == 0 ? double(r.max_rss_kib) / 1024.0 : -1;
}

void BM_ExtractSixtyFourPictures(benchmark::State& state)
{
    const fs::path out = pictures().dir / "out";
    std::vector<std::string> args = {
        GRAVULON_TOOL, "extract", "-q", "-j", std::to_string(state.range(0)), "-d", out.string()};
    args.insert(args.end(), pictures().paths.begin(), pictures().paths.end());
    double peak = 0;
    for (auto _ : state) {
        fs::remove_all(out);
        peak = peak_mib_of_run(args);
        if (peak < 0)
            state.SkipWithError("the tool did not extract every picture");
    }
    state.counters["peak_MiB"] = peak;
    state.counters["pictures"] = picture_count;
}

BENCHMARK(BM_ExtractSixtyFourPictures)
    ->Arg(1)
    ->Arg(4)
    ->Arg(15)
    ->Arg(64)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
