#include "display/gl_context.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "display/display_state.h"
#include "platform/soil/gl_capabilities.h"

namespace {

constexpr char context_class_name[] = "CracktroContext";

BITMAPINFOHEADER frame_header()
{
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = display_state.view_width;
    header.biHeight = display_state.view_height;  // positive: bottom row first, as GL reads
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    return header;
}

// Double-buffered RGBA with 24 colour and 16 depth bits, main plane; no
// alpha, accumulation or stencil bits. Depth testing is never enabled.
PIXELFORMATDESCRIPTOR window_pixel_format()
{
    PIXELFORMATDESCRIPTOR request{};
    request.nSize = sizeof(request);
    request.nVersion = 1;
    request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    request.iPixelType = PFD_TYPE_RGBA;
    request.cColorBits = 24;
    request.cDepthBits = 16;
    request.iLayerType = PFD_MAIN_PLANE;
    return request;
}

// Single-buffered, into the 32-bit DIB section selected in the memory DC.
PIXELFORMATDESCRIPTOR bitmap_pixel_format()
{
    PIXELFORMATDESCRIPTOR request = window_pixel_format();
    request.dwFlags = PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL | PFD_SUPPORT_GDI;
    request.cColorBits = 32;
    return request;
}

static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "the request's nSize");

GlContext context_on(HDC dc, const PIXELFORMATDESCRIPTOR& request)
{
    const int format = ChoosePixelFormat(dc, &request);
    if (format == 0 || !SetPixelFormat(dc, format, &request))
        return GlContext();
    GlContext context(wglCreateContext(dc));
    if (context && !wglMakeCurrent(dc, context.get()))
        context.reset();
    return context;
}

// Some drivers answer 1, 2, 3 or -1 instead of null for a missing call.
template <typename Call>
bool load_call(Call& call, const char* name)
{
    const PROC found = wglGetProcAddress(name);
    const intptr_t value = reinterpret_cast<intptr_t>(found);
    if (value >= -1 && value <= 3)
        return false;
    // Through void (*)(): the one pointer-to-function type GCC lets any
    // other be cast to and from without a warning.
    call = reinterpret_cast<Call>(reinterpret_cast<void (*)()>(found));
    return true;
}

bool load_framebuffer_calls(FramebufferCalls& calls)
{
    return soil_standin::has_gl_extension("GL_EXT_framebuffer_object") &&
           load_call(calls.gen_framebuffers, "glGenFramebuffersEXT") &&
           load_call(calls.delete_framebuffers, "glDeleteFramebuffersEXT") &&
           load_call(calls.bind_framebuffer, "glBindFramebufferEXT") &&
           load_call(calls.gen_renderbuffers, "glGenRenderbuffersEXT") &&
           load_call(calls.delete_renderbuffers, "glDeleteRenderbuffersEXT") &&
           load_call(calls.bind_renderbuffer, "glBindRenderbufferEXT") &&
           load_call(calls.renderbuffer_storage, "glRenderbufferStorageEXT") &&
           load_call(calls.framebuffer_renderbuffer, "glFramebufferRenderbufferEXT") &&
           load_call(calls.check_framebuffer_status, "glCheckFramebufferStatusEXT");
}

void register_context_class()
{
    WNDCLASSA window_class{};
    window_class.style = CS_OWNDC;  // the context's DC for its whole life
    window_class.lpfnWndProc = DefWindowProcA;
    window_class.hInstance = GetModuleHandleA(nullptr);
    window_class.lpszClassName = context_class_name;
    RegisterClassA(&window_class);
}

// A colour renderbuffer of the view's size on a new FBO, left bound; no
// depth buffer, as depth testing is never on.
bool make_framebuffer(OffscreenTarget& t)
{
    t.calls.gen_framebuffers(1, &t.framebuffer);
    t.calls.bind_framebuffer(GL_FRAMEBUFFER_EXT, t.framebuffer);
    t.calls.gen_renderbuffers(1, &t.colour_buffer);
    t.calls.bind_renderbuffer(GL_RENDERBUFFER_EXT, t.colour_buffer);
    t.calls.renderbuffer_storage(GL_RENDERBUFFER_EXT, GL_RGBA8, display_state.view_width,
                                 display_state.view_height);
    t.calls.framebuffer_renderbuffer(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT,
                                     GL_RENDERBUFFER_EXT, t.colour_buffer);
    return t.calls.check_framebuffer_status(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;
}

bool make_framebuffer_target(OffscreenTarget& t)
{
    register_context_class();
    // Never shown: it only lends its DC to the context.
    t.hidden_window.reset(CreateWindowExA(0, context_class_name, "KRKR", WS_POPUP, 0, 0,
                                          display_state.view_width, display_state.view_height,
                                          nullptr, nullptr, GetModuleHandleA(nullptr), nullptr));
    if (!t.hidden_window)
        return false;
    t.window_dc = WindowDc(t.hidden_window.get());
    t.context = context_on(t.window_dc.get(), window_pixel_format());
    if (!t.context || !load_framebuffer_calls(t.calls) || !make_framebuffer(t))
        return false;
    // No exception leaves start-up: without memory for one frame there is
    // no target.
    try {
        t.read_back.assign(
            static_cast<size_t>(display_state.view_width) * display_state.view_height * 4, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    t.pixels.bits = t.read_back.data();
    return true;
}

bool make_dib_section_target(OffscreenTarget& t)
{
    t.memory_dc.reset(CreateCompatibleDC(nullptr));
    if (!t.memory_dc)
        return false;
    BITMAPINFO info{};
    info.bmiHeader = frame_header();
    void* bits = nullptr;
    t.dib_section.reset(
        CreateDIBSection(t.memory_dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!t.dib_section || !bits)
        return false;
    // Selected for the DC's whole life: the context draws into it.
    SelectObject(t.memory_dc.get(), t.dib_section.get());
    t.context = context_on(t.memory_dc.get(), bitmap_pixel_format());
    if (!t.context)
        return false;
    t.pixels.bits = static_cast<uint8_t*>(bits);
    return true;
}

bool make_target(RenderTarget kind)
{
    OffscreenTarget& t = display_state.target.emplace();
    const bool made = kind == RenderTarget::framebuffer_object ? make_framebuffer_target(t)
                                                               : make_dib_section_target(t);
    if (!made) {
        display_state.target.reset();
        return false;
    }
    t.kind = kind;
    t.pixels.header = frame_header();
    // The hidden window's default viewport is its own size, not the FBO's:
    // set it once, over the whole view, and both matrices stay identity, so
    // -1..1 spans the view.
    glViewport(0, 0, display_state.view_width, display_state.view_height);
    return true;
}

}  // namespace

std::optional<RenderTarget> forced_render_target()
{
    const char* choice = std::getenv("GRAVULON_DISPLAY_TARGET");
    if (choice && std::strcmp(choice, "fbo") == 0)
        return RenderTarget::framebuffer_object;
    if (choice && std::strcmp(choice, "bitmap") == 0)
        return RenderTarget::dib_section;
    return std::nullopt;
}

bool create_gl_context(std::optional<RenderTarget> forced)
{
    if (forced)
        return make_target(*forced);
    return make_target(RenderTarget::framebuffer_object) || make_target(RenderTarget::dib_section);
}

void release_gl_context() { display_state.target.reset(); }

std::optional<RenderTarget> current_render_target()
{
    if (!display_state.target)
        return std::nullopt;
    return display_state.target->kind;
}

void finish_frame()
{
    if (!display_state.target)
        return;
    OffscreenTarget& t = *display_state.target;
    if (t.kind == RenderTarget::framebuffer_object) {
        // Rows of 4-byte pixels are always 4-byte aligned: the default pack
        // alignment holds.
        glReadPixels(0, 0, display_state.view_width, display_state.view_height, GL_BGRA_EXT,
                     GL_UNSIGNED_BYTE, t.pixels.bits);
    } else {
        glFinish();
    }
    t.has_frame = true;
}

bool copy_last_frame(HDC device_context)
{
    if (!display_state.target || !display_state.target->has_frame ||
        !display_state.target->pixels.bits)
        return false;
    const OffscreenTarget& t = *display_state.target;
    return SetDIBitsToDevice(device_context, 0, 0, display_state.view_width,
                             display_state.view_height, 0, 0, 0, display_state.view_height,
                             t.pixels.bits, reinterpret_cast<const BITMAPINFO*>(&t.pixels.header),
                             DIB_RGB_COLORS) != 0;
}
