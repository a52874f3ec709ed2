// Timing harness, run under Wine: the cost of one render_frame at 340 x 180
// with the whole scene (noise background, three logo copies, the scroller's
// visible letters), as CPU time of the calling thread and as wall time with
// the GL work finished. Prints the means over many frames.
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>

#include "display/cracktro_scene.h"
#include "display/frame_renderer.h"
#include "display/noise.h"
#include "display/scene_textures.h"
#include "display/scroller_text.h"
#include "shared/resource_ids.h"
#include "tests/display/gl/gl_harness.h"

namespace {

constexpr int frames = 2000;

double thread_cpu_ms() {
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    auto ms = [](const FILETIME& t) {
        return (static_cast<double>(t.dwHighDateTime) * 4294967296.0 + t.dwLowDateTime) / 10000.0;
    };
    return ms(kernel) + ms(user);
}

double wall_ms() {
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void build_benchmark_scene() {
    std::srand(1);
    cracktro_scene.picture_texture = create_noise_texture(make_noise_bytes());
    cracktro_scene.letters = make_letters(scroller_text, scroller_text_size);
    cracktro_scene.letter_count = scroller_text_size;
    cracktro_scene.font_texture = load_resource_texture(IDR_FONT);
    cracktro_scene.logo_texture = load_resource_texture(IDR_LOGO);
    frame_clock.scroll_position = 200.0f;
}

}  // namespace

int main() {
    const DisplayHarness& harness = display_harness();
    if (harness.gl_context == nullptr) {
        std::fprintf(stderr, "display_frame_timing: no OpenGL context\n");
        return 1;
    }
    build_benchmark_scene();
    for (int i = 0; i < 50; ++i) render_frame(harness.device_context);  // warm-up
    glFinish();
    const double cpu_start = thread_cpu_ms(), wall_start = wall_ms();
    for (int i = 0; i < frames; ++i) render_frame(harness.device_context);
    const double cpu = thread_cpu_ms() - cpu_start;
    glFinish();
    const double wall = wall_ms() - wall_start;
    double finished = 0;
    for (int i = 0; i < 200; ++i) {
        const double start = wall_ms();
        render_frame(harness.device_context);
        glFinish();
        finished += wall_ms() - start;
    }
    std::printf("render_frame at %dx%d: %.3f ms CPU (calling thread), %.3f ms wall per frame "
                "over %d frames; %.3f ms wall with glFinish after each\n",
                340, 180, cpu / frames, wall / frames, frames, finished / 200);
    return 0;
}
