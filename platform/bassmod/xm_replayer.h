// The tick-by-tick logic of FastTracker 2's replayer: rows, effects,
// envelopes, fadeout and auto-vibrato, channel by channel. It produces, per
// tick, what each channel's voice must do (start a sample, its period, its
// volume and panning); the mixer turns that into sound.
// Volumes are 0..64 as in the format, panning 0..255, periods FT2's units.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/bassmod/xm_envelope.h"
#include "platform/bassmod/xm_module.h"

// Status bits FT2 sets on a channel when its voice must follow.
enum XmStatus : uint8_t {
    xm_status_volume = 1,
    xm_status_panning = 2,
    xm_status_period = 4,
    xm_status_trigger = 8,        // the sample starts again at start_position
    xm_status_quick_volume = 16,  // a volume jump: ramp it short
};

struct XmChannel {
    // What the voice reads after each tick.
    uint8_t status = 0;
    const ReplaySample* sample = nullptr;
    uint32_t start_position = 0;
    uint32_t final_period = 0;
    float final_volume = 0.0f;  // 0..1: global, note, envelope and fadeout
    uint8_t final_pan = 128;

    // FT2's per-channel state, named after what it holds.
    const ReplayInstrument* instrument = nullptr;
    int instrument_number = 0;
    uint8_t note = 0;  // last note (1..96)
    int8_t relative_note = 0;
    int16_t finetune = 0;
    uint8_t old_volume = 0, old_pan = 128;
    uint8_t real_volume = 0, out_volume = 0;
    uint8_t out_pan = 128;
    uint16_t real_period = 0, out_period = 0, want_period = 0;
    uint8_t porta_direction = 0;  // 0 none, 1 up to want (or reached), 2 down
    uint16_t porta_speed = 0;
    uint8_t effect = 0, param = 0, volume_column = 0;
    uint8_t cell_note = 0, cell_instrument = 0;
    uint8_t sample_offset = 0;
    uint8_t wave_control = 0;
    bool glissando = false;
    uint8_t vibrato_position = 0, vibrato_speed = 0, vibrato_depth = 0;
    uint8_t tremolo_position = 0, tremolo_speed = 0, tremolo_depth = 0;
    uint8_t porta_up_speed = 0, porta_down_speed = 0;
    uint8_t fine_porta_up_speed = 0, fine_porta_down_speed = 0;
    uint8_t extra_fine_porta_up_speed = 0, extra_fine_porta_down_speed = 0;
    uint8_t volume_slide_speed = 0, fine_volume_up_speed = 0, fine_volume_down_speed = 0;
    uint8_t global_volume_slide_speed = 0, panning_slide_speed = 0;
    uint8_t retrig_speed = 0, retrig_volume = 0, retrig_count = 0;
    uint8_t tremor_param = 0, tremor_position = 0;
    uint8_t loop_row = 0, loop_count = 0;
    bool sustained = true;  // false once keyed off
    uint16_t fadeout_speed = 0;
    int32_t fadeout_amplitude = 0;  // 0..32768
    EnvelopeState volume_envelope, panning_envelope;
    uint8_t auto_vibrato_position = 0;
    uint16_t auto_vibrato_amplitude = 0, auto_vibrato_sweep = 0;
};

// A note that started a sample on this tick (not a retrigger).
struct XmStrikeEvent {
    int instrument;  // from 1
    int note;        // 0..95
    int volume;      // 0..64
};

class XmReplayer {
public:
    explicit XmReplayer(const ReplayModule& module);

    void restart(bool loop);
    // Runs one tick. Strikes it produces are appended to `strikes`.
    void tick(std::vector<XmStrikeEvent>& strikes);
    bool ended() const { return ended_; }
    int tempo() const { return tempo_; }  // beats per minute: 2.5 / tempo seconds per tick
    int row() const { return row_; }
    int order() const { return order_; }
    int speed() const { return speed_; }
    std::vector<XmChannel>& channels() { return channels_; }

private:
    // The song's position (xm_replayer.cpp).
    const ReplayPattern* current_pattern() const;
    void read_row(std::vector<XmStrikeEvent>& strikes);
    void next_position();
    void enter_order(int order);
    void all_volumes_changed();
    void strike(const XmChannel& ch, std::vector<XmStrikeEvent>& strikes) const;

    // Notes, instruments and key-off on a row (xm_replayer.cpp). The bool
    // results say whether a sample was struck.
    bool new_note(XmChannel& ch, const ReplayCell& cell);
    void tone_porta_note(XmChannel& ch, const ReplayCell& cell, uint8_t instrument);
    bool start_tone(XmChannel& ch, uint8_t note, uint8_t effect, uint8_t param);
    void retrig_instrument(XmChannel& ch, uint8_t note);
    void retrig_volume(XmChannel& ch);
    void retrig_envelopes(XmChannel& ch);
    void key_off(XmChannel& ch);

    // Effects on the row's first tick (xm_row_effects.cpp).
    void row_effects(XmChannel& ch);
    void volume_column_row_effects(XmChannel& ch);
    void global_row_effects(XmChannel& ch);
    void extended_row_effects(XmChannel& ch);
    void set_envelope_position(XmChannel& ch);

    // Effects on the row's other ticks (xm_tick_effects.cpp).
    bool tick_effects(XmChannel& ch);
    void volume_column_tick_effects(XmChannel& ch);
    bool extended_tick_effects(XmChannel& ch);
    void arpeggio(XmChannel& ch);
    void tone_portamento(XmChannel& ch);
    void vibrato(XmChannel& ch);
    void vibrato_step(XmChannel& ch);
    void tremolo(XmChannel& ch);
    void volume_slide(XmChannel& ch);
    void global_volume_slide(XmChannel& ch);
    void panning_slide(XmChannel& ch);
    void multi_retrig(XmChannel& ch);
    void tremor(XmChannel& ch);
    uint16_t snap_to_note(const XmChannel& ch, uint16_t period, int add_notes) const;

    // What the voice hears after each tick (xm_voice_update.cpp).
    void update_voice(XmChannel& ch);
    void update_fadeout(XmChannel& ch);
    void update_auto_vibrato(XmChannel& ch);

    const ReplayModule& module_;
    std::vector<XmChannel> channels_;
    ReplayInstrument empty_instrument_;
    bool loop_ = false;
    bool ended_ = false;
    bool ending_ = false;
    int speed_ = 6;    // ticks per row
    int tempo_ = 125;  // BPM
    int timer_ = 1;    // counts down the ticks of a row, FT2 style
    int global_volume_ = 64;
    int order_ = 0;          // the order whose pattern plays
    int song_position_ = 0;  // FT2's song position: Bxx moves it ahead of time
    int pattern_rows_ = 64;
    int row_ = 0;
    int break_row_ = 0;
    bool break_flag_ = false;  // pattern loop jump pending
    bool jump_flag_ = false;   // pattern break or position jump pending
    int pattern_delay_ = 0, pattern_delay_left_ = 0;
    std::vector<uint8_t> visited_;  // order * 256 + row, for the song's end
};
