// Effects on the ticks of a row after its first: slides, vibrato and
// tremolo, arpeggio, retriggers, tremor, and the delayed notes and cuts.
#include <algorithm>

#include "platform/bassmod/xm_effects.h"
#include "platform/bassmod/xm_replayer.h"
#include "platform/bassmod/xm_tables.h"

namespace {

// The swing (0..255) of a vibrato or tremolo at `position` (0..255, a
// whole cycle) for the E4x/E7x waveform: 0 sine, 1 ramp, 2 and 3 square.
// The ramp falls in the cycle's second half, which FT2 decides from
// `ramp_half_position`: the vibrato's position, for the tremolo too.
int waveform_swing(uint8_t waveform, uint8_t position, uint8_t ramp_half_position)
{
    // Both halves of the cycle give the same 32 steps: positions 64 and 192 both give step 16, the
    // peak. The callers add or subtract the swing depending on the half.
    const int step = (position >> 2) & 0x1F;
    switch (waveform & 3) {
    case 0: return xm_vibrato_table[step];
    case 1: {
        // The ramp climbs from 0 to 248 in steps of 8; inverted, it falls from 255 to 7.
        const int ramp = (step * 8) & 0xFF;
        return ramp_half_position >= 128 ? ramp ^ 0xFF : ramp;
    }
    default: return 255;
    }
}

// What the volume column or an Rxy retrigger sets again on a note that
// starts once more: its volume, or its panning.
void reapply_volume_column(XmChannel& ch)
{
    const uint8_t v = ch.volume_column;
    if (volume_column_sets_volume(v))
        ch.out_volume = ch.real_volume = volume_column_volume(v);
    else if (volume_command(v) == vc_set_panning)
        ch.out_pan = static_cast<uint8_t>(volume_command_param(v) << 4);
}

// Rxy's volume change x on each retrigger.
int retrigged_volume(uint8_t change, int v)
{
    // Results may leave 0..64, as 3 - 16 = -13 does, so the caller must clamp them. Changes 0 and
    // 8 keep the volume.
    switch (change) {
    case 0x1: return v - 1;
    case 0x2: return v - 2;
    case 0x3: return v - 4;
    case 0x4: return v - 8;
    case 0x5: return v - 16;
    case 0x6: return (v >> 1) + (v >> 3) + (v >> 4);
    case 0x7: return v >> 1;
    case 0x9: return v + 1;
    case 0xA: return v + 2;
    case 0xB: return v + 4;
    case 0xC: return v + 8;
    case 0xD: return v + 16;
    case 0xE: return (v >> 1) + v;
    case 0xF: return v + v;
    default: return v;
    }
}

}  // namespace

void XmReplayer::volume_column_tick_effects(XmChannel& ch)
{
    const uint8_t v = ch.volume_column;
    const uint8_t x = volume_command_param(v);
    switch (volume_command(v)) {
    case vc_slide_down: set_real_volume(ch, ch.real_volume - x); break;
    case vc_slide_up: set_real_volume(ch, ch.real_volume + x); break;
    case vc_vibrato:
        // A zero digit keeps the last depth. The speed comes from an earlier command, as this one
        // carries only a depth.
        if (x)
            ch.vibrato_depth = x;
        vibrato_step(ch);
        break;
    case vc_panning_slide_left: {
        // FT2 slides left through an 8-bit wrap: a slide past 0 lands on 0
        // only when the sum does not carry.
        const int sum = static_cast<uint8_t>(0 - x) + ch.out_pan;
        // With x = 3, panning 100 gives 253 + 100 = 353, which wraps to 97; panning 2 gives 255,
        // no carry, and lands on 0. An x of 0 does not carry either, so it puts the panning at 0
        // at once.
        ch.out_pan = static_cast<uint8_t>(sum < 256 ? 0 : sum);
        ch.status |= xm_status_panning;
        break;
    }
    case vc_panning_slide_right:
        ch.out_pan = static_cast<uint8_t>(std::min(255, ch.out_pan + x));
        ch.status |= xm_status_panning;
        break;
    case vc_tone_porta: tone_portamento(ch); break;
    default: break;
    }
}

// The volume column and the effect column both act, so a row with tone portamento in each slides
// twice per tick. The result is true only when a delayed note struck its sample.
bool XmReplayer::tick_effects(XmChannel& ch)
{
    volume_column_tick_effects(ch);
    if ((ch.effect == 0 && ch.param == 0) || ch.effect >= fx_count)
        return false;
    switch (ch.effect) {
    case fx_arpeggio: arpeggio(ch); break;
    // A zero parameter repeats the last speed. FT2's periods are four times finer than the
    // format's slide units, so parameter 3 moves 12 per tick.
    case fx_porta_up:
        if (ch.param)
            ch.porta_up_speed = ch.param;
        slide_pitch_up(ch, ch.porta_up_speed * 4);
        break;
    case fx_porta_down:
        if (ch.param)
            ch.porta_down_speed = ch.param;
        slide_pitch_down(ch, ch.porta_down_speed * 4);
        break;
    case fx_tone_porta: tone_portamento(ch); break;
    case fx_vibrato: vibrato(ch); break;
    case fx_tone_porta_volume_slide:
        tone_portamento(ch);
        volume_slide(ch);
        break;
    // The parameter belongs to the volume slide here, so vibrato_step is called directly;
    // vibrato() would take it as a new speed and depth.
    case fx_vibrato_volume_slide:
        vibrato_step(ch);
        volume_slide(ch);
        break;
    case fx_tremolo: tremolo(ch); break;
    case fx_volume_slide: volume_slide(ch); break;
    case fx_extended: return extended_tick_effects(ch);
    case fx_global_volume_slide: global_volume_slide(ch); break;
    case fx_key_off:
        // timer_ counts down from speed_, so the difference is the tick's number in the row: at
        // speed 6, timer 4 is tick 2.
        if (speed_ - timer_ == (ch.param & 31))
            key_off(ch);
        break;
    case fx_panning_slide: panning_slide(ch); break;
    case fx_multi_retrig: multi_retrig(ch); break;
    case fx_tremor: tremor(ch); break;
    default: break;
    }
    return false;
}

// Returns true when a delayed note struck its sample on this tick.
bool XmReplayer::extended_tick_effects(XmChannel& ch)
{
    const int x = ch.param & 0x0F;
    const int tick = (speed_ - timer_) & 0xFF;
    switch (ch.param >> 4) {
    case ex_retrig:
        // The zero test also guards the division. At speed 6, x = 2 retriggers on ticks 2 and 4.
        if (x != 0 && tick % x == 0) {
            start_tone(ch, 0, 0, 0);
            retrig_envelopes(ch);
        }
        // A retrigger is not reported as a strike, so start_tone's result is dropped.
        return false;
    case ex_note_cut:
        // An x not below the row's speed is not reached, so at speed 6 a cut at 7 has no effect.
        // Tick 0 is handled by extended_row_effects.
        if (tick == x) {
            ch.out_volume = ch.real_volume = 0;
            ch.status |= xm_status_volume | xm_status_quick_volume;
        }
        return false;
    case ex_note_delay: {
        if (tick != x)
            return false;
        // Uses the note kept from the row's cell. The order below matters: the volume column comes
        // last, so its volume replaces the one retrig_volume brings back.
        const bool struck = start_tone(ch, ch.cell_note, 0, 0);
        if (ch.cell_instrument > 0)
            retrig_volume(ch);
        retrig_envelopes(ch);
        reapply_volume_column(ch);
        return struck;
    }
    default: return false;
    }
}

void XmReplayer::arpeggio(XmChannel& ch)
{
    // The table is indexed by the countdown, not the tick number: at speed 6, timer values 5 to 1
    // play the low nibble, high nibble, base, low nibble and high nibble.
    const uint8_t step = xm_arpeggio_table[timer_ & 0xFF];
    if (step == 0) {
        ch.out_period = ch.real_period;
    } else {
        // Only real_period is read and only out_period written, so the steps do not add up from
        // tick to tick. The shifted notes are snapped to a semitone, while the base step keeps a
        // slid period as it is.
        const int add = step == 1 ? (ch.param >> 4) : (ch.param & 0x0F);
        ch.out_period = snap_to_note(ch, ch.real_period, add);
    }
    ch.status |= xm_status_period;
}

// The period of the note at or just above `period` (FT2's binary search
// over its note table, in its own units of half table entries), moved up
// by `add_notes` semitones.
uint16_t XmReplayer::snap_to_note(const XmChannel& ch, uint16_t period, int add_notes) const
{
    // One semitone is 32 of these units. Finetune 0 gives 32, so lo = 0 stands for table index 16,
    // the first note.
    const int fine = (((ch.finetune >> 3) + 16) << 1);
    int hi = (8 * 12 * 16) * 2;
    int lo = 0;
    for (int i = 0; i < 8; ++i) {
        const int mid = (((lo + hi) >> 1) & ~0x1F) + fine;
        const int look_up = std::max(0, mid - 16);
        // Periods fall as the index rises, and the comparison is made half a semitone below the
        // middle note, so the search settles on the nearest semitone. With linear periods and
        // finetune 0, 4576..4639 all give 4608.
        if (period >= xm_note_period(module_.linear_periods, look_up >> 1))
            hi = (mid - fine) & ~0x1F;
        else
            lo = (mid - fine) & ~0x1F;
    }
    int result = lo + fine + (add_notes << 5);
    // Caps the index at 1551, so notes added near the top stay at the end of the range.
    if (result >= (8 * 12 * 16 + 15) * 2 - 1)
        result = (8 * 12 * 16 + 15) * 2;
    return xm_note_period(module_.linear_periods, result >> 1);
}

// Direction 2 lowers the period and 1 raises it, stopping at want_period either way. Arrival
// leaves the direction at 1, where further calls overshoot and land on the target again, so the
// pitch holds there.
void XmReplayer::tone_portamento(XmChannel& ch)
{
    if (ch.porta_direction == 0)
        return;
    if (ch.porta_direction > 1) {
        // Computed as int so that a large speed gives a negative number, which counts as arrived,
        // instead of wrapping to a huge period.
        const int p = ch.real_period - ch.porta_speed;
        if (p <= ch.want_period) {
            ch.porta_direction = 1;
            ch.real_period = ch.want_period;
        } else {
            ch.real_period = static_cast<uint16_t>(p);
        }
    } else {
        const int p = ch.real_period + ch.porta_speed;
        if (p >= ch.want_period) {
            ch.porta_direction = 1;
            ch.real_period = ch.want_period;
        } else {
            ch.real_period = static_cast<uint16_t>(p);
        }
    }
    // Only the heard period is snapped. Rounding real_period itself would undo steps smaller than
    // half a semitone, and a slow slide would not get anywhere.
    ch.out_period = ch.glissando ? snap_to_note(ch, ch.real_period, 0) : ch.real_period;
    ch.status |= xm_status_period;
}

void XmReplayer::vibrato(XmChannel& ch)
{
    if (ch.param > 0) {
        // Depth and speed are remembered separately. A high nibble of 8 gives speed 32, so the
        // 256-unit cycle takes 8 ticks.
        if (ch.param & 0x0F)
            ch.vibrato_depth = ch.param & 0x0F;
        if (ch.param & 0xF0)
            ch.vibrato_speed = static_cast<uint8_t>((ch.param & 0xF0) >> 2);
    }
    vibrato_step(ch);
}

void XmReplayer::vibrato_step(XmChannel& ch)
{
    const int swing = waveform_swing(ch.wave_control, ch.vibrato_position, ch.vibrato_position);
    // At most 255 * 15 / 32 = 119 period units. The swing goes into out_period alone, so
    // real_period stays the centre for the next tick.
    const int value = (swing * ch.vibrato_depth) / 32;
    ch.out_period = static_cast<uint16_t>(ch.vibrato_position >= 128 ? ch.real_period - value
                                                                     : ch.real_period + value);
    ch.status |= xm_status_period;
    // The wrap at 256 starts the next cycle; the position moves on after use, so this tick heard
    // the old one.
    ch.vibrato_position = static_cast<uint8_t>(ch.vibrato_position + ch.vibrato_speed);
}

void XmReplayer::tremolo(XmChannel& ch)
{
    if (ch.param & 0x0F)
        ch.tremolo_depth = ch.param & 0x0F;
    if (ch.param & 0xF0)
        ch.tremolo_speed = static_cast<uint8_t>((ch.param & 0xF0) >> 2);
    const int swing =
        waveform_swing(ch.wave_control >> 4, ch.tremolo_position, ch.vibrato_position);
    // At most 255 * 15 / 64 = 59. The result is held to 0..64 and written to out_volume only, so
    // real_volume stays the centre of the swing.
    const int value = (swing * ch.tremolo_depth) / 64;
    const int volume = ch.tremolo_position >= 128 ? std::max(0, ch.real_volume - value)
                                                  : std::min(64, ch.real_volume + value);
    ch.out_volume = static_cast<uint8_t>(volume);
    ch.tremolo_position = static_cast<uint8_t>(ch.tremolo_position + ch.tremolo_speed);
    ch.status |= xm_status_volume;
}

void XmReplayer::volume_slide(XmChannel& ch)
{
    if (ch.param)
        ch.volume_slide_speed = ch.param;
    const uint8_t p = ch.volume_slide_speed;
    // Any high nibble means up and the low one is then ignored: 0x4A slides up by 4, 0x0A down by
    // 10. The plain, portamento and vibrato volume slides share this memory.
    if ((p & 0xF0) == 0)
        set_real_volume(ch, ch.real_volume - p);
    else
        set_real_volume(ch, ch.real_volume + (p >> 4));
}

void XmReplayer::global_volume_slide(XmChannel& ch)
{
    // The speed is remembered per channel but the volume is the song's, so slides on two channels
    // add up within a tick.
    if (ch.param)
        ch.global_volume_slide_speed = ch.param;
    const uint8_t p = ch.global_volume_slide_speed;
    if ((p & 0xF0) == 0)
        global_volume_ = std::max(0, global_volume_ - p);
    else
        global_volume_ = std::min(64, global_volume_ + (p >> 4));
    all_volumes_changed();
}

void XmReplayer::panning_slide(XmChannel& ch)
{
    if (ch.param)
        ch.panning_slide_speed = ch.param;
    const uint8_t p = ch.panning_slide_speed;
    // A high nibble moves the panning up, towards 255; only without one does the low nibble move
    // it down.
    if ((p & 0xF0) == 0)
        ch.out_pan = static_cast<uint8_t>(std::max(0, ch.out_pan - p));
    else
        ch.out_pan = static_cast<uint8_t>(std::min(255, ch.out_pan + (p >> 4)));
    ch.status |= xm_status_panning;
}

void XmReplayer::multi_retrig(XmChannel& ch)
{
    // The count lives in the channel and is not reset here at a new row. Speed 3 counts 1, 2 and
    // fires on the third call; speeds 0 and 1 fire on every call.
    const int count = ch.retrig_count + 1;
    if (count < ch.retrig_speed) {
        ch.retrig_count = static_cast<uint8_t>(count);
        return;
    }
    ch.retrig_count = 0;
    // The change builds on real_volume, so it compounds: change 6 takes 40 to 20 + 5 + 2 = 27, and
    // the next retrigger starts from 27. A volume in the volume column then replaces the result.
    const int volume = clamp_volume(retrigged_volume(ch.retrig_volume, ch.real_volume));
    ch.real_volume = ch.out_volume = static_cast<uint8_t>(volume);
    reapply_volume_column(ch);
    start_tone(ch, 0, 0, 0);
}

void XmReplayer::tremor(XmChannel& ch)
{
    if (ch.param)
        ch.tremor_param = ch.param;
    const uint8_t p = ch.tremor_param;
    // Bit 7 of the position says whether the note sounds, the low 7 bits how many ticks of that
    // phase are left.
    uint8_t on = ch.tremor_position & 0x80;
    int left = (ch.tremor_position & 0x7F) - 1;
    // Each phase lasts its nibble plus one tick: from position 0, parameter 0x21 sounds for 3
    // ticks and is silent for 2.
    if (left < 0) {
        if (on) {
            on = 0;
            left = p & 0x0F;
        } else {
            on = 0x80;
            left = p >> 4;
        }
    }
    ch.tremor_position = static_cast<uint8_t>(on | (left & 0x7F));
    // real_volume is untouched, so the note comes back at its own level after the silence.
    ch.out_volume = on ? ch.real_volume : 0;
    ch.status |= xm_status_volume | xm_status_quick_volume;
}
