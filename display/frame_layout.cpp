/*
 * Plain arithmetic for the renderer: positions, scales and colours are derived from the clock's
 * values and the bounce timer, and no state is kept between calls. The logo and the letters share
 * the kick functions, so both react to a cue over the same interval.
 */
#include "display/frame_layout.h"

#include <cmath>

int wave(double x, int amplitude)
{
    return static_cast<int>(amplitude * (std::sin(x) + 1.0) / 2.0);
}

bool kick_active(float bounce_timer) { return bounce_timer > -0.5f && bounce_timer < 0.5f; }

float kick_strength(float bounce_timer) { return 0.5f - std::fabs(bounce_timer); }

float logo_height(float bounce_timer, float lag)
{
    if (!kick_active(bounce_timer))
        return logo_rest_height;
    // With timer 0.1 and lag 0.1: strength 0.4, rise 0.3, height 1.4 x 0.09 - 0.1 = 0.026.
    const float rise = kick_strength(bounce_timer) - lag;
    return 1.4f * rise * rise + logo_rest_height;
}

LetterWindow visible_letters(float scroll_position, int32_t view_width)
{
    const int32_t last = static_cast<int32_t>(scroll_position);
    // At scroll 60.5 and width 450: last is 60, first is 60 - 50 - 1 = 9. Early in the scroll
    // first is negative.
    return {last + view_width / -9 - 1, last};
}

float letter_lift(uint32_t index, float scroll_position)
{
    return static_cast<float>(std::sin(0.1 * (static_cast<float>(index) - scroll_position)));
}

float letter_stretch(uint32_t index, float scroll_position, float bounce_timer)
{
    float stretch =
        static_cast<float>(1.0 + 0.4 * std::sin(static_cast<float>(index) - scroll_position));
    // The test is needed because strength is negative outside the kick, and its square would
    // stretch the letter again.
    if (kick_active(bounce_timer)) {
        const float strength = kick_strength(bounce_timer);
        stretch += 4.5f * strength * strength;
    }
    return stretch;
}

std::array<CornerColour, 4> background_colours(float colour_phase, bool has_picture)
{
    const double c = colour_phase;
    auto w = [](double x, int amplitude) { return static_cast<uint8_t>(wave(x, amplitude)); };
    if (has_picture) {
        // A tint between 200 and 242, so the picture keeps most of its light.
        return {{
            {200, w(1.5 * c, 242), 200, 255},
            {w(c + 2.5, 242), w(2 * c, 200), 242, 255},
            {200, 200, w(c + 1.5, 242), 255},
            {w(1.2 * c - 0.5, 242), 242, 200, 255},
        }};
    }
    return {{
        {255, w(1.5 * c, 255), 255, 255},
        {w(c + 2.5, 255), w(2 * c, 255), 255, 255},
        {255, 255, w(c + 1.5, 255), 255},
        {w(1.2 * c - 0.5, 255), 255, 255, 255},
    }};
}
