/*
 * Works out the bounce timer's value at a cue and at each step, and turns a text into glyphs.
 */
#include "display/cracktro_scene.h"

float bounce_after_cue(float bounce_timer)
{
    // Both bounds are exclusive: 0.3 gives about 0.1, but 0.5 gives 0.
    if (bounce_timer > 0.2f && bounce_timer < 0.5f)
        return bounce_timer - 0.2f;
    return 0.0f;
}

void kick_bounce_timer(std::atomic<float>& bounce_timer)
{
    bounce_timer.store(bounce_after_cue(bounce_timer.load()));
}

void advance_bounce_timer(std::atomic<float>& bounce_timer, float dt)
{
    bounce_timer.store(bounce_timer.load() + dt);
}

std::vector<GlyphQuad> make_letters(const char* text, uint32_t text_size)
{
    std::vector<GlyphQuad> letters;
    letters.reserve(text_size);
    for (uint32_t i = 0; i < text_size; ++i) {
        letters.push_back(make_glyph(static_cast<uint8_t>(text[i])));
    }
    return letters;
}
