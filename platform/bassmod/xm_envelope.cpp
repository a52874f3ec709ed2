#include "platform/bassmod/xm_envelope.h"

#include <algorithm>

EnvelopeState restarted_envelope(EnvelopeState state)
{
    state.tick = 0xFFFF;
    state.point = 0;
    return state;
}

EnvelopeState released_envelope(const ReplayEnvelope& env, EnvelopeState state)
{
    const uint16_t x = env.x[state.point];
    if (state.tick >= x)
        state.tick = static_cast<uint16_t>(x - 1);
    return state;
}

namespace {

// On reaching point `pos - 1`: the loop jumps back from its end, except
// where that end is also the sustain point of a note already keyed off.
// Returns the point to head for.
int loop_back(const ReplayEnvelope& env, EnvelopeState& state, bool sustained, int pos)
{
    --pos;
    const bool released_at_sustain =
        (env.flags & envelope_sustain) && pos == env.sustain && !sustained;
    if (pos == env.loop_end && !released_at_sustain) {
        pos = env.loop_start < xm_max_envelope_points ? env.loop_start : 0;
        state.tick = env.x[pos];
        state.value = env.y[pos] << 8;
    }
    return pos + 1;
}

// A tick that lands on a point: heads for the next one, or holds on a
// sustain point. Returns true when a new segment starts to interpolate, in
// which case this tick is heard at the point's value.
bool reach_point(const ReplayEnvelope& env, EnvelopeState& state, bool sustained)
{
    state.value = env.y[state.point] << 8;
    int pos = state.point + 1;
    if (env.flags & envelope_loop)
        pos = loop_back(env, state, sustained, pos);
    if (pos >= env.points) {
        state.step = 0;
        return false;
    }
    if ((env.flags & envelope_sustain) && sustained && pos - 1 == env.sustain) {
        state.step = 0;
        return false;
    }
    state.point = static_cast<uint8_t>(pos);
    state.step = 0;
    if (env.x[pos] <= env.x[pos - 1])
        return false;
    state.step = (env.y[pos] - env.y[pos - 1]) * 256 / (env.x[pos] - env.x[pos - 1]);
    return true;
}

}  // namespace

int32_t advance_envelope(const ReplayEnvelope& env, EnvelopeState& state, bool sustained)
{
    if (++state.tick == env.x[state.point] && reach_point(env, state, sustained))
        return state.value;
    state.value += state.step;
    int32_t out = state.value;
    // Past 64, as FT2 reads it: a value over 128 is full, a smaller
    // overshoot silence.
    if (out > 64 * 256) {
        out = out > 128 * 256 ? 64 * 256 : 0;
        state.step = 0;
    }
    if (out < 0) {
        out = 0;
        state.step = 0;
    }
    return out;
}

EnvelopeState seek_envelope(const ReplayEnvelope& env, int target, EnvelopeState state)
{
    state.tick = static_cast<uint16_t>(target - 1);
    int pos = 0;
    bool plain = true;
    int offset = target;
    if (env.points > 1) {
        ++pos;
        for (int i = 0; i < env.points - 1; ++i) {
            if (offset < env.x[pos]) {
                --pos;
                offset -= env.x[pos];
                if (offset == 0) {
                    plain = false;
                    break;
                }
                if (env.x[pos + 1] <= env.x[pos]) {
                    plain = true;
                    break;
                }
                int32_t step = (((env.y[pos + 1] - env.y[pos]) & 0xFF) << 8);
                step = static_cast<int32_t>(static_cast<int16_t>(step));
                step /= (env.x[pos + 1] - env.x[pos]);
                state.step = step;
                state.value = step * (offset - 1) + ((env.y[pos] & 0xFF) << 8);
                ++pos;
                plain = false;
                break;
            }
            ++pos;
        }
        // A segment that does not move forward stops the walk one point back
        // already; from the first point that would leave the envelope.
        if (plain)
            pos = std::max(0, pos - 1);
    }
    if (plain) {
        state.step = 0;
        state.value = (env.y[pos] & 0xFF) << 8;
    }
    if (pos >= env.points)
        pos = std::max(0, env.points - 1);
    state.point = static_cast<uint8_t>(pos);
    return state;
}
