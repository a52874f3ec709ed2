// The Linux tool as a user runs it, timed against references in the same
// run, each a process of its own on files in /dev/shm (the work, not a
// disk's moods):
// - hide of a 64 MiB random file as BMP against cp of the file (goal <= 2),
//   as PNG against gzip -1 of the file (goal <= 1.5);
// - the PNG pictures of a text file against its BMP pictures, in bytes
//   (goal <= 60 %);
// - extract of a 3840 x 2160 PNG page holding 20 rects against a process
//   that only decodes that PNG with stb_image (goal <= 1.2);
// - the slowest and the largest run of the tool on the hostile pictures
//   (goals < 1 s and < 256 MiB).
// The figures are printed after the runs.
#include "bench/paste_capture.h"
#include "bench/process_runs.h"
#include "bench/ratio_reporter.h"
#include "cli/picture_files.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr size_t random_size = 64u << 20;
constexpr size_t text_size = 8u << 20;

const ScratchFolder& place()
{
    static const ScratchFolder p("gravulon-tool-bench-" + std::to_string(::getpid()));
    return p;
}

void write_whole(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// English-like text: words of a small vocabulary in lines of 60 to 80
// characters, as a log or a book compresses.
std::string text_bytes()
{
    static const char* const words[] = {
        "the",        "picture", "file",   "of",       "a",       "rect", "holds",  "every",
        "byte",       "and",     "header", "is",       "written", "into", "folder", "when",
        "extraction", "ends",    "with",   "password", "parts",   "are",  "joined", "in",
        "order",      "each",    "line",   "tells",    "what",    "it",   "did"};
    std::mt19937 engine(17);
    std::string s;
    size_t line = 0;
    while (s.size() < text_size) {
        const std::string word = words[engine() % (sizeof words / sizeof *words)];
        s += word;
        line += word.size() + 1;
        if (line > 60 + engine() % 20) {
            s += ".\n";
            line = 0;
        } else {
            s += ' ';
        }
    }
    return s;
}

struct Files {
    std::string random, text, page;
};

const Files& files()
{
    static const Files f = [] {
        Files made{place().at("random.bin"), place().at("text.txt"), place().at("page.png")};
        write_whole(made.random, random_bytes(random_size, 14));
        write_whole(made.text, text_bytes());
        const TestPicture page = paste_capture();
        if (write_picture_file(made.page.c_str(), PictureFormat::png, page.width, page.height,
                               page.rgb.data()) != 0)
            std::abort();
        return made;
    }();
    return f;
}

void clear_outputs()
{
    for (const char* name : {"copy.bin", "random.gz", "pics", "out"}) {
        std::error_code ec;
        fs::remove_all(place().at(name), ec);
    }
}

// One benchmark per command: each iteration a process, outputs removed
// between iterations (not timed).
void time_command(benchmark::State& state, const std::vector<std::string>& args,
                  const std::string& out = "/dev/null")
{
    for (auto _ : state) {
        state.PauseTiming();
        clear_outputs();
        state.ResumeTiming();
        const ProcessRun r = run_process(args, out);
        if (r.status != 0)
            state.SkipWithError("the command failed");
    }
}

void BM_CpOfTheRandomFile(benchmark::State& state)
{
    time_command(state, {"cp", files().random, place().at("copy.bin")});
}

void BM_Gzip1OfTheRandomFile(benchmark::State& state)
{
    time_command(state, {"gzip", "-1", "-c", files().random}, place().at("random.gz"));
}

void BM_HideTheRandomFileAsBmp(benchmark::State& state)
{
    time_command(state, {GRAVULON_TOOL, "hide", "--overwrite", "-q", "--format", "bmp", "-d",
                         place().at("pics"), files().random});
}

void BM_HideTheRandomFileAsPng(benchmark::State& state)
{
    time_command(state, {GRAVULON_TOOL, "hide", "--overwrite", "-q", "-d", place().at("pics"),
                         files().random});
}

void BM_DecodeThePageOnly(benchmark::State& state)
{
    time_command(state, {GRAVULON_DECODE_ONLY, files().page});
}

void BM_ExtractThePage(benchmark::State& state)
{
    time_command(state, {GRAVULON_TOOL, "extract", "-q", "-d", place().at("out"), files().page});
}

BENCHMARK(BM_CpOfTheRandomFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Gzip1OfTheRandomFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_HideTheRandomFileAsBmp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_HideTheRandomFileAsPng)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_DecodeThePageOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_ExtractThePage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

uint64_t folder_bytes(const std::string& dir)
{
    uint64_t total = 0;
    for (const auto& e : fs::directory_iterator(dir))
        total += e.file_size();
    return total;
}

// Bytes of the pictures hide makes of the text file in each format.
double png_share_of_bmp()
{
    clear_outputs();
    run_process(
        {GRAVULON_TOOL, "hide", "--overwrite", "-q", "-d", place().at("pics"), files().text});
    const uint64_t png = folder_bytes(place().at("pics"));
    clear_outputs();
    run_process({GRAVULON_TOOL, "hide", "--overwrite", "-q", "--format", "bmp", "-d",
                 place().at("pics"), files().text});
    const uint64_t bmp = folder_bytes(place().at("pics"));
    clear_outputs();
    std::printf("text file of %zu bytes: PNG pictures %llu bytes, BMP pictures %llu bytes\n",
                text_size, static_cast<unsigned long long>(png),
                static_cast<unsigned long long>(bmp));
    return bmp > 0 ? double(png) / double(bmp) : 0;
}

// The slowest and the largest run of the tool over the hostile pictures.
void hostile_pictures()
{
    ProcessRun worst_time, worst_memory;
    std::string slowest, largest;
    for (const char* folder : {"fuzz/reproducers/image_soil", "tests/cli/hostile_pictures"}) {
        for (const auto& e : fs::directory_iterator(fs::path(GRAVULON_SOURCE_DIR) / folder)) {
            if (e.path().extension() == ".md")
                continue;
            clear_outputs();
            const ProcessRun r = run_process(
                {GRAVULON_TOOL, "extract", "-q", "-d", place().at("out"), e.path().string()});
            if (r.seconds > worst_time.seconds) {
                worst_time = r;
                slowest = e.path().filename().string();
            }
            if (r.max_rss_kib > worst_memory.max_rss_kib) {
                worst_memory = r;
                largest = e.path().filename().string();
            }
        }
    }
    clear_outputs();
    std::printf(
        "hostile pictures: slowest %.3f s (%s, goal < 1 s), largest %ld KiB (%s, goal < "
        "262144 KiB)\n",
        worst_time.seconds, slowest.c_str(), worst_memory.max_rss_kib, largest.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // First, while this process is small: a child's largest resident size
    // counts what it shared with its parent before it started the tool.
    hostile_pictures();
    files();
    clear_outputs();
    run_process({GRAVULON_TOOL, "extract", "-q", "-d", place().at("out"), files().page});
    const auto found =
        std::distance(fs::directory_iterator(place().at("out")), fs::directory_iterator());
    std::printf("the page gives %ld files (20 planted)\n", static_cast<long>(found));
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (const double r = reporter.ratio("BM_HideTheRandomFileAsBmp", "BM_CpOf"); r > 0)
        std::printf("hide of 64 MiB as BMP / cp: %.2f (goal <= 2)\n", r);
    if (const double r = reporter.ratio("BM_HideTheRandomFileAsPng", "BM_Gzip1"); r > 0)
        std::printf("hide of 64 MiB as PNG / gzip -1: %.2f (goal <= 1.5)\n", r);
    std::printf("PNG pictures of a text file / its BMP pictures: %.0f %% (goal <= 60 %%)\n",
                100 * png_share_of_bmp());
    if (const double r = reporter.ratio("BM_ExtractThePage", "BM_DecodeThePage"); r > 0)
        std::printf("extract of the 3840 x 2160 page / decoding it alone: %.2f (goal <= 1.2)\n", r);
    benchmark::Shutdown();
    return 0;
}
