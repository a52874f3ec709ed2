// The PNG decoder of the Linux tool and the page against stb_image 2.27, in
// the same run, on Chromium screenshots of text, code and photo pages at
// 3840 x 2160 (device scale 1 and 2), as Chromium wrote them and re-encoded
// at deflate levels 1, 6 and 12:
// - decoding alone, in this process, each decoder on each picture (the
//   figure is the fast decoder's time over stb_image's, geometric mean);
// - `gravulon extract` of the screenshot holding 20 rects against a process
//   that only decodes it with stb_image (goal <= 0.5), medians of 21 runs,
//   and the extraction's peak memory (goal <= 35 MiB);
// - the scan over the decoded screenshot against memchr over its bytes.
// The figures are printed after the runs.
#include "bench/process_runs.h"
#include "bench/ratio_reporter.h"
#include "bench/screenshot_pages.h"
#include "engine/log.h"
#include "engine/rect_scanner.h"
#include "platform/png_decoder/truecolour_png.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace {

namespace fs = std::filesystem;

const fs::path& bench_folder()
{
    static const fs::path dir = scratch_path("gravulon-png-bench-" + std::to_string(::getpid()));
    return dir;
}

constexpr uint64_t pixel_cap = uint64_t{1} << 28;

void BM_Stb(benchmark::State& state, const ScreenshotFile* shot)
{
    for (auto _ : state) {
        int w = 0, h = 0, n = 0;
        unsigned char* rgb =
            stbi_load_from_memory(shot->bytes.data(), int(shot->bytes.size()), &w, &h, &n, 3);
        if (rgb == nullptr)
            state.SkipWithError("stb_image refused it");
        stbi_image_free(rgb);
    }
}

void BM_Fast(benchmark::State& state, const ScreenshotFile* shot)
{
    for (auto _ : state) {
        const png_decoder::TruecolourPng png = png_decoder::decode_truecolour_png(
            shot->bytes.data(), shot->bytes.size(), 3, pixel_cap);
        if (png.outcome != png_decoder::PngOutcome::decoded)
            state.SkipWithError("the fast decoder did not decode it");
    }
}

long peak_kib[2];  // the largest peak memory of each process benchmark: stb, extract

void BM_StbDecodeOnlyProcess(benchmark::State& state, const std::string* picture)
{
    for (auto _ : state) {
        const ProcessRun r = run_process({GRAVULON_DECODE_ONLY, *picture});
        if (r.status != 0)
            state.SkipWithError("the decode-only process failed");
        peak_kib[0] = std::max(peak_kib[0], r.max_rss_kib);
    }
}

void BM_ExtractTheScreenshot(benchmark::State& state, const std::string* picture)
{
    const fs::path out = bench_folder() / "out";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        state.ResumeTiming();
        const ProcessRun r =
            run_process({GRAVULON_TOOL, "extract", "-q", "-d", out.string(), *picture});
        if (r.status != 0)
            state.SkipWithError("the extraction failed");
        peak_kib[1] = std::max(peak_kib[1], r.max_rss_kib);
    }
    state.counters["files"] =
        double(std::distance(fs::directory_iterator(out), fs::directory_iterator()));
}

// The scan over the decoded pixels, and memchr over as many bytes for a
// byte they do not hold: the least a pass over them costs.
struct DecodedShot {
    png_decoder::TruecolourPng png;
    size_t bytes() const { return size_t{png.width} * png.height * 3; }
};

void BM_ScanRects(benchmark::State& state, const DecodedShot* shot)
{
    set_log_sink([](const char*, size_t, void*) {}, nullptr);
    for (auto _ : state) {
        FoundRectList found;
        benchmark::DoNotOptimize(
            scan_rects(shot->png.pixels.get(), shot->png.width, shot->png.height, found));
    }
}

void BM_MemchrOverThePixels(benchmark::State& state, const DecodedShot* shot)
{
    // Screenshots hold every byte value: the pass is over as many zeros.
    const std::vector<uint8_t> zeros(shot->bytes(), 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(std::memchr(zeros.data(), 1, zeros.size()));
}

void register_process_benchmarks(const Screenshots& shots)
{
    benchmark::RegisterBenchmark("BM_StbDecodeOnlyProcess", BM_StbDecodeOnlyProcess,
                                 &shots.with_rects)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1)
        ->Repetitions(21)
        ->ReportAggregatesOnly();
    benchmark::RegisterBenchmark("BM_ExtractTheScreenshot", BM_ExtractTheScreenshot,
                                 &shots.with_rects)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1)
        ->Repetitions(21)
        ->ReportAggregatesOnly();
}

void register_decoding_benchmarks(const Screenshots& shots, const DecodedShot& decoded)
{
    for (const ScreenshotFile& shot : shots.files) {
        benchmark::RegisterBenchmark(("BM_Stb/" + shot.name).c_str(), BM_Stb, &shot)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5)
            ->MinWarmUpTime(0.2);
        benchmark::RegisterBenchmark(("BM_Fast/" + shot.name).c_str(), BM_Fast, &shot)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5)
            ->MinWarmUpTime(0.2);
    }
    benchmark::RegisterBenchmark("BM_ScanRects", BM_ScanRects, &decoded)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_MemchrOverThePixels", BM_MemchrOverThePixels, &decoded)
        ->Unit(benchmark::kMillisecond);
}

void print_figures(const Screenshots& shots, const RatioReporter& reporter)
{
    double log_sum = 0, least = 1e9, most = 0;
    int count = 0;
    std::printf("\nfast decoder / stb_image, decoding alone:\n");
    for (const ScreenshotFile& shot : shots.files) {
        const double stb = reporter.time("BM_Stb/" + shot.name);
        const double fast = reporter.time("BM_Fast/" + shot.name);
        if (stb <= 0 || fast <= 0)
            continue;
        const double ratio = fast / stb;
        std::printf("  %-22s %8zu bytes  stb %6.1f ms  fast %6.1f ms  %.2f\n", shot.name.c_str(),
                    shot.bytes.size(), stb, fast, ratio);
        log_sum += std::log(ratio);
        least = std::min(least, ratio);
        most = std::max(most, ratio);
        ++count;
    }
    if (count > 0)
        std::printf("geometric mean %.2f (%.2f to %.2f) over %d pictures\n",
                    std::exp(log_sum / count), least, most, count);
    if (const double r = reporter.ratio("BM_ExtractTheScreenshot", "BM_StbDecodeOnlyProcess");
        r > 0)
        std::printf(
            "extract of the screenshot holding %d rects / decoding it alone with "
            "stb_image: %.2f (goal <= 0.5)\n",
            shots.rects, r);
    std::printf("peak memory: extract %.1f MiB (goal <= 35), stb_image decode-only %.1f MiB\n",
                double(peak_kib[1]) / 1024, double(peak_kib[0]) / 1024);
    if (const double r = reporter.ratio("BM_ScanRects", "BM_MemchrOverThePixels"); r > 0)
        std::printf("scan of the decoded screenshot / memchr over its bytes: %.2f\n", r);
}

std::vector<uint8_t> read_file(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::vector<uint8_t> bytes;
    if (f == nullptr)
        return bytes;
    uint8_t block[1 << 16];
    for (size_t got; (got = std::fread(block, 1, sizeof block, f)) > 0;)
        bytes.insert(bytes.end(), block, block + got);
    std::fclose(f);
    return bytes;
}

}  // namespace

int main(int argc, char** argv)
{
    // "--write-screenshot FILE": only makes the screenshot holding 20 rects,
    // there, for the page's benchmark.
    if (argc == 3 && std::string(argv[1]) == "--write-screenshot") {
        const Screenshots shots = make_screenshots(bench_folder().string());
        std::error_code ec;
        const bool made =
            !shots.with_rects.empty() &&
            fs::copy_file(shots.with_rects, argv[2], fs::copy_options::overwrite_existing, ec);
        fs::remove_all(bench_folder());
        return made ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    Screenshots shots = make_screenshots(bench_folder().string());
    if (shots.files.empty()) {
        std::fprintf(stderr, "png_decode_bench: chromium could not take the screenshots\n");
        fs::remove_all(bench_folder());
        return 1;
    }
    RatioReporter reporter;
    // The processes first, while this one holds no picture.
    register_process_benchmarks(shots);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::ClearRegisteredBenchmarks();
    load_screenshots(shots);
    const std::vector<uint8_t> rects_bytes = read_file(shots.with_rects);
    DecodedShot decoded;
    decoded.png =
        png_decoder::decode_truecolour_png(rects_bytes.data(), rects_bytes.size(), 3, pixel_cap);
    register_decoding_benchmarks(shots, decoded);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    print_figures(shots, reporter);
    benchmark::Shutdown();
    fs::remove_all(bench_folder());
    return 0;
}
