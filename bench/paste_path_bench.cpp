// The portable half of the paste command on a 3840 x 2160 capture with 20
// rects: the 32-bit to RGB conversion, the extraction and the report text,
// against extract_rects alone on the same RGB pixels. The Windows half
// (clipboard, GetDIBits, texture) is timed under Wine by paste_path_timing.
#include "app/pixel_conversion.h"
#include "bench/paste_capture.h"
#include "engine/extract_rects.h"
#include "engine/log.h"
#include "shared/text_routines.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

struct Fixture {
    TestPicture picture = paste_capture();
    std::vector<uint8_t> bgrx;
    Fixture()
    {
        bgrx.resize(picture.rgb.size() / 3 * 4);
        for (size_t i = 0, o = 0; i < picture.rgb.size(); i += 3, o += 4) {
            bgrx[o] = picture.rgb[i + 2];
            bgrx[o + 1] = picture.rgb[i + 1];
            bgrx[o + 2] = picture.rgb[i];
            bgrx[o + 3] = 0;
        }
        std::filesystem::create_directories(folder);
    }
    // Where the extracted files go.
    const std::string folder =
        (std::filesystem::temp_directory_path() / "gravulon_paste_bench").string();
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_ExtractRectsAlone(benchmark::State& state)
{
    Fixture& f = fixture();
    set_log_sink(discard_log, nullptr);
    for (auto _ : state) {
        const int count = extract_rects(f.picture.rgb.data(), 3840, 2160, nullptr,
                                        folder_at(f.folder.c_str(), true));
        benchmark::DoNotOptimize(count);
    }
}

void BM_ConvertExtractReport(benchmark::State& state)
{
    Fixture& f = fixture();
    set_log_sink(discard_log, nullptr);
    for (auto _ : state) {
        std::vector<uint8_t> rgb(f.bgrx.size() / 4 * 3);
        convert_bgrx_to_rgb(f.bgrx.data(), rgb.data(), rgb.size() / 3);
        const int count =
            extract_rects(rgb.data(), 3840, 2160, nullptr, folder_at(f.folder.c_str(), true));
        char number[33];
        char* text = text_append(nullptr, int_to_text(count, number, 10));
        text = text_append(text, " fichier(s) extraits depuis le presse papier");
        benchmark::DoNotOptimize(text);
        std::free(text);
    }
}

BENCHMARK(BM_ExtractRectsAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertExtractReport)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
