/*
 * Declares the creation of the display window and the set-up and release of its OpenGL context.
 */
#pragma once
#include <windows.h>
void create_display_window(HINSTANCE instance, HWND host);
void create_gl_context(HWND window, HDC* device_context_out, HGLRC* gl_context_out);
void release_gl_context(HWND window, HDC device_context, HGLRC gl_context);
