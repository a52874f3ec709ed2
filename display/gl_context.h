// The display's OpenGL context: created once on the child window's own DC
// and made current on the main thread, released once at shutdown. The caller
// keeps the DC and the context in between; the DC presents every frame.
#pragma once

#include <windows.h>

void create_gl_context(HWND window, HDC* device_context_out, HGLRC* gl_context_out);
void release_gl_context(HWND window, HDC device_context, HGLRC gl_context);
