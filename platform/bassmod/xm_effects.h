// The effect numbers, extended effects and volume-column commands of the XM
// format, and the small channel updates that the row and tick effects of
// the replayer share. Periods are FT2's units, volumes 0..64.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/bassmod/xm_replayer.h"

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
    fx_set_global_volume = 16,      // G
    fx_global_volume_slide = 17,    // H
    fx_key_off = 20,                // K
    fx_set_envelope_position = 21,  // L
    fx_panning_slide = 25,          // P
    fx_multi_retrig = 27,           // R
    fx_tremor = 29,                 // T
    fx_extra_fine_porta = 33,       // X
    fx_count = 36,                  // effect numbers the format has room for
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

// The volume column: bytes 0x10..0x50 set the volume 0..64; above that the
// high nibble names a command and the low nibble is its parameter.
enum XmVolumeCommand : uint8_t {
    vc_slide_down = 0x6,
    vc_slide_up = 0x7,
    vc_fine_slide_down = 0x8,
    vc_fine_slide_up = 0x9,
    vc_vibrato_speed = 0xA,
    vc_vibrato = 0xB,
    vc_set_panning = 0xC,
    vc_panning_slide_left = 0xD,
    vc_panning_slide_right = 0xE,
    vc_tone_porta = 0xF,
};

inline bool volume_column_sets_volume(uint8_t v) { return v >= 0x10 && v <= 0x50; }
inline uint8_t volume_column_volume(uint8_t v) { return static_cast<uint8_t>(v - 0x10); }
inline uint8_t volume_command(uint8_t v) { return v >> 4; }
inline uint8_t volume_command_param(uint8_t v) { return v & 0x0F; }

// Bits of the E4x/E7x waveform nibbles kept in a channel's wave_control:
// vibrato in the low nibble, tremolo in the high one.
constexpr uint8_t vibrato_keeps_position = 0x04;
constexpr uint8_t tremolo_keeps_position = 0x40;

constexpr int max_period = 32000 - 1;

inline int clamp_volume(int v) { return std::clamp(v, 0, 64); }

// Sets the note's period and the period heard, as every slide of the
// note's pitch does.
inline void set_real_period(XmChannel& ch, int period)
{
    ch.real_period = static_cast<uint16_t>(period);
    ch.out_period = ch.real_period;
    ch.status |= xm_status_period;
}

// Pitch slides: a smaller period sounds higher. FT2 keeps the period in 16
// bits and stops a slide at 1 and at 31999 by signed comparisons, so a step
// down that lands past 32767 is not stopped: the period goes on and wraps
// round at 65536 (and a slide up from there lands on 1).
inline void slide_pitch_up(XmChannel& ch, int amount)
{
    const int16_t period = static_cast<int16_t>(ch.real_period - amount);
    set_real_period(ch, period < 1 ? 1 : static_cast<uint16_t>(period));
}
inline void slide_pitch_down(XmChannel& ch, int amount)
{
    const int16_t period = static_cast<int16_t>(ch.real_period + amount);
    set_real_period(ch, period >= max_period + 1 ? max_period : static_cast<uint16_t>(period));
}

// Sets the note's volume and the volume heard, as volume slides do.
inline void set_real_volume(XmChannel& ch, int volume)
{
    ch.real_volume = static_cast<uint8_t>(clamp_volume(volume));
    ch.out_volume = ch.real_volume;
    ch.status |= xm_status_volume;
}
