// The display's frame clock: clock() readings in milliseconds (1000 ticks per
// second), the scroller's position in letters and the colour phase in seconds.
#pragma once

#include <cstdint>

struct FrameClock {
    int32_t current_ticks = 0;   // clock() at the start of this frame
    int32_t previous_ticks = 0;  // the previous frame's reading; 0 before the first
    float scroll_position = 0;   // letters the scroller has moved
    float colour_phase = 0;      // seconds of background colour animation
};

// Scroller speed: 10 letters (90 pixels) per second.
constexpr float scroll_letters_per_second = 10.0f;

// Seconds since the previous frame, in single precision. Before the first
// frame previous_ticks is 0, so the first frame advances by the whole reading.
float frame_seconds(int32_t current_ticks, int32_t previous_ticks);

// The position past which the scroller starts again at 0: every letter has
// left the view, which is view_width / 9 letters wide.
float scroll_wrap_limit(uint32_t letter_count, int32_t view_width);

// Takes this frame's reading, moves the scroller (wrapping strictly past the
// limit, never at it) and the colour phase on by dt; returns dt. The previous
// reading is left for end_frame, once the frame has been presented.
float start_frame(FrameClock& clock, int32_t ticks, uint32_t letter_count, int32_t view_width);
void end_frame(FrameClock& clock);
