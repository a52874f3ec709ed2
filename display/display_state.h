// The display's state for the whole run, in one place: the view's size, the
// frame clock, the scene and the off-screen target with its last frame. Main
// thread only, except the scene's bounce timer (see cracktro_scene.h).
#pragma once

#include <cstdint>
#include <optional>

#include "display/cracktro_scene.h"
#include "display/frame_clock.h"
#include "display/offscreen_target.h"

struct DisplayState {
    // Pixels; set when the child is created (the host's client area), then fixed.
    int32_t view_width = 0;
    int32_t view_height = 0;
    FrameClock clock;
    CracktroScene scene;
    // None before the context is made, after its release or when no target
    // could be made.
    std::optional<OffscreenTarget> target;
};

extern DisplayState display_state;
