// The song's position and what a row's notes, instruments and key-offs do;
// the effects are in xm_row_effects.cpp and xm_tick_effects.cpp, what the
// voice hears in xm_voice_update.cpp.
#include "platform/bassmod/xm_replayer.h"

#include <algorithm>

#include "platform/bassmod/xm_effects.h"
#include "platform/bassmod/xm_tables.h"

namespace {

const ReplayCell empty_cell{};

// The note index FT2 looks periods up with: 16 per semitone, the
// finetune's top five bits on top.
int period_index(int tone, int16_t finetune)
{
    return (tone - 1) * 16 + (((finetune >> 3) + 16) & 0xFF);
}

}  // namespace

XmReplayer::XmReplayer(const ReplayModule& module) : module_(module)
{
    visited_.assign(static_cast<size_t>(256) * 256, 0);
    restart(false);
}

void XmReplayer::restart(bool loop)
{
    loop_ = loop;
    ended_ = ending_ = false;
    channels_.assign(module_.channels, XmChannel{});
    for (XmChannel& ch : channels_)
        ch.instrument = &empty_instrument_;
    speed_ = module_.initial_speed;
    tempo_ = module_.initial_tempo;
    timer_ = 1;
    global_volume_ = 64;
    break_row_ = 0;
    break_flag_ = jump_flag_ = false;
    pattern_delay_ = pattern_delay_left_ = 0;
    std::fill(visited_.begin(), visited_.end(), 0);
    row_ = 0;
    enter_order(0);
}

void XmReplayer::enter_order(int order)
{
    order_ = order;
    song_position_ = order;
    const ReplayPattern* p = current_pattern();
    pattern_rows_ = p ? p->rows : 64;
}

const ReplayPattern* XmReplayer::current_pattern() const
{
    const int index = module_.orders[order_];
    if (index < static_cast<int>(module_.patterns.size()))
        return &module_.patterns[index];
    return nullptr;
}

// One tick, as FT2's main player: the row is read when the tick counter
// runs out (unless a pattern delay repeats it), effects run on the other
// ticks. Each channel's voice is brought up to date right after its own
// cell or effects, before the next channel's, as FT2 does: a global volume
// set or slid on one channel reaches the channels left of it a tick late.
void XmReplayer::tick(std::vector<XmStrikeEvent>& strikes)
{
    if (ending_)
        ended_ = true;
    if (ended_)
        return;
    bool row_tick = false;
    if (--timer_ <= 0) {
        timer_ = speed_;
        row_tick = true;
    }
    if (row_tick && pattern_delay_left_ == 0) {
        read_row(strikes);
    } else {
        for (XmChannel& ch : channels_) {
            if (tick_effects(ch))
                strike(ch, strikes);
            update_voice(ch);
        }
    }
    next_position();
}

void XmReplayer::read_row(std::vector<XmStrikeEvent>& strikes)
{
    const ReplayPattern* pattern = current_pattern();
    // A row met again ends the song unless it loops or a pattern loop brought
    // the row back; only then are the channels asked.
    const auto looping = [this] {
        return std::any_of(channels_.begin(), channels_.end(),
                           [](const XmChannel& c) { return c.loop_count > 0; });
    };
    uint8_t& seen = visited_[static_cast<size_t>(order_) * 256 + row_];
    if (seen && !loop_ && !looping()) {
        ended_ = true;
        return;
    }
    seen = 1;
    for (int c = 0; c < module_.channels; ++c) {
        const ReplayCell& cell =
            pattern ? pattern->cells[static_cast<size_t>(row_) * module_.channels + c] : empty_cell;
        if (new_note(channels_[c], cell))
            strike(channels_[c], strikes);
        update_voice(channels_[c]);
    }
}

void XmReplayer::next_position()
{
    if (timer_ != 1)
        return;
    ++row_;
    if (pattern_delay_ > 0) {
        pattern_delay_left_ = pattern_delay_;
        pattern_delay_ = 0;
    }
    if (pattern_delay_left_ > 0 && --pattern_delay_left_ > 0)
        --row_;
    if (break_flag_) {
        break_flag_ = false;
        row_ = break_row_;
    }
    if (row_ >= pattern_rows_ || jump_flag_) {
        row_ = break_row_;
        break_row_ = 0;
        jump_flag_ = false;
        int order = song_position_ + 1;
        if (order >= module_.song_length) {
            if (!loop_) {
                ending_ = true;  // after this tick has sounded
                return;
            }
            order = module_.restart_position;
        }
        enter_order(order);
        if (row_ >= pattern_rows_)
            row_ = 0;
    }
}

void XmReplayer::strike(const XmChannel& ch, std::vector<XmStrikeEvent>& strikes) const
{
    if (ch.instrument_number < 1 ||
        ch.instrument_number > static_cast<int>(module_.instruments.size()))
        return;
    if (ch.instrument->samples.empty() || ch.sample == nullptr || ch.sample->length == 0)
        return;
    strikes.push_back(XmStrikeEvent{ch.instrument_number, ch.note - 1, ch.real_volume});
}

void XmReplayer::all_volumes_changed()
{
    for (XmChannel& c : channels_)
        c.status |= xm_status_volume;
}

// ---- a row's notes, instruments and key-offs --------------------------------

bool XmReplayer::new_note(XmChannel& ch, const ReplayCell& cell)
{
    ch.volume_column = cell.volume;
    // An arpeggio or a vibrato that stops leaves the period where the note is.
    if (ch.effect == fx_arpeggio) {
        if (ch.param > 0) {
            ch.out_period = ch.real_period;
            ch.status |= xm_status_period;
        }
    } else if ((ch.effect == fx_vibrato || ch.effect == fx_vibrato_volume_slide) &&
               cell.effect != fx_vibrato && cell.effect != fx_vibrato_volume_slide) {
        ch.out_period = ch.real_period;
        ch.status |= xm_status_period;
    }
    ch.effect = cell.effect;
    ch.param = cell.param;
    ch.cell_note = cell.note;
    ch.cell_instrument = cell.instrument;

    uint8_t instrument = cell.instrument;
    if (instrument > 0)
        ch.instrument_number = instrument;

    bool check_effects = true;
    if (cell.effect == fx_extended) {
        if (cell.param >= 0xD1 && cell.param <= 0xDF)
            return false;  // note delay: everything waits for the delayed tick
        if (cell.param == 0x90)
            check_effects = false;
    }
    if (check_effects) {
        if (volume_command(ch.volume_column) == vc_tone_porta) {
            if (volume_command_param(ch.volume_column))
                ch.porta_speed = static_cast<uint16_t>(volume_command_param(ch.volume_column) << 6);
            tone_porta_note(ch, cell, instrument);
            row_effects(ch);
            return false;
        }
        if (cell.effect == fx_tone_porta || cell.effect == fx_tone_porta_volume_slide) {
            if (cell.effect != fx_tone_porta_volume_slide && cell.param != 0)
                ch.porta_speed = static_cast<uint16_t>(cell.param << 2);
            tone_porta_note(ch, cell, instrument);
            row_effects(ch);
            return false;
        }
        if (cell.effect == fx_key_off && cell.param == 0) {
            key_off(ch);
            if (instrument)
                retrig_volume(ch);
            row_effects(ch);
            return false;
        }
        if (cell.note == 0) {
            if (instrument > 0)
                retrig_instrument(ch, cell.note);
            row_effects(ch);
            return false;
        }
    }
    const bool struck = start_tone(ch, cell.note, cell.effect, cell.param);
    if (instrument > 0)
        retrig_instrument(ch, cell.note);
    row_effects(ch);
    return struck;
}

void XmReplayer::tone_porta_note(XmChannel& ch, const ReplayCell& cell, uint8_t instrument)
{
    if (cell.note == xm_note_off) {
        key_off(ch);
    } else if (cell.note > 0) {
        const int index = period_index(cell.note + ch.relative_note, ch.finetune);
        if (index >= 0 && index < xm_period_count) {
            ch.want_period = xm_note_period(module_.linear_periods, index);
            if (ch.want_period == ch.real_period)
                ch.porta_direction = 0;
            else if (ch.want_period > ch.real_period)
                ch.porta_direction = 1;
            else
                ch.porta_direction = 2;
        }
    }
    if (instrument > 0)
        retrig_instrument(ch, cell.note);
}

// Starts `note` (1..97; 0 repeats the last note) with the channel's current
// instrument. Returns true when a sample was started.
bool XmReplayer::start_tone(XmChannel& ch, uint8_t note, uint8_t effect, uint8_t param)
{
    if (note == xm_note_off) {
        key_off(ch);
        return false;
    }
    if (note == 0) {
        note = ch.note;
        if (note == 0)
            return false;
    }
    ch.note = note;
    const int n = ch.instrument_number;
    ch.instrument = (n >= 1 && n <= static_cast<int>(module_.instruments.size()))
                        ? &module_.instruments[n - 1]
                        : &empty_instrument_;
    const ReplayInstrument& ins = *ch.instrument;
    const int sample_index = ins.keymap[std::min<int>(note, 96) - 1];
    static const ReplaySample silent{};
    const ReplaySample* s =
        sample_index < static_cast<int>(ins.samples.size()) ? &ins.samples[sample_index] : &silent;
    ch.sample = s;
    ch.relative_note = s->relative_note;
    // FT2 adds the transpose in a byte: a note that lands under C-0 wraps
    // past B-9 and is ignored, while one that lands on 0 itself still
    // starts the sample, at the period the channel already has (none on a
    // fresh channel: the sample then stands still on its first frame).
    const int tone = (note + ch.relative_note) & 0xFF;
    if (tone >= 12 * 10)
        return false;
    ch.old_volume = s->volume;
    ch.old_pan = s->panning;
    if (effect == fx_extended && (param >> 4) == ex_finetune)
        ch.finetune = static_cast<int16_t>((param & 0x0F) * 16 - 128);
    else
        ch.finetune = s->finetune;
    const int index = period_index(tone, ch.finetune);
    if (tone != 0 && index < xm_period_count) {
        ch.real_period = xm_note_period(module_.linear_periods, index);
        ch.out_period = ch.real_period;
    }
    ch.status |= xm_status_period | xm_status_volume | xm_status_panning | xm_status_trigger |
                 xm_status_quick_volume;
    if (effect == fx_sample_offset) {
        if (param)
            ch.sample_offset = param;
        ch.start_position = static_cast<uint32_t>(ch.sample_offset) << 8;
    } else {
        ch.start_position = 0;
    }
    return true;
}

// What a cell's instrument does to its channel: the note's volume and
// panning again and, unless the cell keys the note off, its envelopes.
void XmReplayer::retrig_instrument(XmChannel& ch, uint8_t note)
{
    retrig_volume(ch);
    if (note != xm_note_off)
        retrig_envelopes(ch);
}

void XmReplayer::retrig_volume(XmChannel& ch)
{
    ch.real_volume = ch.old_volume;
    ch.out_volume = ch.old_volume;
    ch.out_pan = ch.old_pan;
    ch.status |= xm_status_volume | xm_status_panning | xm_status_quick_volume;
}

void XmReplayer::retrig_envelopes(XmChannel& ch)
{
    if (!(ch.wave_control & vibrato_keeps_position))
        ch.vibrato_position = 0;
    if (!(ch.wave_control & tremolo_keeps_position))
        ch.tremolo_position = 0;
    ch.retrig_count = 0;
    ch.tremor_position = 0;
    ch.sustained = true;
    const ReplayInstrument& ins = *ch.instrument;
    if (envelope_enabled(ins.volume_envelope))
        ch.volume_envelope = restarted_envelope(ch.volume_envelope);
    if (envelope_enabled(ins.panning_envelope))
        ch.panning_envelope = restarted_envelope(ch.panning_envelope);
    ch.fadeout_speed = ins.fadeout;
    ch.fadeout_amplitude = 32768;
    if (ins.vibrato_depth > 0) {
        ch.auto_vibrato_position = 0;
        if (ins.vibrato_sweep > 0) {
            ch.auto_vibrato_amplitude = 0;
            ch.auto_vibrato_sweep =
                static_cast<uint16_t>((ins.vibrato_depth << 8) / ins.vibrato_sweep);
        } else {
            ch.auto_vibrato_amplitude = static_cast<uint16_t>(ins.vibrato_depth << 8);
            ch.auto_vibrato_sweep = 0;
        }
    }
}

void XmReplayer::key_off(XmChannel& ch)
{
    ch.sustained = false;
    const ReplayInstrument& ins = *ch.instrument;
    // FT2 moves the panning envelope off its point only when that envelope
    // is off, a slip of its own: a running panning envelope carries on from
    // where it is.
    if (!envelope_enabled(ins.panning_envelope))
        ch.panning_envelope = released_envelope(ins.panning_envelope, ch.panning_envelope);
    if (envelope_enabled(ins.volume_envelope)) {
        ch.volume_envelope = released_envelope(ins.volume_envelope, ch.volume_envelope);
    } else {
        ch.real_volume = 0;
        ch.out_volume = 0;
        ch.status |= xm_status_volume | xm_status_quick_volume;
    }
}
