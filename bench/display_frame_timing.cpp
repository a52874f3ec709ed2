// Timing harness, run under Wine: the cost of one render_frame at 340 x 180
// with the whole scene (noise background, three logo copies, the scroller's
// visible letters), as CPU time of the calling thread and as wall time with
// the GL work finished; render_frame draws off screen and copies the frame
// into the display window (GRAVULON_DISPLAY_TARGET picks the FBO or the DIB
// section). Against it, the drawing the display did before: the same frame
// straight into a double-buffered GL child window, presented by SwapBuffers
// (which Wine never shows). Prints the means over many frames.
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>

#include "display/cracktro_scene.h"
#include "display/frame_renderer.h"
#include "display/display_state.h"
#include "display/gl_context.h"
#include "display/noise.h"
#include "display/scene_textures.h"
#include "display/scroller_text.h"
#include "shared/resource_ids.h"
#include "tests/display/gl/gl_harness.h"

namespace {

constexpr int frames = 2000;

double thread_cpu_ms()
{
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    auto ms = [](const FILETIME& t) {
        return (static_cast<double>(t.dwHighDateTime) * 4294967296.0 + t.dwLowDateTime) / 10000.0;
    };
    return ms(kernel) + ms(user);
}

double wall_ms()
{
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void build_benchmark_scene()
{
    std::srand(1);
    display_state.scene.picture_texture = create_noise_texture(make_noise_bytes());
    display_state.scene.letters = make_letters(scroller_text, scroller_text_size);
    display_state.scene.letter_count = scroller_text_size;
    display_state.scene.font_texture = load_resource_texture(IDR_FONT);
    display_state.scene.logo_texture = load_resource_texture(IDR_LOGO);
    display_state.clock.scroll_position = 200.0f;
}

struct Timing {
    double cpu_ms, wall_ms, finished_ms;
};

template <typename Frame>
Timing time_frames(Frame frame)
{
    for (int i = 0; i < 50; ++i)
        frame();  // warm-up
    glFinish();
    const double cpu_start = thread_cpu_ms(), wall_start = wall_ms();
    for (int i = 0; i < frames; ++i)
        frame();
    const double cpu = thread_cpu_ms() - cpu_start;
    glFinish();
    const double wall = wall_ms() - wall_start;
    double finished = 0;
    for (int i = 0; i < 200; ++i) {
        const double start = wall_ms();
        frame();
        glFinish();
        finished += wall_ms() - start;
    }
    return {cpu / frames, wall / frames, finished / 200};
}

void print(const char* what, const Timing& t)
{
    std::printf(
        "%s at 340x180: %.3f ms CPU (calling thread), %.3f ms wall per frame over %d frames; "
        "%.3f ms wall with glFinish after each\n",
        what, t.cpu_ms, t.wall_ms, frames, t.finished_ms);
}

// A GL child window of the view's size with the pixel format the display
// window used to carry, sharing the scene's textures.
struct DirectChild {
    HWND window = nullptr;
    HDC dc = nullptr;
    HGLRC context = nullptr;
};

DirectChild make_direct_child(HWND parent, HGLRC scene_context)
{
    DirectChild child;
    child.window = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 340, 180, parent,
                                   nullptr, GetModuleHandleA(nullptr), nullptr);
    child.dc = GetDC(child.window);
    PIXELFORMATDESCRIPTOR request{};
    request.nSize = sizeof request;
    request.nVersion = 1;
    request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    request.iPixelType = PFD_TYPE_RGBA;
    request.cColorBits = 24;
    request.cDepthBits = 16;
    SetPixelFormat(child.dc, ChoosePixelFormat(child.dc, &request), &request);
    child.context = wglCreateContext(child.dc);
    wglShareLists(scene_context, child.context);
    return child;
}

}  // namespace

int main()
{
    const DisplayHarness& harness = display_harness();
    if (harness.gl_context == nullptr) {
        std::fprintf(stderr, "display_frame_timing: no OpenGL context\n");
        return 1;
    }
    build_benchmark_scene();
    HDC target_dc = wglGetCurrentDC();
    const Timing copied = time_frames([&] { render_frame(harness.device_context); });
    print(current_render_target() == RenderTarget::dib_section
              ? "render_frame (DIB section, copied)"
              : "render_frame (FBO, read back, copied)",
          copied);

    const DirectChild direct = make_direct_child(harness.top, harness.gl_context);
    if (direct.context == nullptr || !wglMakeCurrent(direct.dc, direct.context)) {
        std::fprintf(stderr, "display_frame_timing: no GL child window context\n");
        return 1;
    }
    const Timing drawn = time_frames([&] {
        draw_frame();
        SwapBuffers(direct.dc);
    });
    print("direct drawing into a GL child (SwapBuffers)", drawn);
    wglMakeCurrent(target_dc, harness.gl_context);
    wglDeleteContext(direct.context);
    return 0;
}
