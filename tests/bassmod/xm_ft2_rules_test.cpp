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

Stereo render(const XmModule& song, size_t frames) {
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

// How far the signal moves over [from, to): the span of its values.
int spread(const std::vector<int16_t>& s, size_t from, size_t to) {
    to = std::min(to, s.size());
    if (from >= to)
        return 0;
    const auto [low, high] = std::minmax_element(s.begin() + static_cast<std::ptrdiff_t>(from),
                                                 s.begin() + static_cast<std::ptrdiff_t>(to));
    return *high - *low;
}

} // namespace

namespace {

// FT2 turns a linear period into a frequency by the octave 9216 - period
// falls in, formed in 16 bits: past period 9216 (a slide down under the
// lowest note) it lands in a wrapped octave where the sample nearly stands
// still, instead of sounding ever lower (FreqWraparound in the suite's
// README). 2FF for one row takes C-4 from period 4608 to 9708.
TEST(XmFt2Rules, PeriodSlidPastTheLinearTablesStandsTheSampleStill) {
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
TEST(XmFt2Rules, FastSlideDownEscapesTheLimitAndSoundsAgain) {
    XmModule song = basic_song(2, 10, 1);
    song.patterns[0].at(0, 0, 2) = note(49, 1, 0, 0x2, 0xFF);
    for (int row = 1; row < 10; ++row)
        song.patterns[0].at(row, 0, 2) = note(0, 0, 0, 0x2, 0);
    const Stereo out = render(song, 10 * row_frames);
    EXPECT_LT(spread(out.left, 5 * row_frames + 3 * tick_frames, 6 * row_frames), 40) << "at 31999: still";
    EXPECT_GT(spread(out.left, 8 * row_frames, 9 * row_frames), 1000) << "past 32767: sounding again";
}

} // namespace
