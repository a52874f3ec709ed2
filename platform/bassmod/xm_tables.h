// FastTracker 2's lookup tables and its period-to-frequency rules.
// Periods are FT2's internal units: linear periods are 7744 - 4 * index,
// Amiga periods four times ProTracker's; frequencies are in Hz.
#pragma once

#include <cstdint>

// Notes are indexed as FT2 does: note (1-based, relative note added) * 16
// plus finetune / 8, so one index is 1/16 of a semitone.
constexpr int xm_period_count = 1936;

// Period of note index `index` (0..1935) in the chosen table.
uint16_t xm_note_period(bool linear, int index);
// Playback frequency of a period (16 bits, as FT2 keeps it); 0 for period
// 0. Linear periods past 9216 give FT2's wrapped frequencies.
double xm_period_frequency(bool linear, uint32_t period);

// The 32-step half sine of vibrato and tremolo (0..255).
extern const uint8_t xm_vibrato_table[32];
// Auto-vibrato's full sine, -64..64, starting downwards as FT2's does.
extern const int8_t xm_auto_vibrato_sine[256];
// Which arpeggio note FT2 plays for a tick counter value (0 base, 1 the
// high nibble, anything else the low nibble). Past 16 ticks per row FT2
// reads past its table into the bytes that follow it; they are kept.
extern const uint8_t xm_arpeggio_table[256];
