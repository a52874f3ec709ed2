// The display's state for the whole run, in one place: the view's size, the
// frame clock, the scene and the off-screen target with its last frame. Main
// thread only, except the scene's bounce timer (see cracktro_scene.h).
#pragma once

#include <windows.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "display/cracktro_scene.h"
#include "display/frame_clock.h"
#include "display/gl_context.h"
#include "platform/win32/handle_owners.h"

// The FBO calls, from wglGetProcAddress: OpenGL 1.1's import library has none.
struct FramebufferCalls {
    PFNGLGENFRAMEBUFFERSEXTPROC gen_framebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSEXTPROC delete_framebuffers = nullptr;
    PFNGLBINDFRAMEBUFFEREXTPROC bind_framebuffer = nullptr;
    PFNGLGENRENDERBUFFERSEXTPROC gen_renderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSEXTPROC delete_renderbuffers = nullptr;
    PFNGLBINDRENDERBUFFEREXTPROC bind_renderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEEXTPROC renderbuffer_storage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC framebuffer_renderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC check_framebuffer_status = nullptr;
};

// Everything the target holds, in the order it is made; members go in the
// reverse order, so the context goes before the DC and the DC before its bitmap.
struct OffscreenTarget {
    std::optional<RenderTarget> kind;
    OwnedWindow hidden_window;
    WindowDc window_dc;
    Bitmap dib_section;
    MemoryDc memory_dc;
    GlContext context;
    FramebufferCalls calls;
    GLuint framebuffer = 0;
    GLuint colour_buffer = 0;
    std::vector<uint8_t> read_back;  // the FBO's pixels; the DIB section has its own
    FramePixels pixels;
    bool has_frame = false;
};

struct DisplayState {
    // Pixels; set when the child is created (the host's client area), then fixed.
    int32_t view_width = 0;
    int32_t view_height = 0;
    FrameClock clock;
    CracktroScene scene;
    OffscreenTarget target;
};

extern DisplayState display_state;
