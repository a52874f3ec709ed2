#include "display/gl_context.h"

namespace {

// Double-buffered RGBA with 24 colour and 16 depth bits, main plane; no
// alpha, accumulation or stencil bits. Depth testing is never enabled.
PIXELFORMATDESCRIPTOR display_pixel_format() {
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

static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "the request's nSize");

}  // namespace

void create_gl_context(HWND window, HDC* device_context_out, HGLRC* gl_context_out) {
    HDC device_context = GetDC(window);
    *device_context_out = device_context;
    const PIXELFORMATDESCRIPTOR request = display_pixel_format();
    SetPixelFormat(device_context, ChoosePixelFormat(device_context, &request), &request);
    HGLRC gl_context = wglCreateContext(device_context);
    *gl_context_out = gl_context;
    // No viewport or projection is ever set: the default viewport is the
    // whole child and both matrices stay identity, so -1..1 spans the view.
    wglMakeCurrent(device_context, gl_context);
}

void release_gl_context(HWND window, HDC device_context, HGLRC gl_context) {
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(gl_context);
    ReleaseDC(window, device_context);
}
