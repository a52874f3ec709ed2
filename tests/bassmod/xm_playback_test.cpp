// Playback through the public interface: timing of rows and strikes, the
// song's end and its loop, silence where there is nothing to play.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/bassmod/xm_player.h"
#include "tests/bassmod/xm_fixtures.h"

namespace {

using namespace xm_fixtures;

std::unique_ptr<XmPlayer> load(const XmModule& song)
{
    const std::vector<uint8_t> bytes = write_xm(song);
    std::string why;
    auto player = XmPlayer::load(bytes.data(), bytes.size(), &why);
    EXPECT_TRUE(player) << why;
    return player;
}

std::vector<int16_t> render_all(XmPlayer& p, size_t limit_frames,
                                std::vector<XmNoteStrike>* strikes = nullptr)
{
    std::vector<int16_t> out;
    std::vector<int16_t> block(1000 * 2);
    while (out.size() / 2 < limit_frames) {
        const size_t n = p.render(block.data(), 1000);
        out.insert(out.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(n * 2));
        if (strikes)
            p.take_strikes(*strikes);
        if (n < 1000)
            break;
    }
    return out;
}

double rms(const std::vector<int16_t>& s, size_t from, size_t to)
{
    double sum = 0;
    for (size_t i = from * 2; i < to * 2 && i < s.size(); ++i)
        sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / std::max<size_t>(1, (to - from) * 2));
}

// At 125 BPM and 44100 Hz a tick is 882 frames; at speed 6 a row 5292.
constexpr size_t tick_frames = 882;
constexpr size_t row_frames = 6 * tick_frames;

TEST(XmPlayback, EmptySongIsSilentAndEndsAfterItsRows)
{
    auto p = load(basic_song(4, 16, 1));
    p->start(44100, false);
    const std::vector<int16_t> out = render_all(*p, 10 * 44100);
    EXPECT_EQ(out.size() / 2, 16 * row_frames);
    EXPECT_EQ(rms(out, 0, out.size() / 2), 0.0);
    EXPECT_TRUE(p->ended());
}

TEST(XmPlayback, LoopingSongNeverEnds)
{
    auto p = load(basic_song(4, 4, 1));
    p->start(44100, true);
    const std::vector<int16_t> out = render_all(*p, 20 * row_frames);
    EXPECT_GE(out.size() / 2, 20 * row_frames);
    EXPECT_FALSE(p->ended());
}

struct StrikeCase {
    const char* name;
    XmCell cell;  // on row 2, channel 1
    bool struck;
    size_t frame;  // when struck
    uint16_t volume;
};

TEST(XmPlayback, ReportsStrikesAtTheFrameTheyAreHeard)
{
    const StrikeCase cases[] = {
        {"plain note", note(49, 1), true, 2 * row_frames, 64},
        {"volume column", note(49, 1, 0x30), true, 2 * row_frames, 32},
        {"set volume effect", note(49, 1, 0, 0xC, 20), true, 2 * row_frames, 20},
        {"note delay 3", note(49, 1, 0x20, 0xE, 0xD3), true, 2 * row_frames + 3 * tick_frames, 16},
        {"note delay past the row", note(49, 1, 0, 0xE, 0xD9), false, 0, 0},
        {"key off", note(97, 1), false, 0, 0},
        {"instrument alone", note(0, 1), false, 0, 0},
        {"tone portamento", note(49, 1, 0, 0x3, 0x10), false, 0, 0},
        {"missing instrument", note(49, 9), false, 0, 0},
    };
    for (const StrikeCase& c : cases) {
        XmModule song = basic_song(4, 8, 2);
        song.patterns[0].at(0, 1, 4) = note(37, 2);  // a note playing before
        song.patterns[0].at(2, 1, 4) = c.cell;
        auto p = load(song);
        p->start(44100, false);
        std::vector<XmNoteStrike> strikes;
        render_all(*p, 44100 * 10, &strikes);
        ASSERT_GE(strikes.size(), 1u) << c.name;
        EXPECT_EQ(strikes[0].frame, 0u);
        EXPECT_EQ(strikes[0].instrument, 2);
        EXPECT_EQ(strikes[0].note, 36);
        ASSERT_EQ(strikes.size(), c.struck ? 2u : 1u) << c.name;
        if (c.struck) {
            EXPECT_EQ(strikes[1].frame, c.frame) << c.name;
            EXPECT_EQ(strikes[1].instrument, 1) << c.name;
            EXPECT_EQ(strikes[1].note, 48) << c.name;
            EXPECT_EQ(strikes[1].volume, c.volume) << c.name;
        }
    }
}

TEST(XmPlayback, RetriggersAreNotStrikes)
{
    XmModule song = basic_song(4, 4, 1);
    song.patterns[0].at(0, 0, 4) = note(49, 1, 0, 0xE, 0x92);  // E92: retrigger every 2 ticks
    song.patterns[0].at(1, 0, 4) = note(0, 0, 0, 27, 0x02);    // R02: multi-retrig
    auto p = load(song);
    p->start(44100, false);
    std::vector<XmNoteStrike> strikes;
    render_all(*p, 44100 * 10, &strikes);
    EXPECT_EQ(strikes.size(), 1u);
}

TEST(XmPlayback, StrikesWaitUntilTheirFramesAreRendered)
{
    XmModule song = basic_song(4, 4, 1);
    song.patterns[0].at(1, 0, 4) = note(49, 1);
    auto p = load(song);
    p->start(44100, false);
    std::vector<int16_t> block(row_frames * 2);
    std::vector<XmNoteStrike> strikes;
    p->render(block.data(), row_frames);
    p->take_strikes(strikes);
    EXPECT_TRUE(strikes.empty());
    p->render(block.data(), 1);
    p->take_strikes(strikes);
    ASSERT_EQ(strikes.size(), 1u);
    EXPECT_EQ(strikes[0].frame, row_frames);
}

// FT2 adds a sample's transpose to the note in a byte: under C-0 the note
// wraps out of range and is ignored; exactly on 0 it still starts the
// sample, at the channel's period, which on a fresh channel is none, so the
// sample stands on its first frame.
TEST(XmPlayback, NotesTransposedUnderC0AreIgnoredAndOnZeroStandStill)
{
    const struct {
        const char* name;
        int8_t relative_note;
        size_t strikes;
        bool sounds;
    } cases[] = {
        {"on zero", -1, 1, true},
        {"under C-0", -2, 0, false},
    };
    for (const auto& c : cases) {
        XmModule song = basic_song(4, 4, 1);
        song.instruments[0].samples[0].relative_note = c.relative_note;
        song.patterns[0].at(0, 0, 4) = note(1, 1);
        auto p = load(song);
        p->start(44100, false);
        std::vector<XmNoteStrike> strikes;
        const std::vector<int16_t> out = render_all(*p, 44100 * 10, &strikes);
        EXPECT_EQ(strikes.size(), c.strikes) << c.name;
        // Past the start ramp the left channel holds one value all row long.
        const int16_t held = out[2 * tick_frames];
        bool steady = true;
        for (size_t f = tick_frames; f < row_frames; ++f)
            steady = steady && out[2 * f] == held;
        EXPECT_TRUE(steady) << c.name;
        EXPECT_EQ(held != 0, c.sounds) << c.name;
    }
}

TEST(XmPlayback, NoteSoundsFromItsRowAndStopsOnNoteCut)
{
    XmModule song = basic_song(4, 8, 1);
    song.patterns[0].at(1, 0, 4) = note(49, 1);
    song.patterns[0].at(4, 0, 4) = note(0, 0, 0, 0xE, 0xC0);
    auto p = load(song);
    p->start(44100, false);
    const std::vector<int16_t> out = render_all(*p, 44100 * 10);
    EXPECT_EQ(rms(out, 0, row_frames), 0.0);
    EXPECT_GT(rms(out, row_frames + 300, 4 * row_frames), 1000.0);
    // The cut ramps down within a few milliseconds.
    EXPECT_EQ(rms(out, 4 * row_frames + 300, 8 * row_frames), 0.0);
}

TEST(XmPlayback, RestartPlaysTheSameAgain)
{
    XmModule song = basic_song(4, 4, 1);
    song.patterns[0].at(0, 0, 4) = note(49, 1, 0, 0x4, 0x37);
    auto p = load(song);
    p->start(44100, false);
    const std::vector<int16_t> first = render_all(*p, 44100);
    p->start(44100, false);
    const std::vector<int16_t> second = render_all(*p, 44100);
    EXPECT_EQ(first, second);
}

}  // namespace

namespace {

// Found by fuzzing: the slope of a falling envelope segment was formed by
// shifting a negative difference left, undefined in C++17. The segment must
// still fall evenly from its first point to its last.
TEST(XmPlayback, FallingVolumeEnvelopeFadesEvenlyToSilence)
{
    XmModule song = basic_song(2, 32, 1);
    XmEnvelope& env = song.instruments[0].volume_envelope;
    env.points = {{0, 64}, {60, 0}};
    env.flags = xm_envelope_on;
    song.patterns[0].at(0, 0, 2) = note(49, 1);
    auto p = load(song);
    p->start(44100, false);
    const std::vector<int16_t> out = render_all(*p, 44100 * 10);
    const double early = rms(out, 5 * tick_frames, 15 * tick_frames);
    const double middle = rms(out, 25 * tick_frames, 35 * tick_frames);
    const double late = rms(out, 45 * tick_frames, 55 * tick_frames);
    EXPECT_GT(early, 1.5 * middle);
    EXPECT_GT(middle, 1.5 * late);
    EXPECT_GT(late, 0.0);
    EXPECT_EQ(rms(out, 62 * tick_frames, 90 * tick_frames), 0.0);
}

// Found by fuzzing: Lxx on an envelope whose second point lies before its
// first stepped back past the first point and read the value in front of the
// envelope's table. It now holds the first point's value.
TEST(XmPlayback, SetEnvelopePositionBeforeABackwardSegmentHoldsTheFirstPoint)
{
    XmModule song = basic_song(2, 16, 1);
    XmEnvelope& env = song.instruments[0].volume_envelope;
    env.points = {{10, 64}, {5, 32}};
    env.flags = xm_envelope_on;
    song.patterns[0].at(0, 0, 2) = note(49, 1, 0, 0x15, 3);
    auto p = load(song);
    p->start(44100, false);
    const std::vector<int16_t> out = render_all(*p, 44100 * 10);
    EXPECT_GT(rms(out, 300, 2 * row_frames), 1000.0);
}

}  // namespace
