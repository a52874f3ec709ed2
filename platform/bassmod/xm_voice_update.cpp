// What a channel's voice hears after each tick: the fadeout, the volume and
// panning envelopes and auto-vibrato on top of what the effects left.
#include <algorithm>
#include <cstdlib>

#include "platform/bassmod/xm_effects.h"
#include "platform/bassmod/xm_replayer.h"
#include "platform/bassmod/xm_tables.h"

void XmReplayer::update_fadeout(XmChannel& ch)
{
    if (ch.sustained)
        return;
    ch.status |= xm_status_volume;
    if (ch.fadeout_amplitude >= ch.fadeout_speed) {
        ch.fadeout_amplitude -= ch.fadeout_speed;
    } else {
        ch.fadeout_amplitude = 0;
        ch.fadeout_speed = 0;
    }
}

void XmReplayer::update_auto_vibrato(XmChannel& ch)
{
    const ReplayInstrument& ins = *ch.instrument;
    if (ins.vibrato_depth == 0) {
        ch.final_period = ch.out_period;
        return;
    }
    uint32_t amplitude;
    if (ch.auto_vibrato_sweep > 0) {
        amplitude = ch.auto_vibrato_sweep;
        if (ch.sustained) {
            amplitude += ch.auto_vibrato_amplitude;
            if ((amplitude >> 8) > ins.vibrato_depth) {
                amplitude = ins.vibrato_depth << 8;
                ch.auto_vibrato_sweep = 0;
            }
            ch.auto_vibrato_amplitude = static_cast<uint16_t>(amplitude);
        }
    } else {
        amplitude = ch.auto_vibrato_amplitude;
    }
    ch.auto_vibrato_position = static_cast<uint8_t>(ch.auto_vibrato_position + ins.vibrato_rate);
    const uint8_t pos = ch.auto_vibrato_position;
    int value;
    switch (ins.vibrato_type) {
    case 1: value = pos > 127 ? 64 : -64; break;
    case 2: value = (((pos >> 1) + 64) & 127) - 64; break;
    case 3: value = (((0 - (pos >> 1)) + 64) & 127) - 64; break;
    default: value = xm_auto_vibrato_sine[pos]; break;
    }
    value = (value * static_cast<int>(amplitude)) >> (6 + 8);
    int period = ch.out_period + value;
    if (period > max_period)
        period = 0;
    ch.final_period = static_cast<uint32_t>(std::max(0, period));
    ch.status |= xm_status_period;
}

void XmReplayer::update_voice(XmChannel& ch)
{
    const ReplayInstrument& ins = *ch.instrument;
    update_fadeout(ch);
    // FT2's volume in whole steps of 1/256, truncated as FT2 works it out:
    // the envelope's value whole (0..64) times the note's volume (0..64) and
    // the fadeout (0..32768) over 2^18, or the volume times 16 and the
    // fadeout over 2^16, both 0..512; then times the global volume over 2^7.
    int32_t level;
    if (envelope_enabled(ins.volume_envelope)) {
        const int32_t envelope =
            advance_envelope(ins.volume_envelope, ch.volume_envelope, ch.sustained) >> 8;
        level = (envelope * ch.out_volume * ch.fadeout_amplitude) >> 18;
        ch.status |= xm_status_volume;
    } else {
        level = ((ch.out_volume << 4) * ch.fadeout_amplitude) >> 16;
    }
    ch.final_volume = static_cast<float>((level * global_volume_) >> 7) / 256.0f;
    if (envelope_enabled(ins.panning_envelope)) {
        const int32_t value =
            advance_envelope(ins.panning_envelope, ch.panning_envelope, ch.sustained);
        // The envelope swings the pan around its set position, by at most
        // the distance to the nearer edge. FT2 adds the swing in a byte: at
        // the envelope's top a pan at or right of the centre reaches 256 and
        // wraps round to 0, hard left.
        const int room = 128 - std::abs(ch.out_pan - 128);
        const int swing = ((value - 32 * 256) * room) >> 13;
        ch.final_pan = static_cast<uint8_t>((ch.out_pan + swing) & 0xFF);
        ch.status |= xm_status_panning;
    } else {
        ch.final_pan = ch.out_pan;
    }
    update_auto_vibrato(ch);
}
