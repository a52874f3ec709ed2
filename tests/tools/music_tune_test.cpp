#include "tests/support/file_bytes.h"
#include "tools/tune_score.h"
#include "tools/xm_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(MusicTune, CommittedModuleIsWhatTheGeneratorWrites)
{
    const char* source = std::getenv("GRAVULON_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::vector<uint8_t> committed =
        read_file_or_empty(std::string(source) + "/app/resources/music.xm");
    const std::vector<uint8_t> generated = write_xm(compose_tune());
    ASSERT_FALSE(committed.empty());
    ASSERT_EQ(committed.size(), generated.size())
        << "regenerate with: cmake --build build/native --target music_xm";
    EXPECT_TRUE(committed == generated)
        << "regenerate with: cmake --build build/native --target music_xm";
}

// Speed, tempo and pattern lengths give the song's length; the loop goes
// back past the intro.
TEST(MusicTune, LastsOneToTwoMinutesAndLoopsPastTheIntro)
{
    const XmModule m = compose_tune();
    double seconds = 0;
    for (uint8_t order : m.orders)
        seconds += m.patterns.at(order).rows * m.speed * 2.5 / m.tempo;
    EXPECT_GE(seconds, 60.0);
    EXPECT_LE(seconds, 120.0);
    EXPECT_GT(m.restart, 0);
    EXPECT_LT(m.restart, m.orders.size());
}

// The display's logo follows instrument 6: it must strike on every beat
// (every 4th row) once the groove is in, and never between beats.
TEST(MusicTune, BeatInstrumentStrikesOnEveryBeatAndOnlyThere)
{
    const XmModule m = compose_tune();
    ASSERT_GE(m.instruments.size(), size_t(tune_beat_instrument));
    EXPECT_EQ(m.instruments[tune_beat_instrument - 1].name, "kick (beat)");
    for (size_t o = m.restart; o < m.orders.size(); ++o) {
        const XmPattern& p = m.patterns[m.orders[o]];
        for (int row = 0; row < p.rows; ++row) {
            int strikes = 0;
            for (int ch = 0; ch < m.channels; ++ch) {
                const XmCell& c = p.cells[size_t(row) * m.channels + ch];
                if (c.instrument == tune_beat_instrument && c.note > 0 && c.note < xm_key_off)
                    ++strikes;
            }
            EXPECT_EQ(strikes, row % 4 == 0 ? 1 : 0) << "order " << o << " row " << row;
        }
    }
}

}  // namespace
