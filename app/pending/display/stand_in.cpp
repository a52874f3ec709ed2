/*
 * Draws nothing and creates no window or context; the one state kept is the picture texture, 0
 * until display_set_picture stores one, which display_picture_texture hands back for reuse.
 */
#include "display/display_window.h"
#include "display/frame_renderer.h"
#include "display/gl_context.h"
#include "display/scene_setup.h"
void create_display_window(HINSTANCE, HWND) {}
void create_gl_context(HWND, HDC* dc, HGLRC* gl) { *dc = nullptr; *gl = nullptr; }
void release_gl_context(HWND, HDC, HGLRC) {}
void build_scene() {}
void render_frame(HDC) {}
static uint32_t picture_texture;
uint32_t display_picture_texture() { return picture_texture; }
void display_set_picture(int32_t, int32_t, uint32_t texture) { picture_texture = texture; }
