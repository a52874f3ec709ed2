/*
 * Time advances in pairs of calls: start_frame measures against the previous reading and end_frame
 * stores the new one, so without end_frame the next dt would count this frame's time again.
 */
#include "display/frame_clock.h"

float frame_seconds(int32_t current_ticks, int32_t previous_ticks)
{
    // Subtracted as integers first: 5016 - 5000 gives exactly 16, then 0.016 seconds.
    return static_cast<float>(current_ticks - previous_ticks) / 1000.0f;
}

float scroll_wrap_limit(uint32_t letter_count, int32_t view_width)
{
    return static_cast<float>(letter_count) + static_cast<float>(view_width) / 9.0f;
}

float start_frame(FrameClock& clock, int32_t ticks, uint32_t letter_count, int32_t view_width)
{
    clock.current_ticks = ticks;
    const float dt = frame_seconds(clock.current_ticks, clock.previous_ticks);
    clock.scroll_position += scroll_letters_per_second * dt;
    if (clock.scroll_position > scroll_wrap_limit(letter_count, view_width)) {
        clock.scroll_position = 0;
    }
    clock.colour_phase += dt;
    return dt;
}

void end_frame(FrameClock& clock) { clock.previous_ticks = clock.current_ticks; }
