// Writes a FastTracker 2 extended module (XM, version 0x0104) from an
// in-memory description: the tune generator and the replayer's test modules
// are made with it. All multi-byte fields are little-endian on disk; sample
// data is stored delta-coded, as the format requires. The module value is
// only read; the bytes returned belong to the caller.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One pattern cell. note: 0 none, 1..96 C-0..B-7, 97 key off. instrument:
// 0 none, else from 1. volume: the volume column byte (0 none, 0x10..0x50
// set volume 0..64, 0x60.. the column effects). effect/param: effect number
// (0..35, letters G.. as 16..) and its parameter.
struct XmCell {
    uint8_t note = 0;
    uint8_t instrument = 0;
    uint8_t volume = 0;
    uint8_t effect = 0;
    uint8_t param = 0;
};

constexpr uint8_t xm_key_off = 97;

// A pattern of `rows` rows, cells stored row by row, `channels` per row.
struct XmPattern {
    uint16_t rows = 64;
    std::vector<XmCell> cells;

    XmPattern(uint16_t row_count, uint16_t channels)
        : rows(row_count), cells(size_t(row_count) * channels)
    {
    }
    XmCell& at(int row, int channel, int channels)
    {
        return cells[size_t(row) * channels + channel];
    }
};

// Envelope point: x in ticks, y 0..64 (volume) or 0..64 with 32 centre (panning).
struct XmEnvelopePoint {
    uint16_t tick = 0;
    uint16_t value = 0;
};

constexpr uint8_t xm_envelope_on = 1;
constexpr uint8_t xm_envelope_sustain = 2;
constexpr uint8_t xm_envelope_loop = 4;

struct XmEnvelope {
    std::vector<XmEnvelopePoint> points;  // at most 12
    uint8_t sustain_point = 0;
    uint8_t loop_start = 0;
    uint8_t loop_end = 0;
    uint8_t flags = 0;  // xm_envelope_on | _sustain | _loop
};

enum class XmLoop : uint8_t { none = 0, forward = 1, ping_pong = 2 };

// Sample frames as signed values: -32768..32767 for a 16-bit sample,
// -128..127 for an 8-bit one. Loop start and length are in frames.
struct XmSample {
    std::string name;
    std::vector<int16_t> frames;
    bool sixteen_bit = true;
    XmLoop loop = XmLoop::none;
    uint32_t loop_start = 0;
    uint32_t loop_length = 0;
    uint8_t volume = 64;       // 0..64
    int8_t finetune = 0;       // -128..127, 1/128 semitone
    uint8_t panning = 128;     // 0 left .. 255 right
    int8_t relative_note = 0;  // semitones added to the played note
};

struct XmInstrument {
    std::string name;
    std::array<uint8_t, 96> sample_of_note{};  // index into samples, per note C-0..B-7
    XmEnvelope volume_envelope;
    XmEnvelope panning_envelope;
    uint8_t vibrato_type = 0;  // 0 sine, 1 square, 2 ramp down, 3 ramp up
    uint8_t vibrato_sweep = 0;
    uint8_t vibrato_depth = 0;
    uint8_t vibrato_rate = 0;
    uint16_t fadeout = 0;
    std::vector<XmSample> samples;
};

struct XmModule {
    std::string name;
    std::string tracker = "Gravulon xm_writer";
    uint16_t channels = 8;
    bool linear_frequencies = true;
    uint16_t speed = 6;    // ticks per row
    uint16_t tempo = 125;  // BPM
    uint16_t restart = 0;  // order position the song loops back to
    std::vector<uint8_t> orders;
    std::vector<XmPattern> patterns;
    std::vector<XmInstrument> instruments;
};

// The module's bytes. Texts longer than their field are cut; sizes the
// format cannot hold are the caller's mistake and are cut to the field.
std::vector<uint8_t> write_xm(const XmModule& module);
