// `gravulon extract -q` on 16 pages of 3840 x 2160 (PNG captures of a web
// page, each showing 6 rects of its own files), with -j 1, 2, 4 and 8: the
// pictures are decoded and scanned on that many threads. Goals: -j 8 at
// least 6.5 times as fast as -j 1, and within 90 % of eight separate
// processes extracting two pages each, all at once (what the threads would
// reach if they shared nothing). The ratios are printed after the runs.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "bench/capture_picture.h"
#include "bench/process_runs.h"
#include "bench/ratio_reporter.h"
#include "encoder/rect_layout.h"
#include "engine/log.h"

#include <stb/stb_image_write.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int page_count = 16;
constexpr int page_width = 3840;
constexpr int page_height = 2160;
constexpr int rects_per_page = 6;

// Lays rect `rect`'s pixels onto the page with its top left at (x, y).
void place(std::vector<uint8_t>& page, const FoundRect& rect, int x, int y)
{
    const size_t row_bytes = size_t{rect.header.rect_width} * 3;
    for (uint32_t r = 0; r < rect.header.rect_height; ++r)
        std::copy_n(rect.bytes.data() + r * row_bytes, row_bytes,
                    page.data() + (size_t(y + int(r)) * page_width + size_t(x)) * 3);
}

// Page k: the capture, with rects of 20 to 60 KiB random files named
// "pageK-I.bin" in a row across its middle.
void write_page(int k, const fs::path& path)
{
    std::vector<uint8_t> page = capture_picture(page_width, page_height);
    std::mt19937 engine{static_cast<uint32_t>(k)};
    for (int i = 0; i < rects_per_page; ++i) {
        std::vector<uint8_t> file(20000 + engine() % 40000);
        for (uint8_t& b : file)
            b = uint8_t(engine() >> 24);
        const std::string name = "page" + std::to_string(k) + "-" + std::to_string(i) + ".bin";
        const auto rect = build_rect(name.c_str(), file.data(), uint32_t(file.size()), 400, 400, 0);
        if (!rect)
            std::abort();
        write_back_header(*rect);
        place(page, *rect, 200 + i * 560, 700 + 37 * i);
    }
    stbi_write_png_compression_level = 6;
    if (!stbi_write_png(path.string().c_str(), page_width, page_height, 3, page.data(),
                        page_width * 3))
        std::abort();
}

struct Pages : ScratchFolder {
    std::string arguments;  // the pages, for the command line
    Pages() : ScratchFolder("gravulon-jobs-bench")
    {
        set_log_sink(&discard_log, nullptr);
        for (int k = 0; k < page_count; ++k) {
            const fs::path path = dir / ("page" + std::to_string(k) + ".png");
            write_page(k, path);
            arguments += " '" + path.string() + "'";
        }
    }
};

Pages& pages()
{
    static Pages p;
    return p;
}

void BM_ExtractSixteenPages(benchmark::State& state)
{
    const fs::path out = pages().dir / "out";
    const std::string command = std::string("'" GRAVULON_TOOL "' extract -q -j ") +
                                std::to_string(state.range(0)) + " -d '" + out.string() + "'" +
                                pages().arguments + " 2>/dev/null";
    for (auto _ : state) {
        fs::remove_all(out);
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system(command.c_str());
        const auto end = std::chrono::steady_clock::now();
        if (status != 0)
            state.SkipWithError("the tool did not extract every page");
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["files"] =
        double(std::distance(fs::directory_iterator(out), fs::directory_iterator()));
}

// Eight processes at once, pages 2k and 2k + 1 each, into folders of their own.
void BM_EightProcessesOfTwoPages(benchmark::State& state)
{
    const fs::path out = pages().dir / "apart";
    std::string command = "(";
    for (int k = 0; k < 8; ++k) {
        const fs::path first = pages().dir / ("page" + std::to_string(2 * k) + ".png");
        const fs::path second = pages().dir / ("page" + std::to_string(2 * k + 1) + ".png");
        command += std::string(" '" GRAVULON_TOOL "' extract -q -j 1 -d '") +
                   (out / std::to_string(k)).string() + "' '" + first.string() + "' '" +
                   second.string() + "' 2>/dev/null &";
    }
    command += " wait)";
    size_t files = 0;
    for (auto _ : state) {
        fs::remove_all(out);
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system(command.c_str());
        const auto end = std::chrono::steady_clock::now();
        files = 0;
        for (int k = 0; k < 8; ++k) {
            std::error_code ec;
            for (fs::directory_iterator it(out / std::to_string(k), ec), done; !ec && it != done;
                 ++it)
                ++files;
        }
        if (status != 0 || files != size_t{page_count} * rects_per_page)
            state.SkipWithError("the processes did not extract every page");
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["files"] = double(files);
}

BENCHMARK(BM_EightProcessesOfTwoPages)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);

BENCHMARK(BM_ExtractSixteenPages)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2);

}  // namespace

int main(int argc, char** argv)
{
    // "--write-pages DIR": only writes the pages there, to time or profile
    // the tool by hand.
    if (argc == 3 && std::string(argv[1]) == "--write-pages") {
        set_log_sink(&discard_log, nullptr);
        for (int k = 0; k < page_count; ++k)
            write_page(k, fs::path(argv[2]) / ("page" + std::to_string(k) + ".png"));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    pages();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const int jobs : {2, 4, 8}) {
        const std::string many = "BM_ExtractSixteenPages/" + std::to_string(jobs) + "/";
        if (const double r = reporter.ratio("BM_ExtractSixteenPages/1/", many); r > 0)
            std::printf("-j %d: %.2f x as fast as -j 1%s\n", jobs, r,
                        jobs == 8 ? " (goal: at least 6.5)" : "");
    }
    if (const double r = reporter.ratio("BM_EightProcessesOfTwoPages", "BM_ExtractSixteenPages/8/");
        r > 0)
        std::printf(
            "-j 8 against eight processes of two pages: %.0f %% of their speed "
            "(goal: at least 90 %%)\n",
            100 * r);
    benchmark::Shutdown();
    return 0;
}
