// Draws one frame of the display into the off-screen target and copies it
// into the display window: the tinted background (picture or colours), the
// bouncing logo with two fading copies, and the sine scroller. Also the picture slot the image sources use.
#pragma once

#include <windows.h>

#include <cstdint>

#include "display/frame_clock.h"
#include "display/glyph_table.h"

// One frame at the current clock() reading, copied onto device_context (the
// display window's DC).
void render_frame(HDC device_context);

// The drawing of one frame at the clock's current state, without timing and
// without presenting: what render_frame draws between the two.
void draw_frame();

// One letter as a unit quad (-1..1) under the current matrix, from its font cell.
void draw_letter(const GlyphQuad& glyph);

// The texture name SOIL should reuse for a new picture; 0 when there is none.
uint32_t display_picture_texture();

// Makes `texture` the background from the next frame on (0: colours alone)
// and records the picture's size; deletes nothing and draws nothing.
void display_set_picture(int32_t width, int32_t height, uint32_t texture);
