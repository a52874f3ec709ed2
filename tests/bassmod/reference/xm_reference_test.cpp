// Small modules, one or more per effect and per envelope case, played by
// our replayer and by the references: the strikes must fall on the ticks
// libxmp plays them on, and the sound must match libopenmpt's render by the
// spectral residual (see spectral_residual.h).
//
// Threshold, per module: at most 10 % of the blocks above -25 dB and no
// block above -6 dB. Identical playback measures about -49 dB; the blocks
// where a note starts or stops measure -14 to -24 dB because the two
// players ramp volume differently for a few milliseconds. A note 1 dB too
// loud or soft puts every block of it near -19 dB, a wrong note, a missing
// note or a slide that goes the wrong way puts its blocks near 0 dB.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "tests/bassmod/reference/reference_players.h"
#include "tests/bassmod/reference/spectral_residual.h"
#include "tests/bassmod/xm_fixtures.h"

namespace {

using namespace xm_fixtures;

constexpr int channels = 4;
constexpr int rows = 32;

struct Case {
    const char* name;
    std::function<void(XmModule&)> build;
};

XmModule song_for(const Case& c)
{
    XmModule song = basic_song(channels, rows, 2);
    // libopenmpt applies FastTracker 2's playback rules (its effect quirks,
    // its panning law) only to modules that name FT2 as their tracker.
    song.tracker = "FastTracker v2.00";
    // A 16-bit ping-pong sample as instrument 3, for the loop cases.
    song.instruments.push_back(instrument_with(looped_saw(XmLoop::ping_pong, 48, 12, true)));
    c.build(song);
    return song;
}

XmCell& at(XmModule& s, int row, int channel) { return s.patterns[0].at(row, channel, channels); }

void envelope(XmEnvelope& e, std::vector<XmEnvelopePoint> points, uint8_t flags,
              uint8_t sustain = 0, uint8_t loop_start = 0, uint8_t loop_end = 0)
{
    e.points = std::move(points);
    e.flags = flags;
    e.sustain_point = sustain;
    e.loop_start = loop_start;
    e.loop_end = loop_end;
}

const Case cases[] = {
    {"arpeggio",
     [](XmModule& s) {
         at(s, 0, 0) = note(49, 1, 0, 0x0, 0x37);
         for (int r = 1; r < 8; ++r)
             at(s, r, 0) = note(0, 0, 0, 0x0, 0x37);
     }},
    {"arpeggio at speed 5",
     [](XmModule& s) {
         s.speed = 5;
         at(s, 0, 0) = note(49, 1, 0, 0x0, 0x47);
         for (int r = 1; r < 8; ++r)
             at(s, r, 0) = note(0, 0, 0, 0x0, 0x47);
     }},
    {"portamento up and down",
     [](XmModule& s) {
         at(s, 0, 0) = note(49, 1, 0, 0x1, 0x08);
         for (int r = 1; r < 6; ++r)
             at(s, r, 0) = note(0, 0, 0, 0x1, 0);
         for (int r = 6; r < 12; ++r)
             at(s, r, 0) = note(0, 0, 0, 0x2, 0x0C);
         at(s, 12, 0) = note(0, 0, 0, 0xE, 0x13);
         at(s, 13, 0) = note(0, 0, 0, 33, 0x25);
     }},
    {"tone portamento with memory",
     [](XmModule& s) {
         at(s, 0, 0) = note(37, 1);
         at(s, 2, 0) = note(49, 1, 0, 0x3, 0x10);
         for (int r = 3; r < 8; ++r)
             at(s, r, 0) = note(0, 0, 0, 0x3, 0);
         at(s, 8, 0) = note(30, 0, 0, 0x5, 0x02);
         at(s, 10, 0) = note(44, 0, 0xF4);
     }},
    {"vibrato waveforms",
     [](XmModule& s) {
         at(s, 0, 0) = note(49, 1, 0, 0x4, 0x48);
         for (int r = 1; r < 4; ++r)
             at(s, r, 0) = note(0, 0, 0, 0x4, 0);
         at(s, 4, 0) = note(0, 0, 0, 0xE, 0x41);
         for (int r = 5; r < 8; ++r)
             at(s, r, 0) = note(0, 0, 0, 0x4, 0x6C);
         at(s, 8, 0) = note(0, 0, 0, 0xE, 0x42);
         for (int r = 9; r < 12; ++r)
             at(s, r, 0) = note(0, 0, 0, 0x6, 0x01);
         at(s, 12, 0) = note(0, 0, 0xB5);
     }},
    {"tremolo",
     [](XmModule& s) {
         at(s, 0, 0) = note(49, 1, 0x30, 0x7, 0x48);
         for (int r = 1; r < 6; ++r)
             at(s, r, 0) = note(0, 0, 0, 0x7, 0);
         at(s, 6, 0) = note(0, 0, 0, 0xE, 0x71);
         for (int r = 7; r < 12; ++r)
             at(s, r, 0) = note(0, 0, 0, 0x7, 0x8F);
     }},
    {"volume slides and volume column",
     [](XmModule& s) {
         at(s, 0, 0) = note(49, 1, 0, 0xA, 0x04);
         for (int r = 1; r < 5; ++r)
             at(s, r, 0) = note(0, 0, 0, 0xA, 0);
         at(s, 5, 0) = note(0, 0, 0, 0xA, 0x20);
         at(s, 6, 0) = note(0, 0, 0x85, 0xE, 0xA2);
         at(s, 7, 0) = note(0, 0, 0x93, 0xE, 0xB5);
         at(s, 8, 0) = note(0, 0, 0x62);
         at(s, 9, 0) = note(0, 0, 0x74);
         at(s, 10, 0) = note(0, 0, 0, 0xC, 0x10);
     }},
    {"sample offset",
     [](XmModule& s) {
         s.instruments[0] = instrument_with(saw_sample(40, 100));
         at(s, 0, 0) = note(49, 1, 0, 0x9, 0x08);
         at(s, 2, 0) = note(49, 1, 0, 0x9, 0);
         at(s, 4, 0) = note(49, 1, 0, 0x9, 0x30);
     }},
    {"pattern break, jump and loop",
     [](XmModule& s) {
         s.patterns.emplace_back(16, channels);
         s.orders = {0, 1, 0};
         at(s, 0, 0) = note(49, 1);
         at(s, 2, 1) = note(0, 0, 0, 0xE, 0x60);
         at(s, 3, 0) = note(52, 2);
         at(s, 4, 1) = note(0, 0, 0, 0xE, 0x62);
         at(s, 6, 0) = note(0, 0, 0, 0xD, 0x04);
         s.patterns[1].at(4, 0, channels) = note(56, 1);
         s.patterns[1].at(7, 0, channels) = note(0, 0, 0, 0xB, 0x03);
     }},
    {"note delay and cut",
     [](XmModule& s) {
         at(s, 0, 0) = note(49, 1, 0, 0xE, 0xD2);
         at(s, 2, 0) = note(52, 2, 0x20, 0xE, 0xC3);
         at(s, 4, 1) = note(56, 1, 0, 0xE, 0xD4);
         at(s, 6, 1) = note(0, 0, 0, 0xE, 0xC0);
     }},
    {"retrigger and multi-retrigger",
     [](XmModule& s) {
         s.instruments[0] = instrument_with(saw_sample(40, 60));
         at(s, 0, 0) = note(49, 1, 0, 0xE, 0x92);
         at(s, 2, 0) = note(49, 1, 0, 27, 0x83);
         at(s, 3, 0) = note(0, 0, 0, 27, 0x00);
         at(s, 4, 0) = note(49, 1, 0x30, 27, 0xA2);
     }},
    {"tremor",
     [](XmModule& s) {
         s.speed = 12;
         at(s, 0, 0) = note(49, 1, 0, 29, 0x21);
         for (int r = 1; r < 4; ++r)
             at(s, r, 0) = note(0, 0, 0, 29, 0);
     }},
    {"global volume and its slide",
     [](XmModule& s) {
         at(s, 0, 0) = note(49, 1);
         at(s, 0, 1) = note(56, 2, 0, 16, 0x20);
         at(s, 2, 1) = note(0, 0, 0, 17, 0x03);
         at(s, 3, 1) = note(0, 0, 0, 17, 0);
         at(s, 5, 1) = note(0, 0, 0, 17, 0x40);
     }},
    {"panning and its slides",
     [](XmModule& s) {
         at(s, 0, 0) = note(49, 1, 0, 0x8, 0x20);
         at(s, 2, 0) = note(0, 0, 0, 25, 0x40);
         at(s, 3, 0) = note(0, 0, 0, 25, 0);
         at(s, 4, 0) = note(0, 0, 0xC3, 25, 0x08);
         at(s, 6, 0) = note(0, 0, 0xE6);
         at(s, 7, 0) = note(0, 0, 0xD9);
     }},
    {"speed and tempo changes",
     [](XmModule& s) {
         at(s, 0, 0) = note(49, 1, 0, 0xF, 0x03);
         at(s, 2, 0) = note(52, 1, 0, 0xF, 0x96);
         at(s, 4, 0) = note(56, 1, 0, 0xF, 0x08);
         at(s, 6, 0) = note(59, 1, 0, 0xE, 0xE2);
         at(s, 8, 0) = note(61, 1);
     }},
    {"volume envelope with sustain and fadeout",
     [](XmModule& s) {
         XmInstrument& ins = s.instruments[0];
         envelope(ins.volume_envelope, {{0, 0}, {4, 64}, {10, 40}, {30, 20}, {50, 0}}, 1 | 2, 2);
         ins.fadeout = 800;
         at(s, 0, 0) = note(49, 1);
         at(s, 6, 0) = note(97, 0);
         at(s, 12, 0) = note(52, 1);
         at(s, 14, 0) = note(0, 0, 0, 20, 0x03);
     }},
    {"volume envelope loop and set position",
     [](XmModule& s) {
         XmInstrument& ins = s.instruments[0];
         envelope(ins.volume_envelope, {{0, 64}, {6, 10}, {12, 50}, {20, 30}}, 1 | 4, 0, 1, 3);
         at(s, 0, 0) = note(49, 1);
         at(s, 8, 0) = note(0, 0, 0, 21, 0x05);
     }},
    {"panning envelope",
     [](XmModule& s) {
         XmInstrument& ins = s.instruments[1];
         envelope(ins.panning_envelope, {{0, 0}, {10, 64}, {20, 32}}, 1 | 4, 0, 0, 2);
         envelope(ins.volume_envelope, {{0, 64}, {10, 64}}, 1 | 2, 1);
         at(s, 0, 0) = note(49, 2, 0, 0x8, 0x60);
         at(s, 8, 0) = note(97, 0);
     }},
    {"key off without envelope",
     [](XmModule& s) {
         at(s, 0, 0) = note(49, 1);
         at(s, 2, 0) = note(97, 0);
         at(s, 4, 0) = note(49, 1);
         at(s, 6, 0) = note(0, 0, 0, 20, 0x02);
     }},
    {"auto-vibrato with sweep",
     [](XmModule& s) {
         XmInstrument& ins = s.instruments[0];
         ins.vibrato_type = 0;
         ins.vibrato_depth = 8;
         ins.vibrato_rate = 20;
         ins.vibrato_sweep = 30;
         at(s, 0, 0) = note(49, 1);
         at(s, 8, 0) = note(56, 1);
     }},
    {"amiga periods",
     [](XmModule& s) {
         s.linear_frequencies = false;
         at(s, 0, 0) = note(49, 1, 0, 0x1, 0x04);
         at(s, 3, 0) = note(30, 2, 0, 0x4, 0x46);
         at(s, 6, 0) = note(60, 1, 0, 0x3, 0x08);
         at(s, 6, 1) = note(40, 1, 0, 0x0, 0x47);
     }},
    {"ping-pong 16-bit sample and finetune",
     [](XmModule& s) {
         at(s, 0, 0) = note(49, 3);
         at(s, 4, 0) = note(61, 3, 0, 0xE, 0x5C);
         at(s, 8, 1) = note(73, 3);
     }},
};

// Strikes libxmp's timeline says there are: a note with an instrument that
// exists and no tone portamento, on tick 0 or its delay tick, the first
// time each row is played through.
std::vector<uint64_t> expected_strike_frames(const XmModule& song,
                                             const std::vector<ReferenceTick>& ticks)
{
    std::vector<uint64_t> frames;
    for (size_t i = 0; i < ticks.size(); ++i) {
        const ReferenceTick& t = ticks[i];
        const XmPattern& p = song.patterns[song.orders[t.order]];
        for (int c = 0; c < channels; ++c) {
            const XmCell& cell = p.cells[static_cast<size_t>(t.row) * channels + c];
            if (cell.note == 0 || cell.note > 96)
                continue;
            if (cell.effect == 0x3 || cell.effect == 0x5 || (cell.volume & 0xF0) == 0xF0)
                continue;
            const bool delayed = cell.effect == 0xE && (cell.param >> 4) == 0xD;
            const int trigger_tick = delayed ? (cell.param & 0x0F) : 0;
            if (t.tick == trigger_tick)
                frames.push_back(t.frame);
        }
    }
    std::sort(frames.begin(), frames.end());
    return frames;
}

TEST(XmReference, StrikesFallOnTheTicksLibxmpPlaysThem)
{
    for (const Case& c : cases) {
        const XmModule song = song_for(c);
        const std::vector<uint8_t> bytes = write_xm(song);
        std::vector<XmNoteStrike> strikes;
        render_ours(bytes, 30.0, &strikes);
        const std::vector<uint64_t> expected =
            expected_strike_frames(song, libxmp_timeline(bytes, 30.0));
        ASSERT_EQ(strikes.size(), expected.size()) << c.name;
        for (size_t i = 0; i < strikes.size(); ++i)
            // Within half a tick (441 frames at 125 BPM): the same tick.
            EXPECT_NEAR(static_cast<double>(strikes[i].frame), static_cast<double>(expected[i]),
                        400.0)
                << c.name << ", strike " << i;
    }
}

// Cases where our sound still departs from libopenmpt's beyond the
// threshold, each where libopenmpt does not play as FT2 does; they are
// measured and printed, and leave this list once they agree.
// - vibrato waveforms, tremolo: libopenmpt holds the vibrato on tick 0,
//   does not restore the period after volume-column vibrato and keeps the
//   tremolo's last volume.
// - volume slides and volume column, volume envelope with sustain and
//   fadeout: FT2 ramps a volume change that is not a jump (slides, envelope
//   and fadeout steps) over the whole tick, libopenmpt within milliseconds;
//   the blocks differ where the volume moves fast against its level (near
//   silence, an attack from 0, the end of a fade). With every ramp short the
//   envelope case's worst block drops from -1.8 to -12.4 dB.
// - sample offset, retrigger and multi-retrigger: where a sample without a
//   loop ends, libopenmpt lets its last value decay over about 6 ms, FT2
//   stops it at once (its recording in PortaJustStoppedNote.xm does); that
//   tail alone is the one block over. Playing the tail brings both cases
//   under -46 dB and lifts PortaJustStoppedNote.xm from -16 to +12 dB
//   against FT2's recording.
// - global volume and its slide: FT2 brings each channel's voice up to date
//   right after its own cell, so the note on the channel left of the Gxx and
//   Hxy keeps the old global volume a tick longer (until its volume changes
//   again: two rows at 64 after G20 here); libopenmpt applies the global
//   volume to the whole mix at once, and the suite's README says it fails
//   GlobalVolume.xm for that reason. Ours moved from +20 to -5.5 dB there.
const std::set<std::string> known_differences = {
    "vibrato waveforms",
    "tremolo",
    "volume slides and volume column",
    "sample offset",
    "retrigger and multi-retrigger",
    "volume envelope with sustain and fadeout",
    "global volume and its slide",
};

TEST(XmReference, SoundsAsLibopenmptRendersIt)
{
    for (const Case& c : cases) {
        const bool known = known_differences.count(c.name) > 0;
        const std::vector<uint8_t> bytes = write_xm(song_for(c));
        const StereoRender ours = render_ours(bytes, 30.0);
        const StereoRender ref = render_openmpt(bytes, 30.0);
        for (int side = 0; side < 2; ++side) {
            const SpectralResidual r =
                spectral_residual(side ? ours.right : ours.left, side ? ref.right : ref.left);
            ASSERT_FALSE(r.block_db.empty()) << c.name;
            const int over = blocks_over(r, -25.0);
            std::printf(
                "%-44s %s median %6.1f dB, worst %6.1f dB, %d of %zu blocks over -25 dB%s\n",
                c.name, side ? "right" : "left ", r.median_db, r.worst_db, over, r.block_db.size(),
                known ? " (known difference)" : "");
            if (known)
                continue;
            EXPECT_LE(over, static_cast<int>(r.block_db.size() / 10)) << c.name;
            EXPECT_LE(r.worst_db, -6.0) << c.name;
        }
    }
}

}  // namespace
