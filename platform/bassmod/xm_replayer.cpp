#include "platform/bassmod/xm_replayer.h"

#include <algorithm>

#include "platform/bassmod/xm_tables.h"

namespace {

// Effect numbers: the digits, then the letters counted on from A = 10.
enum XmEffect : uint8_t {
    fx_arpeggio = 0x0,
    fx_porta_up = 0x1,
    fx_porta_down = 0x2,
    fx_tone_porta = 0x3,
    fx_vibrato = 0x4,
    fx_tone_porta_volume_slide = 0x5,
    fx_vibrato_volume_slide = 0x6,
    fx_tremolo = 0x7,
    fx_set_panning = 0x8,
    fx_sample_offset = 0x9,
    fx_volume_slide = 0xA,
    fx_position_jump = 0xB,
    fx_set_volume = 0xC,
    fx_pattern_break = 0xD,
    fx_extended = 0xE,
    fx_set_speed = 0xF,
    fx_set_global_volume = 16,    // G
    fx_global_volume_slide = 17,  // H
    fx_key_off = 20,              // K
    fx_set_envelope_position = 21, // L
    fx_panning_slide = 25,        // P
    fx_multi_retrig = 27,         // R
    fx_tremor = 29,               // T
    fx_extra_fine_porta = 33,     // X
};

// Sub-effects of E, by their high nibble.
enum XmExtended : uint8_t {
    ex_fine_porta_up = 0x1,
    ex_fine_porta_down = 0x2,
    ex_glissando = 0x3,
    ex_vibrato_waveform = 0x4,
    ex_finetune = 0x5,
    ex_pattern_loop = 0x6,
    ex_tremolo_waveform = 0x7,
    ex_retrig = 0x9,
    ex_fine_volume_up = 0xA,
    ex_fine_volume_down = 0xB,
    ex_note_cut = 0xC,
    ex_note_delay = 0xD,
    ex_pattern_delay = 0xE,
};

constexpr int max_period = 32000 - 1;

int clamp_volume(int v) { return std::clamp(v, 0, 64); }

const ReplayCell empty_cell{};

} // namespace

XmReplayer::XmReplayer(const ReplayModule& module) : module_(module) {
    visited_.assign(static_cast<size_t>(256) * 256, 0);
    restart(false);
}

void XmReplayer::restart(bool loop) {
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

void XmReplayer::enter_order(int order) {
    order_ = order;
    song_position_ = order;
    const ReplayPattern* p = current_pattern();
    pattern_rows_ = p ? p->rows : 64;
}

const ReplayPattern* XmReplayer::current_pattern() const {
    const int index = module_.orders[order_];
    if (index < static_cast<int>(module_.patterns.size()))
        return &module_.patterns[index];
    return nullptr;
}

// One tick, as FT2's main player: the row is read when the tick counter
// runs out (unless a pattern delay repeats it), effects run on the other
// ticks, then every voice is brought up to date.
void XmReplayer::tick(std::vector<XmStrikeEvent>& strikes) {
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
        for (XmChannel& ch : channels_)
            tick_effects(ch, strikes);
    }
    for (XmChannel& ch : channels_)
        update_voice(ch);
    next_position();
}

void XmReplayer::read_row(std::vector<XmStrikeEvent>& strikes) {
    const ReplayPattern* pattern = current_pattern();
    const bool looping = std::any_of(channels_.begin(), channels_.end(),
                                     [](const XmChannel& c) { return c.loop_count > 0; });
    uint8_t& seen = visited_[static_cast<size_t>(order_) * 256 + row_];
    if (seen && !looping && !loop_) {
        ended_ = true;
        return;
    }
    seen = 1;
    for (int c = 0; c < module_.channels; ++c) {
        const ReplayCell& cell = pattern ? pattern->cells[static_cast<size_t>(row_) * module_.channels + c]
                                     : empty_cell;
        new_note(channels_[c], cell, strikes);
    }
}

void XmReplayer::next_position() {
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
                ending_ = true; // after this tick has sounded
                return;
            }
            order = module_.restart_position;
        }
        enter_order(order);
        if (row_ >= pattern_rows_)
            row_ = 0;
    }
}

void XmReplayer::strike(const XmChannel& ch, std::vector<XmStrikeEvent>& strikes) {
    if (ch.instrument_number < 1 || ch.instrument_number > static_cast<int>(module_.instruments.size()))
        return;
    if (ch.instrument->samples.empty() || ch.sample == nullptr || ch.sample->length == 0)
        return;
    strikes.push_back(XmStrikeEvent{ch.instrument_number, ch.note - 1, ch.real_volume});
}

void XmReplayer::all_volumes_changed() {
    for (XmChannel& c : channels_)
        c.status |= xm_status_volume;
}

// ---- row (tick 0) handling -------------------------------------------------

void XmReplayer::new_note(XmChannel& ch, const ReplayCell& cell, std::vector<XmStrikeEvent>& strikes) {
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
            return; // note delay: everything waits for the delayed tick
        if (cell.param == 0x90)
            check_effects = false;
    }
    if (check_effects) {
        if ((ch.volume_column & 0xF0) == 0xF0) {
            if (ch.volume_column & 0x0F)
                ch.porta_speed = static_cast<uint16_t>((ch.volume_column & 0x0F) << 6);
            tone_porta_note(ch, cell, instrument);
            row_effects(ch);
            return;
        }
        if (cell.effect == fx_tone_porta || cell.effect == fx_tone_porta_volume_slide) {
            if (cell.effect != fx_tone_porta_volume_slide && cell.param != 0)
                ch.porta_speed = static_cast<uint16_t>(cell.param << 2);
            tone_porta_note(ch, cell, instrument);
            row_effects(ch);
            return;
        }
        if (cell.effect == fx_key_off && cell.param == 0) {
            key_off(ch);
            if (instrument)
                retrig_volume(ch);
            row_effects(ch);
            return;
        }
        if (cell.note == 0) {
            if (instrument > 0) {
                retrig_volume(ch);
                retrig_envelopes(ch);
            }
            row_effects(ch);
            return;
        }
    }
    const bool struck = start_tone(ch, cell.note, cell.effect, cell.param);
    if (instrument > 0) {
        retrig_volume(ch);
        if (cell.note != xm_note_off)
            retrig_envelopes(ch);
    }
    row_effects(ch);
    if (struck)
        strike(ch, strikes);
}

void XmReplayer::tone_porta_note(XmChannel& ch, const ReplayCell& cell, uint8_t instrument) {
    if (cell.note == xm_note_off) {
        key_off(ch);
    } else if (cell.note > 0) {
        const int index = ((cell.note - 1) + ch.relative_note) * 16 + (((ch.finetune >> 3) + 16) & 0xFF);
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
    if (instrument > 0) {
        retrig_volume(ch);
        if (cell.note != xm_note_off)
            retrig_envelopes(ch);
    }
}

// Starts `note` (1..97; 0 repeats the last note) with the channel's current
// instrument. Returns true when a sample was started.
bool XmReplayer::start_tone(XmChannel& ch, uint8_t note, uint8_t effect, uint8_t param) {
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
                        ? &module_.instruments[n - 1] : &empty_instrument_;
    const ReplayInstrument& ins = *ch.instrument;
    const int sample_index = ins.keymap[std::min<int>(note, 96) - 1];
    static const ReplaySample silent{};
    const ReplaySample* s = sample_index < static_cast<int>(ins.samples.size()) ? &ins.samples[sample_index] : &silent;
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
    if (effect == fx_extended && (param & 0xF0) == (ex_finetune << 4))
        ch.finetune = static_cast<int16_t>((param & 0x0F) * 16 - 128);
    else
        ch.finetune = s->finetune;
    const int index = (tone - 1) * 16 + (((ch.finetune >> 3) + 16) & 0xFF);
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

void XmReplayer::retrig_volume(XmChannel& ch) {
    ch.real_volume = ch.old_volume;
    ch.out_volume = ch.old_volume;
    ch.out_pan = ch.old_pan;
    ch.status |= xm_status_volume | xm_status_panning | xm_status_quick_volume;
}

void XmReplayer::retrig_envelopes(XmChannel& ch) {
    if (!(ch.wave_control & 0x04))
        ch.vibrato_position = 0;
    if (!(ch.wave_control & 0x40))
        ch.tremolo_position = 0;
    ch.retrig_count = 0;
    ch.tremor_position = 0;
    ch.sustained = true;
    const ReplayInstrument& ins = *ch.instrument;
    if (ins.volume_envelope.flags & 1) {
        ch.volume_envelope_tick = 0xFFFF;
        ch.volume_envelope_point = 0;
    }
    if (ins.panning_envelope.flags & 1) {
        ch.panning_envelope_tick = 0xFFFF;
        ch.panning_envelope_point = 0;
    }
    ch.fadeout_speed = ins.fadeout;
    ch.fadeout_amplitude = 32768;
    if (ins.vibrato_depth > 0) {
        ch.auto_vibrato_position = 0;
        if (ins.vibrato_sweep > 0) {
            ch.auto_vibrato_amplitude = 0;
            ch.auto_vibrato_sweep = static_cast<uint16_t>((ins.vibrato_depth << 8) / ins.vibrato_sweep);
        } else {
            ch.auto_vibrato_amplitude = static_cast<uint16_t>(ins.vibrato_depth << 8);
            ch.auto_vibrato_sweep = 0;
        }
    }
}

void XmReplayer::key_off(XmChannel& ch) {
    ch.sustained = false;
    const ReplayInstrument& ins = *ch.instrument;
    // FT2 tests the volume envelope's flag here for the panning envelope too.
    if (!(ins.panning_envelope.flags & 1)) {
        const uint16_t x = ins.panning_envelope.x[ch.panning_envelope_point];
        if (ch.panning_envelope_tick >= x)
            ch.panning_envelope_tick = static_cast<uint16_t>(x - 1);
    }
    if (ins.volume_envelope.flags & 1) {
        const uint16_t x = ins.volume_envelope.x[ch.volume_envelope_point];
        if (ch.volume_envelope_tick >= x)
            ch.volume_envelope_tick = static_cast<uint16_t>(x - 1);
    } else {
        ch.real_volume = 0;
        ch.out_volume = 0;
        ch.status |= xm_status_volume | xm_status_quick_volume;
    }
}

void XmReplayer::volume_column_row_effects(XmChannel& ch) {
    const uint8_t v = ch.volume_column;
    if (v >= 0x10 && v <= 0x50) {
        ch.out_volume = ch.real_volume = static_cast<uint8_t>(v - 0x10);
        ch.status |= xm_status_volume | xm_status_quick_volume;
    } else if ((v & 0xF0) == 0x80) {
        ch.real_volume = static_cast<uint8_t>(clamp_volume(ch.real_volume - (v & 0x0F)));
        ch.out_volume = ch.real_volume;
        ch.status |= xm_status_volume;
    } else if ((v & 0xF0) == 0x90) {
        ch.real_volume = static_cast<uint8_t>(clamp_volume(ch.real_volume + (v & 0x0F)));
        ch.out_volume = ch.real_volume;
        ch.status |= xm_status_volume;
    } else if ((v & 0xF0) == 0xA0) {
        ch.vibrato_speed = static_cast<uint8_t>((v & 0x0F) << 2);
    } else if ((v & 0xF0) == 0xC0) {
        ch.out_pan = static_cast<uint8_t>(v << 4);
        ch.status |= xm_status_panning;
    }
}

// The value FT2 leaves in its volume column register after the tick-0
// volume column effect; multi-retrig on tick 0 only runs when it is zero.
static uint8_t volume_column_residue(uint8_t v) {
    if (v >= 0x10 && v <= 0x50)
        return static_cast<uint8_t>(v - 0x10);
    switch (v & 0xF0) {
    case 0x80:
    case 0x90:
        return v & 0x0F;
    case 0xA0:
        return static_cast<uint8_t>((v & 0x0F) << 2);
    case 0xC0:
        return static_cast<uint8_t>(v << 4);
    default:
        return v;
    }
}

void XmReplayer::row_effects(XmChannel& ch) {
    volume_column_row_effects(ch);
    if (ch.effect == 0 && ch.param == 0)
        return;
    switch (ch.effect) {
    case fx_set_volume:
        ch.out_volume = ch.real_volume = static_cast<uint8_t>(std::min<int>(ch.param, 64));
        ch.status |= xm_status_volume | xm_status_quick_volume;
        return;
    case fx_set_panning:
        ch.out_pan = ch.param;
        ch.status |= xm_status_panning;
        return;
    case fx_multi_retrig: {
        if (ch.param & 0x0F)
            ch.retrig_speed = ch.param & 0x0F;
        if (ch.param >> 4)
            ch.retrig_volume = ch.param >> 4;
        if (volume_column_residue(ch.volume_column) == 0)
            multi_retrig(ch);
        return;
    }
    case fx_extra_fine_porta:
        if ((ch.param & 0xF0) == 0x10) {
            if (ch.param & 0x0F)
                ch.extra_fine_porta_up_speed = ch.param & 0x0F;
            ch.real_period = static_cast<uint16_t>(std::max(1, ch.real_period - ch.extra_fine_porta_up_speed));
            ch.out_period = ch.real_period;
            ch.status |= xm_status_period;
            return;
        }
        if ((ch.param & 0xF0) == 0x20) {
            if (ch.param & 0x0F)
                ch.extra_fine_porta_down_speed = ch.param & 0x0F;
            ch.real_period = static_cast<uint16_t>(std::min(max_period, ch.real_period + ch.extra_fine_porta_down_speed));
            ch.out_period = ch.real_period;
            ch.status |= xm_status_period;
            return;
        }
        break;
    default:
        break;
    }
    global_row_effects(ch);
}


void XmReplayer::global_row_effects(XmChannel& ch) {
    switch (ch.effect) {
    case fx_position_jump:
        // Lands on order `param` once this row is over.
        song_position_ = static_cast<int>(ch.param) - 1;
        break_row_ = 0;
        jump_flag_ = true;
        break;
    case fx_pattern_break: {
        jump_flag_ = true;
        const int row = (ch.param >> 4) * 10 + (ch.param & 0x0F);
        break_row_ = row <= 63 ? row : 0;
        break;
    }
    case fx_extended:
        extended_row_effects(ch);
        break;
    case fx_set_speed:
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
    case fx_set_envelope_position:
        set_envelope_position(ch);
        break;
    default:
        break;
    }
}

void XmReplayer::extended_row_effects(XmChannel& ch) {
    const uint8_t x = ch.param & 0x0F;
    switch (ch.param >> 4) {
    case ex_fine_porta_up:
        if (x)
            ch.fine_porta_up_speed = x;
        ch.real_period = static_cast<uint16_t>(std::max(1, ch.real_period - (ch.fine_porta_up_speed << 2)));
        ch.out_period = ch.real_period;
        ch.status |= xm_status_period;
        break;
    case ex_fine_porta_down:
        if (x)
            ch.fine_porta_down_speed = x;
        ch.real_period = static_cast<uint16_t>(std::min(max_period, ch.real_period + (ch.fine_porta_down_speed << 2)));
        ch.out_period = ch.real_period;
        ch.status |= xm_status_period;
        break;
    case ex_glissando:
        ch.glissando = x != 0;
        break;
    case ex_vibrato_waveform:
        ch.wave_control = static_cast<uint8_t>((ch.wave_control & 0xF0) | x);
        break;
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
        ch.real_volume = static_cast<uint8_t>(clamp_volume(ch.real_volume + ch.fine_volume_up_speed));
        ch.out_volume = ch.real_volume;
        ch.status |= xm_status_volume;
        break;
    case ex_fine_volume_down:
        if (x)
            ch.fine_volume_down_speed = x;
        ch.real_volume = static_cast<uint8_t>(clamp_volume(ch.real_volume - ch.fine_volume_down_speed));
        ch.out_volume = ch.real_volume;
        ch.status |= xm_status_volume;
        break;
    case ex_note_cut:
        if (x == 0) {
            ch.real_volume = ch.out_volume = 0;
            ch.status |= xm_status_volume | xm_status_quick_volume;
        }
        break;
    case ex_pattern_delay:
        if (pattern_delay_left_ == 0)
            pattern_delay_ = x + 1;
        break;
    default:
        break;
    }
}

// Lxx moves both envelopes to tick xx, interpolating as FT2 does. FT2 sets
// the panning envelope only when the volume envelope has its sustain flag.
static void seek_envelope(const ReplayEnvelope& env, int target, uint16_t& tick, uint8_t& point,
                          int32_t& value, int32_t& step) {
    tick = static_cast<uint16_t>(target - 1);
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
                step = (((env.y[pos + 1] - env.y[pos]) & 0xFF) << 8);
                step = static_cast<int32_t>(static_cast<int16_t>(step));
                step /= (env.x[pos + 1] - env.x[pos]);
                value = step * (offset - 1) + ((env.y[pos] & 0xFF) << 8);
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
        step = 0;
        value = (env.y[pos] & 0xFF) << 8;
    }
    if (pos >= env.points)
        pos = std::max(0, env.points - 1);
    point = static_cast<uint8_t>(pos);
}

void XmReplayer::set_envelope_position(XmChannel& ch) {
    const ReplayInstrument& ins = *ch.instrument;
    if (ins.volume_envelope.flags & 1)
        seek_envelope(ins.volume_envelope, ch.param, ch.volume_envelope_tick, ch.volume_envelope_point,
                      ch.volume_envelope_value, ch.volume_envelope_step);
    if (ins.volume_envelope.flags & 2)
        seek_envelope(ins.panning_envelope, ch.param, ch.panning_envelope_tick, ch.panning_envelope_point,
                      ch.panning_envelope_value, ch.panning_envelope_step);
}

// ---- the other ticks ------------------------------------------------------

void XmReplayer::volume_column_tick_effects(XmChannel& ch) {
    const uint8_t v = ch.volume_column;
    switch (v >> 4) {
    case 0x6:
        ch.real_volume = static_cast<uint8_t>(clamp_volume(ch.real_volume - (v & 0x0F)));
        ch.out_volume = ch.real_volume;
        ch.status |= xm_status_volume;
        break;
    case 0x7:
        ch.real_volume = static_cast<uint8_t>(clamp_volume(ch.real_volume + (v & 0x0F)));
        ch.out_volume = ch.real_volume;
        ch.status |= xm_status_volume;
        break;
    case 0xB:
        if (v & 0x0F)
            ch.vibrato_depth = v & 0x0F;
        vibrato_step(ch);
        break;
    case 0xD: {
        // FT2 slides left through an 8-bit wrap: a slide past 0 lands on 0
        // only when the sum does not carry.
        const int sum = static_cast<uint8_t>(0 - (v & 0x0F)) + ch.out_pan;
        ch.out_pan = static_cast<uint8_t>(sum < 256 ? 0 : sum);
        ch.status |= xm_status_panning;
        break;
    }
    case 0xE:
        ch.out_pan = static_cast<uint8_t>(std::min(255, ch.out_pan + (v & 0x0F)));
        ch.status |= xm_status_panning;
        break;
    case 0xF:
        tone_portamento(ch);
        break;
    default:
        break;
    }
}

void XmReplayer::tick_effects(XmChannel& ch, std::vector<XmStrikeEvent>& strikes) {
    volume_column_tick_effects(ch);
    if ((ch.effect == 0 && ch.param == 0) || ch.effect >= 36)
        return;
    switch (ch.effect) {
    case fx_arpeggio:
        arpeggio(ch);
        break;
    case fx_porta_up:
        if (ch.param)
            ch.porta_up_speed = ch.param;
        ch.real_period = static_cast<uint16_t>(std::max(1, ch.real_period - ch.porta_up_speed * 4));
        ch.out_period = ch.real_period;
        ch.status |= xm_status_period;
        break;
    case fx_porta_down:
        if (ch.param)
            ch.porta_down_speed = ch.param;
        ch.real_period = static_cast<uint16_t>(std::min(max_period, ch.real_period + ch.porta_down_speed * 4));
        ch.out_period = ch.real_period;
        ch.status |= xm_status_period;
        break;
    case fx_tone_porta:
        tone_portamento(ch);
        break;
    case fx_vibrato:
        vibrato(ch);
        break;
    case fx_tone_porta_volume_slide:
        tone_portamento(ch);
        volume_slide(ch);
        break;
    case fx_vibrato_volume_slide:
        vibrato_step(ch);
        volume_slide(ch);
        break;
    case fx_tremolo:
        tremolo(ch);
        break;
    case fx_volume_slide:
        volume_slide(ch);
        break;
    case fx_extended:
        extended_tick_effects(ch, strikes);
        break;
    case fx_global_volume_slide:
        global_volume_slide(ch);
        break;
    case fx_key_off:
        if (speed_ - timer_ == (ch.param & 31))
            key_off(ch);
        break;
    case fx_panning_slide:
        panning_slide(ch);
        break;
    case fx_multi_retrig:
        multi_retrig(ch);
        break;
    case fx_tremor:
        tremor(ch);
        break;
    default:
        break;
    }
}

void XmReplayer::extended_tick_effects(XmChannel& ch, std::vector<XmStrikeEvent>& strikes) {
    const int x = ch.param & 0x0F;
    const int tick = (speed_ - timer_) & 0xFF;
    switch (ch.param >> 4) {
    case ex_retrig:
        if (x != 0 && tick % x == 0) {
            start_tone(ch, 0, 0, 0);
            retrig_envelopes(ch);
        }
        break;
    case ex_note_cut:
        if (tick == x) {
            ch.out_volume = ch.real_volume = 0;
            ch.status |= xm_status_volume | xm_status_quick_volume;
        }
        break;
    case ex_note_delay:
        if (tick == x) {
            const bool struck = start_tone(ch, ch.cell_note, 0, 0);
            if (ch.cell_instrument > 0)
                retrig_volume(ch);
            retrig_envelopes(ch);
            if (ch.volume_column >= 0x10 && ch.volume_column <= 0x50) {
                ch.out_volume = ch.real_volume = static_cast<uint8_t>(ch.volume_column - 0x10);
            } else if (ch.volume_column >= 0xC0 && ch.volume_column <= 0xCF) {
                ch.out_pan = static_cast<uint8_t>((ch.volume_column & 0x0F) << 4);
            }
            if (struck)
                strike(ch, strikes);
        }
        break;
    default:
        break;
    }
}

void XmReplayer::arpeggio(XmChannel& ch) {
    const uint8_t step = xm_arpeggio_table[timer_ & 0xFF];
    if (step == 0) {
        ch.out_period = ch.real_period;
    } else {
        const int add = step == 1 ? (ch.param >> 4) : (ch.param & 0x0F);
        ch.out_period = snap_to_note(ch, ch.real_period, add);
    }
    ch.status |= xm_status_period;
}

// The period of the note at or just above `period` (FT2's binary search
// over its note table, in its own units of half table entries), moved up
// by `add_notes` semitones.
uint16_t XmReplayer::snap_to_note(const XmChannel& ch, uint16_t period, int add_notes) const {
    const int fine = (((ch.finetune >> 3) + 16) << 1);
    int hi = (8 * 12 * 16) * 2;
    int lo = 0;
    for (int i = 0; i < 8; ++i) {
        const int mid = (((lo + hi) >> 1) & ~0x1F) + fine;
        const int look_up = std::max(0, mid - 16);
        if (period >= xm_note_period(module_.linear_periods, look_up >> 1))
            hi = (mid - fine) & ~0x1F;
        else
            lo = (mid - fine) & ~0x1F;
    }
    int result = lo + fine + (add_notes << 5);
    if (result >= (8 * 12 * 16 + 15) * 2 - 1)
        result = (8 * 12 * 16 + 15) * 2;
    return xm_note_period(module_.linear_periods, result >> 1);
}

void XmReplayer::tone_portamento(XmChannel& ch) {
    if (ch.porta_direction == 0)
        return;
    if (ch.porta_direction > 1) {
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
    ch.out_period = ch.glissando ? snap_to_note(ch, ch.real_period, 0) : ch.real_period;
    ch.status |= xm_status_period;
}

void XmReplayer::vibrato(XmChannel& ch) {
    if (ch.param > 0) {
        if (ch.param & 0x0F)
            ch.vibrato_depth = ch.param & 0x0F;
        if (ch.param & 0xF0)
            ch.vibrato_speed = static_cast<uint8_t>((ch.param & 0xF0) >> 2);
    }
    vibrato_step(ch);
}

void XmReplayer::vibrato_step(XmChannel& ch) {
    int value = (ch.vibrato_position >> 2) & 0x1F;
    switch (ch.wave_control & 3) {
    case 0:
        value = xm_vibrato_table[value];
        break;
    case 1:
        value = (value * 8) & 0xFF;
        if (ch.vibrato_position >= 128)
            value ^= 0xFF;
        break;
    default:
        value = 255;
        break;
    }
    value = (value * ch.vibrato_depth) / 32;
    ch.out_period = static_cast<uint16_t>(ch.vibrato_position >= 128 ? ch.real_period - value
                                                                     : ch.real_period + value);
    ch.status |= xm_status_period;
    ch.vibrato_position = static_cast<uint8_t>(ch.vibrato_position + ch.vibrato_speed);
}

void XmReplayer::tremolo(XmChannel& ch) {
    if (ch.param & 0x0F)
        ch.tremolo_depth = ch.param & 0x0F;
    if (ch.param & 0xF0)
        ch.tremolo_speed = static_cast<uint8_t>((ch.param & 0xF0) >> 2);
    int value = (ch.tremolo_position >> 2) & 0x1F;
    switch ((ch.wave_control >> 4) & 3) {
    case 0:
        value = xm_vibrato_table[value];
        break;
    case 1:
        value = (value * 8) & 0xFF;
        // FT2 looks at the vibrato's position here, not the tremolo's.
        if (ch.vibrato_position >= 128)
            value ^= 0xFF;
        break;
    default:
        value = 255;
        break;
    }
    value = (value * ch.tremolo_depth) / 64;
    const int volume = ch.tremolo_position >= 128 ? std::max(0, ch.real_volume - value)
                                                  : std::min(64, ch.real_volume + value);
    ch.out_volume = static_cast<uint8_t>(volume);
    ch.tremolo_position = static_cast<uint8_t>(ch.tremolo_position + ch.tremolo_speed);
    ch.status |= xm_status_volume;
}

void XmReplayer::volume_slide(XmChannel& ch) {
    if (ch.param)
        ch.volume_slide_speed = ch.param;
    const uint8_t p = ch.volume_slide_speed;
    if ((p & 0xF0) == 0)
        ch.real_volume = static_cast<uint8_t>(clamp_volume(ch.real_volume - p));
    else
        ch.real_volume = static_cast<uint8_t>(clamp_volume(ch.real_volume + (p >> 4)));
    ch.out_volume = ch.real_volume;
    ch.status |= xm_status_volume;
}

void XmReplayer::global_volume_slide(XmChannel& ch) {
    if (ch.param)
        ch.global_volume_slide_speed = ch.param;
    const uint8_t p = ch.global_volume_slide_speed;
    if ((p & 0xF0) == 0)
        global_volume_ = std::max(0, global_volume_ - p);
    else
        global_volume_ = std::min(64, global_volume_ + (p >> 4));
    all_volumes_changed();
}

void XmReplayer::panning_slide(XmChannel& ch) {
    if (ch.param)
        ch.panning_slide_speed = ch.param;
    const uint8_t p = ch.panning_slide_speed;
    if ((p & 0xF0) == 0)
        ch.out_pan = static_cast<uint8_t>(std::max(0, ch.out_pan - p));
    else
        ch.out_pan = static_cast<uint8_t>(std::min(255, ch.out_pan + (p >> 4)));
    ch.status |= xm_status_panning;
}

void XmReplayer::multi_retrig(XmChannel& ch) {
    const int count = ch.retrig_count + 1;
    if (count < ch.retrig_speed) {
        ch.retrig_count = static_cast<uint8_t>(count);
        return;
    }
    ch.retrig_count = 0;
    int v = ch.real_volume;
    switch (ch.retrig_volume) {
    case 0x1: v -= 1; break;
    case 0x2: v -= 2; break;
    case 0x3: v -= 4; break;
    case 0x4: v -= 8; break;
    case 0x5: v -= 16; break;
    case 0x6: v = (v >> 1) + (v >> 3) + (v >> 4); break;
    case 0x7: v >>= 1; break;
    case 0x9: v += 1; break;
    case 0xA: v += 2; break;
    case 0xB: v += 4; break;
    case 0xC: v += 8; break;
    case 0xD: v += 16; break;
    case 0xE: v = (v >> 1) + v; break;
    case 0xF: v += v; break;
    default: break;
    }
    ch.real_volume = ch.out_volume = static_cast<uint8_t>(clamp_volume(v));
    if (ch.volume_column >= 0x10 && ch.volume_column <= 0x50) {
        ch.out_volume = ch.real_volume = static_cast<uint8_t>(ch.volume_column - 0x10);
    } else if (ch.volume_column >= 0xC0 && ch.volume_column <= 0xCF) {
        ch.out_pan = static_cast<uint8_t>((ch.volume_column & 0x0F) << 4);
    }
    start_tone(ch, 0, 0, 0);
}

void XmReplayer::tremor(XmChannel& ch) {
    if (ch.param)
        ch.tremor_param = ch.param;
    const uint8_t p = ch.tremor_param;
    uint8_t on = ch.tremor_position & 0x80;
    int left = (ch.tremor_position & 0x7F) - 1;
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
    ch.out_volume = on ? ch.real_volume : 0;
    ch.status |= xm_status_volume | xm_status_quick_volume;
}

// ---- envelopes, fadeout, auto-vibrato: every tick ---------------------------

void XmReplayer::update_fadeout(XmChannel& ch) {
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

// Advances one envelope by a tick; returns its value in 8.8 fixed point
// (0..64 << 8), following FT2's point, sustain and loop rules.
int32_t XmReplayer::update_envelope(XmChannel& ch, const ReplayEnvelope& env, uint16_t& tick, uint8_t& point,
                                    int32_t& value, int32_t& step) {
    bool interpolated = false;
    int32_t out = 0;
    int pos = point;
    if (++tick == env.x[pos]) {
        value = env.y[pos] << 8;
        ++pos;
        if (env.flags & 4) {
            --pos;
            if (pos == env.loop_end &&
                (!(env.flags & 2) || pos != env.sustain || ch.sustained)) {
                pos = env.loop_start < xm_max_envelope_points ? env.loop_start : 0;
                tick = env.x[pos];
                value = env.y[pos] << 8;
            }
            ++pos;
        }
        if (pos < env.points) {
            bool move_on = true;
            if ((env.flags & 2) && ch.sustained && pos - 1 == env.sustain) {
                --pos;
                step = 0;
                move_on = false;
            }
            if (move_on) {
                point = static_cast<uint8_t>(pos);
                step = 0;
                if (env.x[pos] > env.x[pos - 1]) {
                    step = (env.y[pos] - env.y[pos - 1]) * 256 / (env.x[pos] - env.x[pos - 1]);
                    out = value;
                    interpolated = true;
                }
            }
        } else {
            step = 0;
        }
    }
    if (!interpolated) {
        value += step;
        out = value;
        if (out > 64 * 256) {
            out = out > 128 * 256 ? 64 * 256 : 0;
            step = 0;
        }
        if (out < 0) {
            out = 0;
            step = 0;
        }
    }
    return out;
}

void XmReplayer::update_auto_vibrato(XmChannel& ch) {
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

void XmReplayer::update_voice(XmChannel& ch) {
    const ReplayInstrument& ins = *ch.instrument;
    update_fadeout(ch);
    int32_t envelope = 64 * 256;
    if (ins.volume_envelope.flags & 1) {
        envelope = update_envelope(ch, ins.volume_envelope, ch.volume_envelope_tick, ch.volume_envelope_point,
                                   ch.volume_envelope_value, ch.volume_envelope_step);
        ch.status |= xm_status_volume;
    }
    ch.final_volume = static_cast<float>(global_volume_ / 64.0 * ch.out_volume / 64.0 *
                                         ch.fadeout_amplitude / 32768.0 * envelope / (64.0 * 256.0));
    if (ins.panning_envelope.flags & 1) {
        const int32_t value = update_envelope(ch, ins.panning_envelope, ch.panning_envelope_tick,
                                              ch.panning_envelope_point, ch.panning_envelope_value,
                                              ch.panning_envelope_step);
        // The envelope swings the pan around its set position, by at most
        // the distance to the nearer edge.
        const int room = 128 - std::abs(ch.out_pan - 128);
        const int swing = ((value - 32 * 256) * room) >> 13;
        ch.final_pan = static_cast<uint8_t>(std::clamp(ch.out_pan + swing, 0, 255));
        ch.status |= xm_status_panning;
    } else {
        ch.final_pan = ch.out_pan;
    }
    update_auto_vibrato(ch);
}
