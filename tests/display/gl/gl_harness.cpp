#include "tests/display/gl/gl_harness.h"

#include <GL/gl.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "display/cracktro_scene.h"
#include "display/display_window.h"
#include "display/display_state.h"
#include "display/frame_renderer.h"
#include "display/gl_context.h"

namespace {

DisplayHarness make_harness()
{
    DisplayHarness harness;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    harness.top = CreateWindowExA(0, "STATIC", "display test", WS_POPUP | WS_VISIBLE, 0, 0, 400,
                                  260, nullptr, nullptr, instance, nullptr);
    // As the main dialog's frame control: a static with a one-pixel edge.
    harness.host =
        CreateWindowExA(WS_EX_STATICEDGE, "STATIC", "", WS_CHILD | WS_VISIBLE, 20, 30, 342, 182,
                        harness.top, reinterpret_cast<HMENU>(200), instance, nullptr);
    create_display_window(instance, harness.host);
    harness.display = FindWindowExA(harness.host, nullptr, "Cracktro", "KRKR");
    // The child's own DC (CS_OWNDC), kept for the run; the context is the
    // display's, on the target GRAVULON_DISPLAY_TARGET names.
    harness.device_context = GetDC(harness.display);
    if (create_gl_context(forced_render_target()))
        harness.gl_context = wglGetCurrentContext();
    // Looked at once, here: Wine's first pixel-format call on a window sets
    // up its GLX side, which leaves an OSMesa (DIB section) context no longer
    // current on the thread; it is made current again.
    HDC target_dc = wglGetCurrentDC();
    harness.display_pixel_format = GetPixelFormat(harness.device_context);
    if (harness.gl_context != nullptr)
        wglMakeCurrent(target_dc, harness.gl_context);
    return harness;
}

}  // namespace

const DisplayHarness& display_harness()
{
    static const DisplayHarness harness = make_harness();
    return harness;
}

ViewPixels ViewPixels::read()
{
    ViewPixels pixels;
    pixels.width_ = display_state.view_width;
    pixels.height_ = display_state.view_height;
    pixels.bytes_.resize(static_cast<size_t>(display_state.view_width) * display_state.view_height *
                         4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, display_state.view_width, display_state.view_height, GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels.bytes_.data());
    return pixels;
}

Rgba ViewPixels::at(int x, int y_from_bottom) const
{
    const uint8_t* p = &bytes_[(static_cast<size_t>(y_from_bottom) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

std::string ViewPixels::save_png(const char* name) const
{
    // Opaque for viewing: the target's alpha is whatever blending left.
    std::vector<uint8_t> top_down(bytes_.size());
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const Rgba p = at(x, height_ - 1 - y);
            uint8_t* out = &top_down[(static_cast<size_t>(y) * width_ + x) * 4];
            out[0] = static_cast<uint8_t>(p.red);
            out[1] = static_cast<uint8_t>(p.green);
            out[2] = static_cast<uint8_t>(p.blue);
            out[3] = 255;
        }
    }
    if (stbi_write_png(name, width_, height_, 4, top_down.data(), width_ * 4) == 0)
        return "";
    char full[MAX_PATH] = {};
    GetFullPathNameA(name, MAX_PATH, full, nullptr);
    return full;
}

uint32_t upload_rgba(int width, int height, const std::vector<uint8_t>& rgba)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return texture;
}

void reset_display_state()
{
    static const uint32_t transparent = upload_rgba(1, 1, {0, 0, 0, 0});
    display_state.scene.letters.clear();
    display_state.scene.letter_count = 0;
    display_state.scene.picture_texture = 0;
    display_state.scene.logo_texture = transparent;
    display_state.scene.font_texture = 0;
    display_state.scene.bounce_timer.store(1.0f);
    display_state.clock = FrameClock{};
}
