// Extraction of a 3840 x 2160 capture showing one picture made for screens
// (hide --for-screens, a 40,000-byte file): the page captured at 150 %,
// smoothed as Chromium's software raster smooths it, against the same page
// captured at 100 %. After the run the scaled capture's time is printed as a
// multiple of the other's (the goal: at most 1.5).
#include "bench/ratio_reporter.h"
#include "encoder/hide_driver.h"
#include "encoder/screen_copy.h"
#include "engine/extract_rects.h"
#include "engine/log.h"
#include "tests/support/temp_directory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr uint32_t screen_width = 3840;
constexpr uint32_t screen_height = 2160;

struct Picture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgb;
};

// The picture hide --for-screens writes for 40,000 random bytes.
Picture for_screens_picture()
{
    std::vector<uint8_t> file(40000);
    std::mt19937 random(3);
    for (uint8_t& b : file)
        b = static_cast<uint8_t>(random());
    const auto rect = build_cover_rect("data.bin", file.data(), uint32_t(file.size()), 1024,
                                       nullptr, HideCheck::stored);
    Picture p;
    p.width = rect->header.rect_width;
    p.height = rect->header.rect_height;
    p.rgb = with_screen_copy(rect->bytes.data(), p.width, p.height);
    return p;
}

// A white page of width x height pixels showing `what` at (x, y), drawn at
// `scale` by a bilinear filter with weights in sixteenths, truncated.
Picture page(const Picture& what, double scale, uint32_t x, uint32_t y)
{
    Picture out{screen_width, screen_height,
                std::vector<uint8_t>(size_t{screen_width} * screen_height * 3, 0xFF)};
    auto at = [&](long u, long v, int ch) -> double {
        u -= x;
        v -= y;
        if (u < 0 || v < 0 || u >= long(what.width) || v >= long(what.height))
            return 255;
        return what.rgb[(size_t(v) * what.width + size_t(u)) * 3 + ch];
    };
    for (uint32_t dy = 0; dy < out.height; ++dy)
        for (uint32_t dx = 0; dx < out.width; ++dx) {
            const double u = (dx + 0.5) / scale - 0.5, v = (dy + 0.5) / scale - 0.5;
            const long u0 = long(std::floor(u)), v0 = long(std::floor(v));
            const double fx = std::floor((u - u0) * 16) / 16, fy = std::floor((v - v0) * 16) / 16;
            for (int ch = 0; ch < 3; ++ch) {
                const double top = at(u0, v0, ch) * (1 - fx) + at(u0 + 1, v0, ch) * fx;
                const double bottom = at(u0, v0 + 1, ch) * (1 - fx) + at(u0 + 1, v0 + 1, ch) * fx;
                out.rgb[(size_t{dy} * out.width + dx) * 3 + ch] =
                    uint8_t(std::floor(top * (1 - fy) + bottom * fy + 1e-9));
            }
        }
    return out;
}

const Picture& capture(int which)
{
    static const Picture picture = for_screens_picture();
    static const Picture captures[] = {page(picture, 1.0, 1000, 600), page(picture, 1.5, 667, 400)};
    return captures[which];
}

const char* const capture_names[] = {"at_100", "at_150"};

void BM_extract_capture(benchmark::State& state)
{
    const Picture& p = capture(static_cast<int>(state.range(0)));
    TempDirectory directory;  // the extracted file goes there
    const std::string folder = directory.path().string();
    set_log_sink(&discard_log, nullptr);
    for (auto _ : state) {
        const ExtractionReport report = extract_rects_report(
            p.rgb.data(), p.width, p.height, nullptr, folder_at(folder.c_str(), true));
        if (report.count() != 1)
            state.SkipWithError("the file did not come back");
        benchmark::DoNotOptimize(report);
    }
    set_log_sink(nullptr, nullptr);
    state.SetLabel(capture_names[state.range(0)]);
}

BENCHMARK(BM_extract_capture)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    capture(0);  // built before any timing
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (const double r = reporter.ratio("BM_extract_capture/1", "BM_extract_capture/0"); r > 0)
        std::printf("\ncapture at 150 %% / capture at 100 %%: %.2f (goal: at most 1.5)\n", r);
    benchmark::Shutdown();
    return 0;
}
