// The display's scene: textures, the scroller's letters and the logo's bounce
// timer, one for the whole program (in display_state.h). The scene owns the letters and the
// texture names for the whole run; the textures go with the GL context.
// Texture names are OpenGL names (GLuint), kept as uint32_t so that this
// header stays free of GL.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "display/glyph_table.h"

struct CracktroScene {
    uint32_t font_texture = 0;
    // Seconds since the music last kicked the logo up. Written by the music
    // library's thread and by the renderer, so it is an atomic float.
    std::atomic<float> bounce_timer{0.0f};
    uint32_t picture_texture = 0;  // 0: no picture
    int32_t picture_width = 0;     // recorded with the picture, never drawn by
    int32_t picture_height = 0;
    uint32_t letter_count = 0;
    uint32_t logo_texture = 0;
    std::vector<GlyphQuad> letters;  // letter_count letters, in text order
};

static_assert(std::atomic<float>::is_always_lock_free,
              "the music callback must never wait on the renderer");

// The timer a cue leaves: one falling through the middle of its fall
// (0.2 < timer < 0.5) is lifted back 0.2 s; any other is kicked to the top (0).
float bounce_after_cue(float bounce_timer);

// A music cue: one load and one store of the shared timer. A renderer store
// between the two can drop one bounce, never corrupt the value.
void kick_bounce_timer(std::atomic<float>& bounce_timer);

// The renderer's step: one load and one store, dt seconds on.
void advance_bounce_timer(std::atomic<float>& bounce_timer, float dt);

// One letter per byte of text, in order, text_size bytes (its NUL included).
std::vector<GlyphQuad> make_letters(const char* text, uint32_t text_size);
