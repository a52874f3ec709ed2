// extract_rects on full-screen 3840 x 2160 pictures, against a memchr pass
// over the same buffer for a byte it does not hold, in one run. After the
// run, the time of each extraction is printed as a multiple of the memchr
// pass over the same picture.
#include "bench/ratio_reporter.h"
#include "engine/extract_rects.h"
#include "engine/log.h"
#include "engine/magic_search.h"
#include "engine/rect_scanner.h"
#include "tests/engine/rect_fixture.h"
#include "tests/support/temp_directory.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace {

constexpr uint32_t screen_width = 3840;
constexpr uint32_t screen_height = 2160;
constexpr uint8_t absent_byte = 0x01;  // no picture below holds it

TestPicture white_picture() { return TestPicture(screen_width, screen_height, 0xFF); }

TestPicture noise_picture()
{
    TestPicture p(screen_width, screen_height);
    p.fill_noise(1);
    for (uint8_t& b : p.bytes())
        if (b == absent_byte)
            b = 0x02;
    return p;
}

// Noise with 20 rects of 48 x 6 pixels, each holding a 700-byte file.
TestPicture noise_with_rects()
{
    TestPicture p = noise_picture();
    std::mt19937 random(2);
    for (int i = 0; i < 20; ++i) {
        RectSpec spec;
        spec.name = "file" + std::to_string(i) + ".bin";
        spec.width = 48;
        spec.height = 6;
        spec.payload.assign(700, 0x5A);
        // One rect per cell of a 5 x 4 grid, at a random place inside it.
        const uint32_t cell_w = screen_width / 5, cell_h = screen_height / 4;
        const uint32_t x = (i % 5) * cell_w + random() % (cell_w - spec.width);
        const uint32_t y = (i / 5) * cell_h + random() % (cell_h - spec.height);
        p.place(spec, x, y);
    }
    return p;
}

const TestPicture& picture(int which)
{
    static const TestPicture pictures[] = {white_picture(), noise_picture(), noise_with_rects()};
    return pictures[which];
}

const char* const picture_names[] = {"white", "noise", "noise_20_rects"};

void BM_memchr(benchmark::State& state)
{
    const TestPicture& p = picture(static_cast<int>(state.range(0)));
    const size_t size = p.size();
    for (auto _ : state) {
        const void* hit = std::memchr(p.data(), absent_byte, size);
        benchmark::DoNotOptimize(hit);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
    state.SetLabel(picture_names[state.range(0)]);
}

void BM_extract_rects(benchmark::State& state)
{
    const TestPicture& p = picture(static_cast<int>(state.range(0)));
    const int expected = state.range(0) == 2 ? 20 : 0;
    TempDirectory directory;  // the extracted files go there
    const std::string folder = directory.path().string();
    set_log_sink(&discard_log, nullptr);
    for (auto _ : state) {
        const int count = extract_rects(p.data(), p.width(), p.height(), nullptr,
                                        folder_at(folder.c_str(), true));
        if (count != expected)
            state.SkipWithError("wrong number of files extracted");
        benchmark::DoNotOptimize(count);
    }
    set_log_sink(nullptr, nullptr);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * p.size()));
    state.SetLabel(picture_names[state.range(0)]);
}

// The first pass alone: finding and copying the rects, without writing files.
void BM_scan_rects(benchmark::State& state)
{
    const TestPicture& p = picture(static_cast<int>(state.range(0)));
    const uint32_t expected = state.range(0) == 2 ? 20 : 0;
    set_log_sink(&discard_log, nullptr);
    for (auto _ : state) {
        FoundRectList list;
        if (scan_rects(p.data(), p.width(), p.height(), list) != expected)
            state.SkipWithError("wrong number of rects found");
        benchmark::DoNotOptimize(list.size());
    }
    set_log_sink(nullptr, nullptr);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * p.size()));
    state.SetLabel(picture_names[state.range(0)]);
}

// The magic search alone over the whole picture, each way the processor has.
void BM_find_rect_magic(benchmark::State& state)
{
    const TestPicture& p = picture(static_cast<int>(state.range(0)));
    const auto way = static_cast<MagicSearch>(state.range(1));
    if (!magic_search_available(way)) {
        state.SkipWithError("not available on this processor");
        return;
    }
    const uint32_t total = static_cast<uint32_t>(p.size());
    for (auto _ : state) {
        const uint32_t hit = find_rect_magic_using(way, p.data(), 0, total, total);
        benchmark::DoNotOptimize(hit);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * p.size()));
    static const char* const ways[] = {"portable", "sse2", "avx2"};
    state.SetLabel(std::string(picture_names[state.range(0)]) + " " + ways[state.range(1)]);
}

BENCHMARK(BM_memchr)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_extract_rects)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_scan_rects)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_find_rect_magic)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);

// Each measured scan against memchr on the same picture.
void print_ratios(const RatioReporter& reporter)
{
    for (const char* measured : {"BM_extract_rects", "BM_scan_rects"}) {
        std::printf("\n%s time / memchr time on the same picture:\n", measured + 3);
        for (int which = 0; which < 3; ++which) {
            const std::string arg = "/" + std::to_string(which);
            if (const double r = reporter.ratio(measured + arg, "BM_memchr" + arg); r > 0)
                std::printf("  %-16s %.2f\n", picture_names[which], r);
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    for (int which = 0; which < 3; ++which)
        picture(which);  // built before any timing
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    print_ratios(reporter);
    benchmark::Shutdown();
    return 0;
}
