// The XM module in memory as the replayer reads it, and its loader.
// All multi-byte fields of the file are little-endian. Sample data is decoded
// from its delta form to floats in -1..1 and owned by the module; ping-pong
// loops are unrolled into forward loops so the mixer knows one loop kind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int xm_max_channels = 32;
constexpr int xm_max_patterns = 256;
constexpr int xm_max_instruments = 128;
constexpr int xm_max_samples_per_instrument = 16;
constexpr int xm_max_rows = 256;
constexpr int xm_max_envelope_points = 12;
constexpr uint8_t xm_note_off = 97;

// One cell of a pattern, as FT2 stores it unpacked.
struct ReplayCell {
    uint8_t note = 0;        // 0 none, 1..96 C-0..B-7, 97 key off
    uint8_t instrument = 0;  // 0 none, 1..128
    uint8_t volume = 0;      // volume column byte, 0 none
    uint8_t effect = 0;      // 0..35 (letters continue after F: G = 16 ...)
    uint8_t param = 0;
};

struct ReplayPattern {
    int rows = 64;
    std::vector<ReplayCell> cells;  // rows * channel count, row-major
};

struct ReplayEnvelope {
    uint16_t x[xm_max_envelope_points] = {};  // tick of each point
    uint8_t y[xm_max_envelope_points] = {};   // value 0..64
    uint8_t points = 0;
    uint8_t sustain = 0;
    uint8_t loop_start = 0;
    uint8_t loop_end = 0;
    uint8_t flags = 0;  // 1 on, 2 sustain, 4 loop
};

struct ReplaySample {
    // Playable frames: the data up to the loop end for looped samples. For a
    // ping-pong loop the backward half follows the forward one in `data`, so
    // the loop runs forward over [loop_start, loop_end) of `data`.
    std::vector<float> data;  // length + guard frames for interpolation
    uint32_t length = 0;      // frames that may be played before the end/loop end
    uint32_t loop_start = 0;
    uint32_t loop_end = 0;  // == length when looped
    bool looped = false;
    uint8_t volume = 0;   // 0..64
    int8_t finetune = 0;  // -128..127
    uint8_t panning = 128;
    int8_t relative_note = 0;
};

struct ReplayInstrument {
    uint8_t keymap[96] = {};  // note -> sample index
    ReplayEnvelope volume_envelope;
    ReplayEnvelope panning_envelope;
    uint8_t vibrato_type = 0;
    uint8_t vibrato_sweep = 0;
    uint8_t vibrato_depth = 0;
    uint8_t vibrato_rate = 0;
    uint16_t fadeout = 0;
    std::vector<ReplaySample> samples;
};

struct ReplayModule {
    int channels = 0;
    int song_length = 0;
    int restart_position = 0;
    bool linear_periods = true;
    int initial_speed = 6;
    int initial_tempo = 125;
    uint8_t orders[256] = {};
    std::vector<ReplayPattern> patterns;
    std::vector<ReplayInstrument> instruments;  // instrument n is instruments[n - 1]
};

// Decodes `size` bytes at `data` into `out`. Returns false with a reason in
// `why` for a module it refuses; never reads outside [data, data + size).
bool load_xm_module(const uint8_t* data, size_t size, ReplayModule& out, std::string& why);
