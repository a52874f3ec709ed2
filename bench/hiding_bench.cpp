// Hiding a 64 MiB file (random stretches and zero runs) into pictures of at
// most 1024 x 1024 with the tool's BMP writer (stbi_write_bmp's bytes), against
// fwrite of the same number of picture-file bytes; extracting those pictures
// from memory (decoding, laying them side by side, extract_rects writing the
// file), against the engine's scan alone over the same side-by-side picture.
// Goals: hiding at most 2 x the plain write, whole extraction at most 3 x the
// scan. The ratios are printed after the runs.
#include "bench/process_runs.h"
#include "bench/ratio_reporter.h"
#include "cli/picture_files.h"
#include "encoder/hide_driver.h"
#include "engine/extract_rects.h"
#include "engine/log.h"
#include "engine/rect_scanner.h"
#include "tests/encoder/bmp_files.h"

#include "platform/soil/SOIL.h"
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t file_size = 64u << 20;
constexpr uint32_t max_side = 1024;
constexpr uint32_t threshold = 1024;

// Fills exactly file_size bytes by alternating random and zero runs. The generator has a fixed
// seed, so each run of the benchmark hides the same bytes and timings can be compared between
// runs.
Bytes mixed_file()
{
    std::mt19937 engine(404);
    Bytes b;
    // With the full size reserved, neither push_back nor resize below moves the bytes already
    // written.
    b.reserve(file_size);
    while (b.size() < file_size) {
        const size_t random_run = 4096 + engine() % (1u << 20);
        // A random run is 4096 to 1052671 bytes long. The second condition cuts the last one off
        // at file_size.
        for (size_t i = 0; i < random_run && b.size() < file_size; ++i)
            b.push_back(static_cast<uint8_t>(engine() >> 24));
        const size_t zero_run = 512 + engine() % (256u << 10);
        // The cap keeps the total exact. If the random run has already filled the buffer, the
        // minimum is the current size and no zero is added.
        b.resize(std::min<size_t>(file_size, b.size() + zero_run), 0);
    }
    return b;
}

// Built at the first call and then shared. main reaches it through pictures() before the
// benchmarks run, so generating the bytes is not part of a measured time.
const Bytes& input()
{
    static const Bytes bytes = mixed_file();
    return bytes;
}

struct Place : ScratchFolder {
    Place() : ScratchFolder("gravulon-hiding-bench") { set_log_sink(&discard_log, nullptr); }
};

// All paths are built through this function, so the folder exists and the log is quiet before the
// first picture is written.
Place& place()
{
    static Place p;
    return p;
}

int hide_once(PictureLog& log)
{
    log.format = PictureFormat::bmp;
    const std::string base = (place().dir / "big.bin").string();
    return static_cast<int>(hide_file(base.c_str(), "big.bin", input().data(), file_size, max_side,
                                      max_side, 0, threshold, nullptr, picture_file_writer(log),
                                      HideCheck::stored)
                                .count);
}

// A BMP writer that converts the rows into one reused buffer and writes the
// file with a single fwrite: the same bytes as stbi_write_bmp (checked in
// main), which calls fwrite for every pixel.
int write_bmp_by_rows(void*, const PictureSink& sink, uint32_t width, uint32_t height,
                      const uint8_t* rgb)
{
    static std::vector<uint8_t> file;
    const uint32_t stride = bmp_files::row_stride(width);
    const std::vector<uint8_t> header = bmp_files::header(width, height);
    file.resize(header.size() + size_t{stride} * height);
    std::copy(header.begin(), header.end(), file.begin());
    uint8_t* out = file.data() + header.size();
    for (uint32_t y = height; y-- > 0; out += stride) {
        const uint8_t* in = rgb + size_t{y} * width * 3;
        for (uint32_t x = 0; x < width * 3; x += 3) {
            out[x] = in[x + 2];
            out[x + 1] = in[x + 1];
            out[x + 2] = in[x];
        }
        std::fill(out + width * 3, out + stride, uint8_t{0});
    }
    return std::fwrite(file.data(), 1, file.size(), sink.file) == file.size() ? 0 : EIO;
}

int hide_once_row_wise()
{
    const std::string base = (place().dir / "fast.bin").string();
    return static_cast<int>(hide_file(base.c_str(), "big.bin", input().data(), file_size, max_side,
                                      max_side, 0, threshold, nullptr,
                                      PictureWriter{&write_bmp_by_rows, nullptr}, HideCheck::stored)
                                .count);
}

// paths and encoded run in parallel, one entry per picture in the order written; file_bytes is the
// sum of the file sizes.
struct PictureSet {
    std::vector<std::string> paths;
    uint64_t file_bytes = 0;
    std::vector<Bytes> encoded;  // the picture files, in memory
};

// Hides the input once and reads the pictures back into memory, so the extraction benchmarks do
// not measure file reading. BM_HideFile rewrites the same files later without touching these
// copies.
const PictureSet& pictures()
{
    static const PictureSet set = [] {
        PictureSet s;
        PictureLog log;
        hide_once(log);
        for (const WrittenPicture& p : log.pictures) {
            s.paths.push_back(p.path);
            s.file_bytes += fs::file_size(p.path);
            FILE* f = std::fopen(p.path.c_str(), "rb");
            Bytes bytes(fs::file_size(p.path));
            if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size())
                std::abort();
            std::fclose(f);
            s.encoded.push_back(std::move(bytes));
        }
        return s;
    }();
    return set;
}

// SOIL_LOAD_RGB asks for three bytes per pixel whatever the file holds, while channels receives
// the count found in the file. The returned image takes ownership of the decoded buffer.
RgbImage decode(const Bytes& encoded)
{
    RgbImage image;
    int w = 0, h = 0, channels = 0;
    unsigned char* rgb = SOIL_load_image_from_memory(
        encoded.data(), static_cast<int>(encoded.size()), &w, &h, &channels, SOIL_LOAD_RGB);
    image.width = static_cast<uint32_t>(w);
    image.height = static_cast<uint32_t>(h);
    image.channels = channels;
    image.rgb.reset(rgb);
    return image;
}

// Decoding and joining happen once, at the first call. The benchmarks fetch the reference ahead of
// their loops to keep that work out of the timing.
const RgbImage& joined()
{
    static const RgbImage all = [] {
        std::vector<RgbImage> images;
        for (const Bytes& e : pictures().encoded)
            images.push_back(decode(e));
        return join_pictures(images);
    }();
    return all;
}

void BM_HideFile(benchmark::State& state)
{
    for (auto _ : state) {
        // A new log for each iteration keeps the list of written pictures from growing over the
        // run.
        PictureLog log;
        benchmark::DoNotOptimize(hide_once(log));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * file_size);
}

void BM_HideFileOneWriteBmpWriter(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(hide_once_row_wise());
    state.SetBytesProcessed(int64_t(state.iterations()) * file_size);
}

void BM_PlainFwriteOfThePictureBytes(benchmark::State& state)
{
    const PictureSet& set = pictures();
    const Bytes block(1u << 20, 0x5A);
    for (auto _ : state) {
        uint64_t left = set.file_bytes;
        for (size_t i = 0; i < set.paths.size(); ++i) {
            const std::string path = (place().dir / ("plain" + std::to_string(i))).string();
            FILE* f = std::fopen(path.c_str(), "wb");
            // The bytes are shared out evenly and the last file takes what is left: 10 bytes over
            // 3 files would give 3, 3 and 4. The total thus matches the picture files exactly,
            // over the same number of files.
            uint64_t size = i + 1 == set.paths.size() ? left : set.file_bytes / set.paths.size();
            left -= size;
            while (size > 0) {
                const size_t n = static_cast<size_t>(std::min<uint64_t>(size, block.size()));
                std::fwrite(block.data(), 1, n, f);
                size -= n;
            }
            std::fclose(f);
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(set.file_bytes));
}

// Returns the number of files extracted. The input was one file, so the benchmarks treat a result
// other than 1 as an error.
int extract_into_place(const RgbImage& picture)
{
    const std::string folder = place().dir.string();
    return extract_rects(picture.rgb.get(), picture.width, picture.height, nullptr,
                         folder_at(folder.c_str(), true));
}

void BM_ExtractFromPictureFilesInMemory(benchmark::State& state)
{
    const PictureSet& set = pictures();
    for (auto _ : state) {
        std::vector<RgbImage> images;
        for (const Bytes& e : set.encoded)
            images.push_back(decode(e));
        const RgbImage all = join_pictures(images);
        // Releases the separate pictures before extraction, so that they do not occupy memory
        // beside the joined one. Freeing them counts towards the measured time.
        images.clear();
        if (extract_into_place(all) != 1)
            state.SkipWithError("the file did not come back");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * file_size);
}

void BM_ExtractRectsOnTheJoinedPicture(benchmark::State& state)
{
    const RgbImage& all = joined();
    for (auto _ : state)
        if (extract_into_place(all) != 1)
            state.SkipWithError("the file did not come back");
    state.SetBytesProcessed(int64_t(state.iterations()) * file_size);
}

void BM_ScanAloneOnTheJoinedPicture(benchmark::State& state)
{
    const RgbImage& all = joined();
    for (auto _ : state) {
        // The list starts empty in each iteration, so the rects found and their storage do not
        // pile up.
        FoundRectList list;
        benchmark::DoNotOptimize(scan_rects(all.rgb.get(), all.width, all.height, list));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(all.size()));
}

// Real time is used because CPU time would leave out the waiting in file calls. The ratios in main
// need all six benchmarks on the same clock.
BENCHMARK(BM_HideFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_HideFileOneWriteBmpWriter)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_PlainFwriteOfThePictureBytes)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);
BENCHMARK(BM_ExtractFromPictureFilesInMemory)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);
BENCHMARK(BM_ExtractRectsOnTheJoinedPicture)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);
BENCHMARK(BM_ScanAloneOnTheJoinedPicture)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // This first call to pictures() generates the input, hides it and loads the results, all
    // before a benchmark starts.
    std::printf("%zu pictures, %llu picture-file bytes for a %u-byte file\n",
                pictures().paths.size(), static_cast<unsigned long long>(pictures().file_bytes),
                file_size);
    hide_once_row_wise();
    // The name is the base path with the picture's index and .png added, although the content is
    // BMP.
    const std::string first = (place().dir / "fast.bin0.png").string();
    // Compares the first picture of both writers byte for byte and stops before measuring if they
    // differ. The lambda is not run when there are no pictures.
    if (pictures().encoded.empty() || pictures().encoded[0] != [&] {
            FILE* f = std::fopen(first.c_str(), "rb");
            Bytes b(fs::file_size(first));
            if (!f || std::fread(b.data(), 1, b.size(), f) != b.size())
                std::abort();
            std::fclose(f);
            return b;
        }()) {
        std::printf("the one-fwrite writer does not give the tool's BMP bytes\n");
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The slash separates BM_HideFile from BM_HideFileOneWriteBmpWriter, which starts with the
    // same letters. It is there in the reported name because the MinTime and UseRealTime settings
    // are appended after slashes.
    const double hide = reporter.time("BM_HideFile/"), plain = reporter.time("BM_PlainFwrite");
    const double whole = reporter.time("BM_ExtractFromPictureFiles");
    const double extract = reporter.time("BM_ExtractRects"), scan = reporter.time("BM_ScanAlone");
    const double fast = reporter.time("BM_HideFileOneWriteBmpWriter");
    // The divisor must be above zero, so without a time for the plain write its ratios are left
    // out.
    if (plain > 0) {
        std::printf("hiding with the tool's BMP writer / plain fwrite: %.2f (goal <= 2)\n",
                    hide / plain);
        std::printf("hiding with a one-fwrite BMP writer / plain fwrite: %.2f\n", fast / plain);
    }
    if (scan > 0) {
        std::printf("whole extraction from picture files / scan: %.2f (goal <= 3)\n", whole / scan);
        std::printf("extract_rects / scan on the same picture: %.2f\n", extract / scan);
    }
    benchmark::Shutdown();
    return 0;
}
