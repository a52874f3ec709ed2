#include "display/display_window.h"
#include "display/frame_renderer.h"
#include "display/scene.h"
void create_display_window(HINSTANCE, HWND) {}
void create_gl_context(HWND, HDC* dc, HGLRC* gl) { *dc = nullptr; *gl = nullptr; }
void release_gl_context(HWND, HDC, HGLRC) {}
void build_scene() {}
void render_frame(HDC) {}
static unsigned picture_texture;
unsigned display_picture_texture() { return picture_texture; }
void display_set_picture(int, int, unsigned texture) { picture_texture = texture; }
