// Effects on the first tick of a row: the volume column, then the effect
// column, including those that move the song (jumps, breaks, loops, delays).
#include <algorithm>

#include "platform/bassmod/xm_effects.h"
#include "platform/bassmod/xm_replayer.h"

namespace {

// The value FT2 leaves in its volume column register after the tick-0
// volume column effect; multi-retrig on tick 0 only runs when it is zero.
uint8_t volume_column_residue(uint8_t v)
{
    // The result of 0 is what matters to the caller, so a column that sets volume 0 still lets the
    // tick-0 retrigger run, while volume 20 blocks it.
    if (volume_column_sets_volume(v))
        return volume_column_volume(v);
    switch (volume_command(v)) {
    case vc_fine_slide_down:
    case vc_fine_slide_up: return volume_command_param(v);
    case vc_vibrato_speed: return static_cast<uint8_t>(volume_command_param(v) << 2);
    // The cast drops the command bits and leaves the panning digit in the high nibble, so panning
    // digit 0 counts as zero here.
    case vc_set_panning: return static_cast<uint8_t>(v << 4);
    default: return v;
    }
}

}  // namespace

// Only commands that act once per row are handled here; slides, vibrato and tone portamento wait
// for volume_column_tick_effects.
void XmReplayer::volume_column_row_effects(XmChannel& ch)
{
    const uint8_t v = ch.volume_column;
    if (volume_column_sets_volume(v)) {
        set_real_volume(ch, volume_column_volume(v));
        ch.status |= xm_status_quick_volume;
        return;
    }
    switch (volume_command(v)) {
    case vc_fine_slide_down: set_real_volume(ch, ch.real_volume - volume_command_param(v)); break;
    case vc_fine_slide_up: set_real_volume(ch, ch.real_volume + volume_command_param(v)); break;
    case vc_vibrato_speed:
        // A zero digit keeps the earlier speed. Four position units are one step of the 32-step
        // wave, so digit 5 becomes 20 and moves five steps per tick, the same scale vibrato()
        // uses.
        if (volume_command_param(v))
            ch.vibrato_speed = static_cast<uint8_t>(volume_command_param(v) << 2);
        break;
    case vc_set_panning:
        // The shift pushes the command nibble out of the byte: digit 8 gives 128 and digit 15
        // gives 240, so the column cannot reach 255.
        ch.out_pan = static_cast<uint8_t>(v << 4);
        ch.status |= xm_status_panning;
        break;
    default: break;
    }
}

// The volume column goes first, so a volume or panning set by the effect column replaces the
// column's. Cases that return are finished; the others go on to global_row_effects.
void XmReplayer::row_effects(XmChannel& ch)
{
    volume_column_row_effects(ch);
    if (ch.effect == 0 && ch.param == 0)
        return;
    switch (ch.effect) {
    case fx_set_volume:
        set_real_volume(ch, std::min<int>(ch.param, 64));
        ch.status |= xm_status_quick_volume;
        return;
    case fx_set_panning:
        ch.out_pan = ch.param;
        ch.status |= xm_status_panning;
        return;
    case fx_multi_retrig:
        // Each nibble has its own memory: a parameter of 0x05 changes the speed to 5 and keeps the
        // last volume change.
        if (ch.param & 0x0F)
            ch.retrig_speed = ch.param & 0x0F;
        if (ch.param >> 4)
            ch.retrig_volume = ch.param >> 4;
        // Running on tick 0 also advances the retrigger count, so a row whose residue is not zero
        // counts one tick fewer.
        if (volume_column_residue(ch.volume_column) == 0)
            multi_retrig(ch);
        return;
    case fx_extra_fine_porta:
        // The high nibble picks the direction. The digit is passed on unscaled, a quarter of the
        // step the fine portamento in extended_row_effects takes for the same digit.
        if ((ch.param >> 4) == 0x1) {
            if (ch.param & 0x0F)
                ch.extra_fine_porta_up_speed = ch.param & 0x0F;
            slide_pitch_up(ch, ch.extra_fine_porta_up_speed);
            return;
        }
        if ((ch.param >> 4) == 0x2) {
            if (ch.param & 0x0F)
                ch.extra_fine_porta_down_speed = ch.param & 0x0F;
            slide_pitch_down(ch, ch.extra_fine_porta_down_speed);
            return;
        }
        break;
    default: break;
    }
    global_row_effects(ch);
}

// These effects write state shared by the whole song, so when several channels use one on the same
// row, the last one processed wins.
void XmReplayer::global_row_effects(XmChannel& ch)
{
    switch (ch.effect) {
    case fx_position_jump:
        // Lands on order `param` once this row is over.
        song_position_ = static_cast<int>(ch.param) - 1;
        // Clears a row set by a pattern break processed earlier on this row; a break processed
        // after the jump keeps its row.
        break_row_ = 0;
        jump_flag_ = true;
        break;
    case fx_pattern_break: {
        jump_flag_ = true;
        // The parameter is read as two decimal digits: 0x32 means row 32, not 50. Anything past 63
        // starts at row 0.
        const int row = (ch.param >> 4) * 10 + (ch.param & 0x0F);
        break_row_ = row <= 63 ? row : 0;
        break;
    }
    case fx_extended: extended_row_effects(ch); break;
    case fx_set_speed:
        // Values from 32 up are a tempo, lower ones a speed. Setting timer_ as well gives the
        // current row its new length at once and keeps speed_ - timer_ at 0 for this tick.
        if (ch.param >= 32) {
            tempo_ = ch.param;
        } else {
            speed_ = ch.param;
            timer_ = ch.param;
        }
        break;
    case fx_set_global_volume:
        global_volume_ = std::min<int>(ch.param, 64);
        all_volumes_changed();
        break;
    case fx_set_envelope_position: set_envelope_position(ch); break;
    default: break;
    }
}

void XmReplayer::extended_row_effects(XmChannel& ch)
{
    const uint8_t x = ch.param & 0x0F;
    switch (ch.param >> 4) {
    case ex_fine_porta_up:
        if (x)
            ch.fine_porta_up_speed = x;
        slide_pitch_up(ch, ch.fine_porta_up_speed << 2);
        break;
    case ex_fine_porta_down:
        if (x)
            ch.fine_porta_down_speed = x;
        slide_pitch_down(ch, ch.fine_porta_down_speed << 2);
        break;
    case ex_glissando: ch.glissando = x != 0; break;
    case ex_vibrato_waveform:
        // The low nibble holds the vibrato's waveform and the high nibble the tremolo's, so each
        // command must preserve the other half.
        ch.wave_control = static_cast<uint8_t>((ch.wave_control & 0xF0) | x);
        break;
    // Start row and count belong to the channel, the pending jump to the song. With x = 2 the
    // first pass stores 2 and jumps, the second counts down to 1 and jumps, the third reaches 0
    // and goes on: the rows play three times.
    case ex_pattern_loop:
        if (x == 0) {
            ch.loop_row = static_cast<uint8_t>(row_);
        } else if (ch.loop_count == 0) {
            ch.loop_count = x;
            break_row_ = ch.loop_row;
            break_flag_ = true;
        } else if (--ch.loop_count > 0) {
            break_row_ = ch.loop_row;
            break_flag_ = true;
        }
        break;
    case ex_tremolo_waveform:
        ch.wave_control = static_cast<uint8_t>((x << 4) | (ch.wave_control & 0x0F));
        break;
    case ex_fine_volume_up:
        if (x)
            ch.fine_volume_up_speed = x;
        set_real_volume(ch, ch.real_volume + ch.fine_volume_up_speed);
        break;
    case ex_fine_volume_down:
        if (x)
            ch.fine_volume_down_speed = x;
        set_real_volume(ch, ch.real_volume - ch.fine_volume_down_speed);
        break;
    case ex_note_cut:
        if (x == 0) {
            // Clearing real_volume too makes later slides start from 0 instead of bringing the old
            // volume back.
            ch.real_volume = ch.out_volume = 0;
            ch.status |= xm_status_volume | xm_status_quick_volume;
        }
        break;
    case ex_pattern_delay:
        // A delay already counting down is left alone, so the same command met again cannot start
        // it over.
        if (pattern_delay_left_ == 0)
            pattern_delay_ = x + 1;
        break;
    default: break;
    }
}

// Lxx moves both envelopes to tick xx. FT2 sets the panning envelope only
// when the volume envelope has its sustain flag.
void XmReplayer::set_envelope_position(XmChannel& ch)
{
    const ReplayInstrument& ins = *ch.instrument;
    if (envelope_enabled(ins.volume_envelope))
        ch.volume_envelope = seek_envelope(ins.volume_envelope, ch.param, ch.volume_envelope);
    // The panning envelope's own flags are not consulted here.
    if (ins.volume_envelope.flags & envelope_sustain)
        ch.panning_envelope = seek_envelope(ins.panning_envelope, ch.param, ch.panning_envelope);
}
