// Small modules for the replayer's tests, written with tools/xm_writer, and
// a walk over written modules that finds where each section begins.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/xm_writer.h"

namespace xm_fixtures {

// A saw of `period` frames repeated `cycles` times, near full scale, in the
// sample's own range. Asymmetric so that a flipped or reversed sample shows.
inline XmSample saw_sample(int period = 64, int cycles = 64, bool sixteen_bit = false)
{
    XmSample s;
    s.sixteen_bit = sixteen_bit;
    const int low = sixteen_bit ? -30000 : -120, span = sixteen_bit ? 60000 : 240;
    for (int c = 0; c < cycles; ++c)
        for (int i = 0; i < period; ++i)
            s.frames.push_back(static_cast<int16_t>(low + (span * i) / period));
    return s;
}

inline XmSample looped_saw(XmLoop loop, int period = 64, int cycles = 16, bool sixteen_bit = false)
{
    XmSample s = saw_sample(period, cycles, sixteen_bit);
    s.loop = loop;
    s.loop_start = static_cast<uint32_t>(period * 2);
    s.loop_length = static_cast<uint32_t>(period * (cycles - 2));
    return s;
}

inline XmInstrument instrument_with(XmSample sample)
{
    XmInstrument ins;
    ins.samples.push_back(std::move(sample));
    return ins;
}

// One pattern of `rows` rows on `channels` channels and `instruments` looped
// saw instruments of different pitch; the caller fills in the cells.
inline XmModule basic_song(int channels = 4, int rows = 16, int instruments = 2)
{
    XmModule song;
    song.channels = static_cast<uint16_t>(channels);
    song.orders = {0};
    song.patterns.emplace_back(static_cast<uint16_t>(rows), static_cast<uint16_t>(channels));
    for (int i = 0; i < instruments; ++i)
        song.instruments.push_back(instrument_with(looped_saw(XmLoop::forward, 32 + 16 * i)));
    return song;
}

inline XmCell note(uint8_t n, uint8_t instrument, uint8_t volume = 0, uint8_t effect = 0,
                   uint8_t param = 0)
{
    return XmCell{n, instrument, volume, effect, param};
}

inline uint32_t read_u32(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
inline uint16_t read_u16(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

// Offsets of the sections of a well-formed module.
struct Layout {
    std::vector<size_t> pattern_at;
    std::vector<size_t> instrument_at;
    std::vector<size_t> sample_header_at;  // of every sample, instrument by instrument
};

inline Layout layout_of(const std::vector<uint8_t>& b)
{
    Layout l;
    size_t at = 60 + read_u32(b, 60);
    for (unsigned p = 0; p < read_u16(b, 70); ++p) {
        l.pattern_at.push_back(at);
        at += read_u32(b, at) + read_u16(b, at + 7);
    }
    for (unsigned i = 0; i < read_u16(b, 72); ++i) {
        l.instrument_at.push_back(at);
        const unsigned samples = read_u16(b, at + 27);
        at += read_u32(b, at);
        size_t data = 0;
        for (unsigned s = 0; s < samples; ++s) {
            l.sample_header_at.push_back(at);
            data += read_u32(b, at);
            at += 40;
        }
        at += data;
    }
    return l;
}

}  // namespace xm_fixtures
