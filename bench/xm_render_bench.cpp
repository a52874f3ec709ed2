// Rendering speed of our replayer against libopenmpt and libxmp: one
// minute of each module at 44.1 kHz, stereo 16-bit, linear interpolation,
// modules looped so that every run renders the full minute. Loading is
// outside the timed loop. "all" renders every module in turn.
#include <benchmark/benchmark.h>
#include <libopenmpt/libopenmpt.h>
#include <xmp.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/bassmod/xm_player.h"
#include "tests/support/file_bytes.h"
#include "tests/support/folder_names.h"

namespace {

constexpr int rate = 44100;
// Counted in stereo frames, not samples: 60 * 44100 = 2,646,000. In blocks of 1024 that takes 2583
// full blocks and a last one of 1008 frames.
constexpr size_t minute = 60 * rate;
constexpr size_t block = 1024;

struct Module {
    std::string name;
    std::vector<uint8_t> bytes;
};

// Filled on the first call and left unchanged afterwards: register_all hands out pointers to the
// elements and the benchmarks follow them later, so growing the list after registration could
// leave them dangling.
std::vector<Module>& modules()
{
    static std::vector<Module> all = [] {
        std::vector<Module> list;
        for (const std::string& n : names_ending_with(XM_TEST_DIR, ".xm"))
            list.push_back({n, read_file_or_empty(std::string(XM_TEST_DIR) + "/" + n)});
        std::vector<uint8_t> tune = read_file_or_empty(XM_TUNE);
        if (!tune.empty())
            list.push_back({"music.xm (the tune)", tune});
        return list;
    }();
    return all;
}

// One player serves every iteration, so each call starts it anew. A result below a minute means
// that render returned 0 early, and the caller counts just what was rendered.
size_t render_ours(XmPlayer& p, std::vector<int16_t>& buf)
{
    p.start(rate, true);
    size_t done = 0;
    while (done < minute) {
        const size_t n = p.render(buf.data(), std::min(block, minute - done));
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

size_t render_openmpt(openmpt_module* m, std::vector<int16_t>& buf)
{
    openmpt_module_set_position_seconds(m, 0.0);
    size_t done = 0;
    while (done < minute) {
        const size_t n = openmpt_module_read_interleaved_stereo(
            m, rate, std::min(block, minute - done), buf.data());
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

size_t render_xmp(xmp_context ctx, std::vector<int16_t>& buf)
{
    xmp_restart_module(ctx);
    size_t done = 0;
    while (done < minute) {
        const size_t n = std::min(block, minute - done);
        // The size is in bytes: a frame is two 16-bit samples, so 1024 frames make 4096 bytes,
        // which exactly fills the buffer's 2048 samples. The final 0 turns off libxmp's loop
        // check, so a repeating module keeps playing.
        if (xmp_play_buffer(ctx, buf.data(), static_cast<int>(n * 4), 0) != 0)
            break;
        done += n;
    }
    return done;
}

void bench_ours(benchmark::State& state, std::vector<const Module*> list)
{
    std::vector<std::unique_ptr<XmPlayer>> players;
    // A module that fails to load leaves a null entry, which the timed loop passes over.
    for (const Module* m : list)
        players.push_back(XmPlayer::load(m->bytes.data(), m->bytes.size(), nullptr));
    std::vector<int16_t> buf(block * 2);
    size_t frames = 0;
    for (auto _ : state)
        for (auto& p : players)
            if (p)
                frames += render_ours(*p, buf);
    // Seconds of music per second of measured time: 10 iterations of one module give 26,460,000
    // frames, or 600 s, and if they took 2 s the counter shows 300. Frames not rendered are not
    // counted, whereas the time per iteration of "all" simply shrinks when a module is skipped.
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(frames) / rate, benchmark::Counter::kIsRate);
}

void bench_openmpt(benchmark::State& state, std::vector<const Module*> list)
{
    std::vector<openmpt_module*> mods;
    for (const Module* m : list) {
        openmpt_module* mod =
            openmpt_module_create_from_memory2(m->bytes.data(), m->bytes.size(), nullptr, nullptr,
                                               nullptr, nullptr, nullptr, nullptr, nullptr);
        if (!mod)
            continue;
        // Length 2 selects linear interpolation in libopenmpt.
        openmpt_module_set_render_param(mod, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 2);
        // -1 repeats without end; otherwise a module shorter than a minute would end the read loop
        // early.
        openmpt_module_set_repeat_count(mod, -1);
        mods.push_back(mod);
    }
    std::vector<int16_t> buf(block * 2);
    size_t frames = 0;
    for (auto _ : state)
        for (openmpt_module* m : mods)
            frames += render_openmpt(m, buf);
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(frames) / rate, benchmark::Counter::kIsRate);
    for (openmpt_module* m : mods)
        openmpt_module_destroy(m);
}

void bench_xmp(benchmark::State& state, std::vector<const Module*> list)
{
    std::vector<xmp_context> ctxs;
    for (const Module* m : list) {
        xmp_context ctx = xmp_create_context();
        if (xmp_load_module_from_memory(ctx, m->bytes.data(), static_cast<long>(m->bytes.size())) !=
            0) {
            xmp_free_context(ctx);
            continue;
        }
        xmp_start_player(ctx, rate, 0);
        // Set after xmp_start_player because libxmp takes this parameter only once the player is
        // running.
        xmp_set_player(ctx, XMP_PLAYER_INTERP, XMP_INTERP_LINEAR);
        ctxs.push_back(ctx);
    }
    std::vector<int16_t> buf(block * 2);
    size_t frames = 0;
    for (auto _ : state)
        for (xmp_context ctx : ctxs)
            frames += render_xmp(ctx, buf);
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(frames) / rate, benchmark::Counter::kIsRate);
    for (xmp_context ctx : ctxs) {
        // Undoes the setup in reverse order. The library may call this function several times
        // while it settles the iteration count, and each call builds its own contexts.
        xmp_end_player(ctx);
        xmp_release_module(ctx);
        xmp_free_context(ctx);
    }
}

void register_all()
{
    std::vector<const Module*> all;
    for (const Module& m : modules())
        all.push_back(&m);
    auto add = [](const std::string& name, std::vector<const Module*> list) {
        benchmark::RegisterBenchmark(("ours/" + name).c_str(), bench_ours, list)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("openmpt/" + name).c_str(), bench_openmpt, list)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("libxmp/" + name).c_str(), bench_xmp, list)
            ->Unit(benchmark::kMillisecond);
    };
    add("all", all);
    for (const Module* m : all)
        add(m->name, {m});
}

}  // namespace

int main(int argc, char** argv)
{
    // Has to come before RunSpecifiedBenchmarks, which picks from what is registered by then. It
    // also reads the module files, even those a filter excludes.
    register_all();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
