// Turns the replayer's per-channel voice state into sound: linear
// interpolation over the module's float sample data, square-root panning
// as FT2, and short volume ramps so that no step in volume clicks.
// The mixer points into the module's samples; the module outlives it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/bassmod/xm_replayer.h"

struct XmVoice {
    const ReplaySample* sample = nullptr;
    uint64_t position = 0;  // 32.32 fixed point, frames
    uint64_t step = 0;      // 32.32 fixed point, frames per output frame
    bool active = false;
    bool fading = false;  // a cut-off voice that stops once ramped to silence
    // The volume (0..1) and pan (0..255) the voice was last given. As in
    // FT2, a voice takes a channel's volume only when its volume status is
    // set and its pan only when its panning status is: a pan the replayer
    // changes without saying so (a delayed key-off with volume-column
    // panning) is not heard.
    float volume = 0.0f;
    uint8_t pan = 128;
    float left = 0.0f, right = 0.0f;  // current gains
    float target_left = 0.0f, target_right = 0.0f;
    float delta_left = 0.0f, delta_right = 0.0f;
    uint32_t ramp_left = 0;  // frames of ramp still to go
};

class XmMixer {
public:
    void reset(int channels, uint32_t sample_rate);
    // Reads the channel's status after a tick and updates its voice; the
    // status is cleared. `tick_frames` is the length of the coming tick.
    void follow(XmChannel& ch, int index, bool linear_periods, uint32_t tick_frames);
    // Adds `frames` stereo frames into `mix` (interleaved left, right).
    void mix(float* mix, size_t frames);

private:
    void set_target(XmVoice& v, float left, float right, uint32_t ramp);
    static void mix_voice(XmVoice& v, float* mix, size_t frames);

    uint32_t rate_ = 44100;
    uint32_t quick_ramp_ = 220;
    std::vector<XmVoice> voices_;  // per channel: the playing voice, then its fading one
};
