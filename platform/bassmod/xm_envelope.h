// One instrument envelope as FT2 runs it for a channel: the tick counter,
// the point it heads for and the value between points, in 8.8 fixed point
// (volume 0..64 << 8; panning the same with 32 << 8 as the centre).
// The envelope's points belong to the instrument; the state to the channel.
#pragma once

#include <cstdint>

#include "platform/bassmod/xm_module.h"

// The flags byte of an instrument's envelope.
constexpr uint8_t envelope_on = 1;
constexpr uint8_t envelope_sustain = 2;
constexpr uint8_t envelope_loop = 4;

struct EnvelopeState {
    uint16_t tick = 0;  // FT2's counter: 0xFFFF starts again at the first point
    uint8_t point = 0;  // the point the envelope heads for
    int32_t value = 0;  // 8.8
    int32_t step = 0;   // added each tick between two points, 8.8
};

inline bool envelope_enabled(const ReplayEnvelope& env) { return (env.flags & envelope_on) != 0; }

// The state of a note that starts: the first point on the next tick.
EnvelopeState restarted_envelope(EnvelopeState state);
// The state after a key-off: a tick at or past the current point's goes
// back to just before it, so that the envelope leaves its sustain point.
EnvelopeState released_envelope(const ReplayEnvelope& env, EnvelopeState state);
// Advances `state` by a tick and returns the value heard on that tick
// (8.8), following FT2's point, sustain and loop rules. `sustained` is
// false once the note is keyed off.
int32_t advance_envelope(const ReplayEnvelope& env, EnvelopeState& state, bool sustained);
// The state Lxx gives: the envelope moved to tick `target`, interpolated
// as FT2 does. What FT2 leaves untouched is taken from `state`.
EnvelopeState seek_envelope(const ReplayEnvelope& env, int target, EnvelopeState state);
