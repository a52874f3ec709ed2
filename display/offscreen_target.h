// What the off-screen target holds (gl_context.h says which target is used
// when): the hidden window and its DC or the DIB section and its memory DC,
// the context, the FBO names and the frame's pixels. One object per target,
// made and dropped on the main thread; dropping it releases everything once,
// in the reverse order of making.
#pragma once

#include <windows.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>
#include <vector>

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

// Members in the order they are made: they are destroyed in the reverse
// order, so the context goes before the DC and the DC before its bitmap.
struct OffscreenTarget {
    OffscreenTarget() = default;
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;
    // Deletes the FBO and its renderbuffer while the context still exists.
    ~OffscreenTarget();

    RenderTarget kind = RenderTarget::framebuffer_object;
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
