// The CPU side of making the background texture from a 3840 x 2160 capture
// with flags 176 (flip, NTSC-safe colours, DXT1), against copying the same
// pixels once. The upload itself is measured under Wine (soil_texture_timing).
#include "bench/capture_picture.h"
#include "platform/soil/SOIL.h"
#include "platform/soil/dxt_encoder.h"
#include "platform/soil/texture_pixels.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr int width = 3840;
constexpr int height = 2160;
constexpr unsigned int program_flags =
    SOIL_FLAG_INVERT_Y | SOIL_FLAG_COMPRESS_TO_DXT | SOIL_FLAG_NTSC_SAFE_RGB;

const std::vector<uint8_t>& capture()
{
    static const std::vector<uint8_t> pixels = capture_picture(width, height);
    return pixels;
}

void BM_CopyPixels(benchmark::State& state)
{
    std::vector<uint8_t> copy(capture().size());
    for (auto _ : state) {
        std::memcpy(copy.data(), capture().data(), copy.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(copy.size()));
}
BENCHMARK(BM_CopyPixels)->Unit(benchmark::kMillisecond)->UseRealTime();

// The path without S3TC: flipped, NTSC-safe rows for glTexImage2D.
void BM_FlipAndNtscRows(benchmark::State& state)
{
    const auto source =
        soil_standin::describe_source(capture().data(), width, height, 3, program_flags);
    std::vector<uint8_t> rows;
    for (auto _ : state) {
        soil_standin::read_all(source, rows);
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(capture().size()));
}
BENCHMARK(BM_FlipAndNtscRows)->Unit(benchmark::kMillisecond)->UseRealTime();

// The S3TC path: DXT1 blocks straight from the caller's rows; arg = threads
// (0: every processor).
void BM_CompressToDxt1(benchmark::State& state)
{
    const auto source =
        soil_standin::describe_source(capture().data(), width, height, 3, program_flags);
    std::vector<uint8_t> blocks;
    for (auto _ : state) {
        soil_standin::compress_to_dxt(source, blocks, unsigned(state.range(0)));
        benchmark::DoNotOptimize(blocks.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(capture().size()));
}
BENCHMARK(BM_CompressToDxt1)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
