// FastTracker 2's own rules where they are not what a reader of the format
// would guess, each on a small module of its own: what FT2's test modules
// (../shared/xm-tests and the descriptions in its README) show it doing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/bassmod/xm_player.h"
#include "tests/bassmod/xm_fixtures.h"

namespace {

using namespace xm_fixtures;

// At 125 BPM and 44100 Hz a tick is 882 frames; at speed 6 a row 5292.
constexpr size_t tick_frames = 882;
constexpr size_t row_frames = 6 * tick_frames;

struct Stereo {
    std::vector<int16_t> left, right;
};

Stereo render(const XmModule& song, size_t frames)
{
    const std::vector<uint8_t> bytes = write_xm(song);
    std::string why;
    auto player = XmPlayer::load(bytes.data(), bytes.size(), &why);
    EXPECT_TRUE(player) << why;
    Stereo out;
    if (!player)
        return out;
    player->start(44100, false);
    std::vector<int16_t> block(frames * 2);
    const size_t n = player->render(block.data(), frames);
    for (size_t f = 0; f < n; ++f) {
        out.left.push_back(block[2 * f]);
        out.right.push_back(block[2 * f + 1]);
    }
    return out;
}

double rms(const std::vector<int16_t>& s, size_t from, size_t to)
{
    double sum = 0;
    to = std::min(to, s.size());
    for (size_t i = from; i < to; ++i)
        sum += static_cast<double>(s[i]) * s[i];
    return from < to ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

// Sign changes over [from, to): twice the cycles of a plain tone.
int crossings(const std::vector<int16_t>& s, size_t from, size_t to)
{
    int n = 0;
    for (size_t i = from + 1; i < std::min(to, s.size()); ++i)
        n += (s[i - 1] < 0) != (s[i] < 0);
    return n;
}

// How far the signal moves over [from, to): the span of its values.
int spread(const std::vector<int16_t>& s, size_t from, size_t to)
{
    to = std::min(to, s.size());
    if (from >= to)
        return 0;
    const auto [low, high] = std::minmax_element(s.begin() + static_cast<std::ptrdiff_t>(from),
                                                 s.begin() + static_cast<std::ptrdiff_t>(to));
    return *high - *low;
}

}  // namespace

namespace {

// FT2 turns a linear period into a frequency by the octave 9216 - period
// falls in, formed in 16 bits: past period 9216 (a slide down under the
// lowest note) it lands in a wrapped octave where the sample nearly stands
// still, instead of sounding ever lower (FreqWraparound in the suite's
// README). 2FF for one row takes C-4 from period 4608 to 9708.
TEST(XmFt2Rules, PeriodSlidPastTheLinearTablesStandsTheSampleStill)
{
    XmModule song = basic_song(2, 4, 1);
    song.patterns[0].at(0, 0, 2) = note(49, 1, 0, 0x2, 0xFF);
    const Stereo out = render(song, 3 * row_frames);
    EXPECT_GT(spread(out.left, 0, row_frames), 1000) << "the note sounds before the slide";
    EXPECT_LT(spread(out.left, row_frames, 2 * row_frames), 40) << "about 0.05 Hz: a held value";
}

// FT2 keeps a period in 16 bits and stops a slide down at 31999 by a signed
// comparison: a step that lands past 32767 reads as negative and goes on
// (the suite's README: "it does not limit the period when sliding down ...
// wraps around at 65536"). With 2FF (1020 a tick) from C-4 the period
// reaches 31999 on row 5, where the sample stands nearly still, takes the
// next step to 33019 and by row 8 (45259..50359) sounds again, between
// 11 kHz and 111 Hz in FT2's wrapped octaves; held at 31999 it would stay
// still.
TEST(XmFt2Rules, FastSlideDownEscapesTheLimitAndSoundsAgain)
{
    XmModule song = basic_song(2, 10, 1);
    song.patterns[0].at(0, 0, 2) = note(49, 1, 0, 0x2, 0xFF);
    for (int row = 1; row < 10; ++row)
        song.patterns[0].at(row, 0, 2) = note(0, 0, 0, 0x2, 0);
    const Stereo out = render(song, 10 * row_frames);
    EXPECT_LT(spread(out.left, 5 * row_frames + 3 * tick_frames, 6 * row_frames), 40)
        << "at 31999: still";
    EXPECT_GT(spread(out.left, 8 * row_frames, 9 * row_frames), 1000)
        << "past 32767: sounding again";
}

}  // namespace

namespace {

XmEnvelope flat_envelope(bool sustained)
{
    XmEnvelope e;
    e.points = {{0, 64}, {200, 64}};
    e.flags = xm_envelope_on | (sustained ? xm_envelope_sustain : 0);
    e.sustain_point = 1;
    return e;
}

// The row's frames past the first tick, where ramps have settled.
size_t row_start(int row) { return static_cast<size_t>(row) * row_frames + tick_frames; }
size_t row_end(int row) { return static_cast<size_t>(row + 1) * row_frames; }

// A panning envelope that has reached its sustain point stays there after a
// key-off: FT2 moves only the volume envelope's counter back at a key-off,
// so the panning one has run past the point's tick and never meets it again.
// A key-off on the very tick the point is reached still releases it (the
// suite's README, PanSustainRelease.xm). The envelope swings from the centre
// to hard left at tick 6 (its sustain point), then right to 56 (pan 224) at
// 18.
TEST(XmFt2Rules, PanningEnvelopeHeldAtItsSustainIsReleasedOnlyByAKeyOffAsItArrives)
{
    const struct {
        const char* name;
        int key_off_row;
        bool released;
    } cases[] = {
        {"key-off after the sustain point", 3, false},
        {"key-off on the tick it is reached", 1, true},
    };
    for (const auto& c : cases) {
        XmModule song = basic_song(2, 8, 1);
        XmInstrument& ins = song.instruments[0];
        ins.volume_envelope = flat_envelope(false);
        ins.panning_envelope.points = {{0, 32}, {6, 0}, {18, 56}};
        ins.panning_envelope.flags = xm_envelope_on | xm_envelope_sustain;
        ins.panning_envelope.sustain_point = 1;
        song.patterns[0].at(0, 0, 2) = note(49, 1);
        song.patterns[0].at(c.key_off_row, 0, 2) = note(xm_key_off, 0);
        const Stereo out = render(song, 8 * row_frames);
        const double left = rms(out.left, row_start(5), row_end(7));
        const double right = rms(out.right, row_start(5), row_end(7));
        ASSERT_GT(left + right, 1000.0) << c.name;
        if (c.released)
            EXPECT_GT(right, 2 * left) << c.name << ": swung on to the right";
        else
            EXPECT_LT(right, 0.01 * left) << c.name << ": held hard left";
    }
}

// A lone instrument number restarts what the instrument drives (envelopes,
// fadeout, key-off) but not the sample: after a key-off has faded a note
// out, the same note sounds again (the suite's README, NoteOffInstrChange).
TEST(XmFt2Rules, LoneInstrumentAfterAKeyOffBringsTheFadedNoteBack)
{
    for (const bool lone_instrument : {false, true}) {
        XmModule song = basic_song(2, 8, 1);
        song.instruments[0].volume_envelope = flat_envelope(true);
        song.instruments[0].fadeout = 4095;  // silent in 8 ticks
        song.patterns[0].at(0, 0, 2) = note(49, 1);
        song.patterns[0].at(2, 0, 2) = note(xm_key_off, 0);
        if (lone_instrument)
            song.patterns[0].at(4, 0, 2) = note(0, 1);
        const Stereo out = render(song, 8 * row_frames);
        const double playing = rms(out.left, row_start(0), row_end(1));
        EXPECT_EQ(rms(out.left, 3 * row_frames + 3 * tick_frames, row_end(3)), 0.0) << "faded out";
        const double after = rms(out.left, row_start(5), row_end(6));
        if (lone_instrument)
            EXPECT_NEAR(after, playing, 0.05 * playing) << "back at its sustained level";
        else
            EXPECT_EQ(after, 0.0);
    }
}

// A lone instrument number of another instrument, then a note without one:
// the note takes the new instrument's sample, while the volume and the
// fadeout stay those the old one set (the suite's README, SampleChange.xm).
// Instrument 1 plays its sample at volume 32 and never fades; instrument 2
// has a sample of another pitch at volume 64 and a fadeout that silences it
// within 8 ticks of a key-off.
TEST(XmFt2Rules, NoteAfterALoneInstrumentChangeTakesTheSampleAndKeepsTheOldSettings)
{
    XmModule song = basic_song(2, 10, 2);
    song.instruments[0].samples[0].volume = 32;
    song.instruments[0].volume_envelope = flat_envelope(true);
    song.instruments[1].volume_envelope = flat_envelope(true);
    song.instruments[1].fadeout = 4095;
    song.patterns[0].at(0, 0, 2) = note(49, 1);
    song.patterns[0].at(2, 0, 2) = note(0, 2);
    song.patterns[0].at(3, 0, 2) = note(49, 0);
    song.patterns[0].at(5, 0, 2) = note(xm_key_off, 0);
    const Stereo out = render(song, 10 * row_frames);
    // The samples are saws of 32 and 48 frames at C-4 (8363 Hz): 261 and
    // 174 Hz, two sign changes a cycle.
    const double seconds = static_cast<double>(row_end(1) - row_start(0)) / 44100.0;
    EXPECT_NEAR(crossings(out.left, row_start(0), row_end(1)), 2 * 8363.0 / 32 * seconds, 4)
        << "instrument 1";
    EXPECT_NEAR(crossings(out.left, row_start(3), row_end(4)), 2 * 8363.0 / 48 * seconds, 4)
        << "instrument 2";
    const double first = rms(out.left, row_start(0), row_end(1));
    EXPECT_NEAR(rms(out.left, row_start(3), row_end(4)), first, 0.1 * first)
        << "still at volume 32";
    EXPECT_NEAR(rms(out.left, row_start(7), row_end(8)), first, 0.1 * first)
        << "no fadeout after the key-off";
}

// Any note byte next to an instrument number recalls the sample's volume and
// panning, a key-off too, and so does K00 with an instrument (the suite's
// README, keyoff+instr.xm and key_off.xm). The sample sits hard left at
// volume 64; the note is played at volume 32 and panned hard right first.
TEST(XmFt2Rules, KeyOffWithAnInstrumentRecallsTheSampleVolumeAndPanning)
{
    const struct {
        const char* name;
        XmCell off;
    } cases[] = {
        {"key-off note", note(xm_key_off, 1)},
        {"K00", note(0, 1, 0, 20, 0)},
    };
    for (const auto& c : cases) {
        XmModule song = basic_song(2, 6, 1);
        song.instruments[0].samples[0].panning = 0;
        song.instruments[0].volume_envelope = flat_envelope(true);
        song.patterns[0].at(0, 0, 2) = note(49, 1, 0x30, 0x8, 0xFF);
        song.patterns[0].at(2, 0, 2) = c.off;
        const Stereo out = render(song, 6 * row_frames);
        const double before = rms(out.right, row_start(0), row_end(1));
        EXPECT_LT(rms(out.left, row_start(0), row_end(1)), 0.1 * before)
            << c.name << ": panned right";
        EXPECT_LT(rms(out.right, row_start(3), row_end(4)), 0.01 * before)
            << c.name << ": back hard left";
        EXPECT_NEAR(rms(out.left, row_start(3), row_end(4)), 2 * before, 0.1 * before)
            << c.name << ": at 64";
    }
}

// Rxy changes the volume by x on each retrigger only, every y ticks counted
// from the last note (a note or an instrument starts the count again), and
// tick 0 counts unless a volume-column command stands beside it (the
// suite's README, retrig.xm). R34 on a note at volume 64 retriggers on tick
// 3, each time 4 lower; a new note on tick 6 restarts the count, so the
// next retrigger falls on tick 9, not 7.
TEST(XmFt2Rules, MultiRetrigChangesTheVolumeOnItsRetriggersCountedFromTheNote)
{
    XmModule song = basic_song(2, 4, 1);
    song.patterns[0].at(0, 0, 2) = note(49, 1, 0, 27, 0x34);
    song.patterns[0].at(1, 0, 2) = note(49, 1, 0, 27, 0x34);
    const Stereo out = render(song, 2 * row_frames);
    auto level_of_tick = [&](int tick) {
        const size_t from = static_cast<size_t>(tick) * tick_frames + 300;
        return rms(out.left, from, from + 500);
    };
    const double full = level_of_tick(1);
    ASSERT_GT(full, 1000.0);
    const int volume_of_tick[12] = {64, 64, 64, 60, 60, 60, 64, 64, 64, 60, 60, 60};
    for (int tick = 1; tick < 12; ++tick)
        EXPECT_NEAR(level_of_tick(tick), full * volume_of_tick[tick] / 64.0, 0.01 * full)
            << "tick " << tick;
}

}  // namespace

namespace {

// The volume column's vibrato speed (Ax) sets the speed only when x is not
// 0: A0 next to a running vibrato changes nothing.
TEST(XmFt2Rules, VolumeColumnVibratoSpeedZeroKeepsTheSpeed)
{
    XmModule with_a0 = basic_song(2, 4, 1);
    with_a0.patterns[0].at(0, 0, 2) = note(49, 1, 0, 0x4, 0x8F);
    with_a0.patterns[0].at(1, 0, 2) = note(0, 0, 0, 0x4, 0);
    XmModule without = with_a0;
    with_a0.patterns[0].at(1, 0, 2).volume = 0xA0;
    EXPECT_EQ(render(with_a0, 3 * row_frames).left, render(without, 3 * row_frames).left);
}

}  // namespace

namespace {

// FT2 brings each channel's voice up to date right after that channel's
// cell, so a global volume set on one channel reaches the channels left of
// it a tick late (the suite's README, GlobalVolume.xm). Channel 0 (hard
// left) and channel 2 (hard right) play, with a volume slide of 0 that
// updates their volume each tick; G00 on channel 1 silences channel 2 over
// its own tick, channel 0 over the next.
TEST(XmFt2Rules, GlobalVolumeReachesTheChannelsLeftOfItATickLate)
{
    XmModule song = basic_song(3, 4, 1);
    song.patterns[0].at(0, 0, 3) = note(49, 1, 0, 0x8, 0x00);
    song.patterns[0].at(0, 2, 3) = note(49, 1, 0, 0x8, 0xFF);
    song.patterns[0].at(1, 0, 3) = note(0, 0, 0, 0xA, 0x01);
    song.patterns[0].at(1, 2, 3) = note(0, 0, 0, 0xA, 0x01);
    song.patterns[0].at(2, 1, 3) = note(0, 0, 0, 16, 0x00);
    song.patterns[0].at(2, 0, 3) = note(0, 0, 0, 0xA, 0x01);
    song.patterns[0].at(2, 2, 3) = note(0, 0, 0, 0xA, 0x01);
    const Stereo out = render(song, 4 * row_frames);
    const size_t g = 2 * row_frames;
    const double left = rms(out.left, g - tick_frames, g);
    const double right = rms(out.right, g - tick_frames, g);
    ASSERT_GT(left, 1000.0);
    ASSERT_GT(right, 1000.0);
    EXPECT_NEAR(rms(out.left, g, g + tick_frames), left, 0.1 * left)
        << "left of G00: still playing";
    EXPECT_LT(rms(out.right, g, g + tick_frames), 0.7 * right) << "right of G00: fading";
    EXPECT_EQ(rms(out.right, g + tick_frames, g + 2 * tick_frames), 0.0);
    EXPECT_LT(rms(out.left, g + tick_frames, g + 2 * tick_frames), 0.7 * left)
        << "left of G00: fading a tick late";
    EXPECT_EQ(rms(out.left, g + 2 * tick_frames, g + 3 * tick_frames), 0.0);
}

}  // namespace

namespace {

// FT2 works a voice's volume out in whole steps of 1/256: the volume
// envelope's value taken whole (0..64), times the note's volume and the
// fadeout, shifted down 18 bits, times the global volume, shifted down 7.
// A quiet note under a falling envelope goes silent before the envelope
// ends, as FT2's recording in 3xxins.xm does: at volume 1 under an envelope
// from 64 to 0 over 64 ticks, the step is envelope / 16, 0 past tick 48.
TEST(XmFt2Rules, QuietNoteFallsSilentWhereFt2sVolumeStepsReachZero)
{
    XmModule song = basic_song(2, 12, 1);
    song.instruments[0].volume_envelope.points = {{0, 64}, {64, 0}};
    song.instruments[0].volume_envelope.flags = xm_envelope_on;
    song.patterns[0].at(0, 0, 2) = note(49, 1, 0x11);
    const Stereo out = render(song, 12 * row_frames);
    EXPECT_GT(rms(out.left, 40 * tick_frames, 47 * tick_frames), 0.0) << "volume step 1";
    EXPECT_EQ(rms(out.left, 50 * tick_frames, 64 * tick_frames), 0.0) << "volume step 0";
}

}  // namespace

namespace {

// FT2 adds the panning envelope's swing to the pan in a byte without
// clamping: at the envelope's top (64) a note panned at or right of the
// centre swings a full 256 steps round to hard left. The note sits at the
// centre (128); the envelope rises to 48 (pan 192) by tick 2 and to 64 at
// tick 4, where it stays.
TEST(XmFt2Rules, PanningEnvelopeAtItsTopWrapsACentredNoteToHardLeft)
{
    XmModule song = basic_song(2, 4, 1);
    XmInstrument& ins = song.instruments[0];
    ins.panning_envelope.points = {{0, 32}, {2, 48}, {4, 64}, {100, 64}};
    ins.panning_envelope.flags = xm_envelope_on;
    song.patterns[0].at(0, 0, 2) = note(49, 1);
    const Stereo out = render(song, 2 * row_frames);
    const size_t rising = 2 * tick_frames + 300, top = 6 * tick_frames;
    EXPECT_GT(rms(out.right, rising, rising + 400), 1.5 * rms(out.left, rising, rising + 400))
        << "pan 192";
    EXPECT_EQ(rms(out.right, top, 2 * row_frames), 0.0) << "pan 0";
    EXPECT_GT(rms(out.left, top, 2 * row_frames), 1000.0);
}

}  // namespace
