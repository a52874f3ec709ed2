// Where and in which colours the renderer draws: the background's corner
// colours, the logo's bounce, the scroller's visible letters and their wave.
// Heights are in the view's units (-1 bottom to 1 top); colours are bytes.
#pragma once

#include <array>
#include <cstdint>

// The integer part of amplitude x (sin x + 1) / 2: 0 to amplitude.
int wave(double x, int amplitude);

// The kick of a music cue lasts while -0.5 < bounce_timer < 0.5; its strength
// falls from 0.5 just after the cue to 0.
bool kick_active(float bounce_timer);
float kick_strength(float bounce_timer);

// Seconds the two trailing logo copies lag behind the logo, and their alphas.
constexpr float logo_copy_lag[3] = {0.1f, 0.2f, 0.0f};
constexpr uint8_t logo_copy_alpha[3] = {130, 110, 255};
constexpr float logo_rest_height = -0.1f;

// Height of a logo copy's centre: 1.4 x (strength - lag)^2 - 0.1 during a
// kick, the rest height otherwise. Not clamped: a copy whose lag exceeds the
// remaining strength rises again slightly until the kick ends.
float logo_height(float bounce_timer, float lag);

// Letters first..last (inclusive) are drawn: last is the scroll position
// truncated, first = last + (view_width / -9) - 1 in truncating integer division.
struct LetterWindow {
    int32_t first;
    int32_t last;
};
LetterWindow visible_letters(float scroll_position, int32_t view_width);

// Vertical offset of letter i in scroller units (16 pixels): the sine wave
// with a period of about 62.8 letters.
float letter_lift(uint32_t index, float scroll_position);
// Vertical scale of letter i: breathes between 0.6 and 1.4, and a kick
// stretches it by up to 4.5 x 0.5^2 = 1.125 more.
float letter_stretch(uint32_t index, float scroll_position, float bounce_timer);

struct CornerColour {
    uint8_t red, green, blue, alpha;
};
// The background quad's corner colours, top-left, top-right, bottom-right,
// bottom-left: a tint of 200..242 over a picture, 255-based colours without.
std::array<CornerColour, 4> background_colours(float colour_phase, bool has_picture);
