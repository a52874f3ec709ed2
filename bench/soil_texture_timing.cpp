// Timing harness, run under Wine: making the background texture from a
// 3840 x 2160 capture with SOIL_create_OGL_texture (flags 176, the name
// reused as the program does) against a plain glTexImage2D of the same
// pixels, each finished with glFinish. Prints the medians and their ratio.
#include "bench/capture_picture.h"
#include "platform/soil/SOIL.h"
#include "tests/soil/hidden_gl_window.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int width = 3840;
constexpr int height = 2160;
constexpr int rounds = 15;

double now_ms()
{
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return 1000.0 * double(t.QuadPart) / double(frequency.QuadPart);
}

template <typename Step>
double median_ms(Step step)
{
    std::vector<double> times;
    step();  // first run: allocations in the driver
    for (int i = 0; i < rounds; ++i) {
        const double start = now_ms();
        step();
        glFinish();
        times.push_back(now_ms() - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main()
{
    HiddenGlWindow gl;
    if (!gl.ready()) {
        std::fprintf(stderr, "soil_texture_timing: no OpenGL context\n");
        return 1;
    }
    const std::vector<uint8_t> pixels = capture_picture(width, height);
    GLuint plain = 0;
    glGenTextures(1, &plain);
    const double plain_ms = median_ms([&] {
        glBindTexture(GL_TEXTURE_2D, plain);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE,
                     pixels.data());
    });
    struct Case {
        const char* name;
        unsigned int flags;
    };
    const Case cases[] = {
        {"flags 176 (flip, NTSC-safe, DXT1)",
         SOIL_FLAG_INVERT_Y | SOIL_FLAG_NTSC_SAFE_RGB | SOIL_FLAG_COMPRESS_TO_DXT},
        {"flags 144 (flip, NTSC-safe)", SOIL_FLAG_INVERT_Y | SOIL_FLAG_NTSC_SAFE_RGB},
        {"flags 0", 0},
    };
    std::printf("%s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::printf("glTexImage2D GL_RGB %dx%d: %.1f ms\n", width, height, plain_ms);
    for (const Case& c : cases) {
        GLuint id = 0;
        const double soil_ms = median_ms(
            [&] { id = SOIL_create_OGL_texture(pixels.data(), width, height, 3, id, c.flags); });
        std::printf("SOIL_create_OGL_texture %s: %.1f ms, ratio %.2f (%s)\n", c.name, soil_ms,
                    soil_ms / plain_ms, SOIL_last_result());
        glDeleteTextures(1, &id);
    }
    glDeleteTextures(1, &plain);
    return 0;
}
