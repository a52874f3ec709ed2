// The loader accepts what FT2 writes and refuses every cut or lying module
// without reading outside the bytes it is given.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "platform/bassmod/xm_module.h"
#include "platform/bassmod/xm_player.h"
#include "tests/bassmod/xm_fixtures.h"

namespace {

using namespace xm_fixtures;

// A module with every section kind: two patterns (one empty), three
// instruments (one without samples, one with an 8-bit and a 16-bit
// ping-pong sample), envelopes.
XmModule full_song()
{
    XmModule song = basic_song(4, 8, 1);
    song.patterns[0].at(0, 0, 4) = note(49, 1, 0x40);
    song.patterns[0].at(1, 1, 4) = note(61, 3, 0, 0xA, 0x0F);
    song.patterns.emplace_back(4, 4);
    song.orders = {0, 1, 0};
    song.instruments.push_back(XmInstrument{});  // no samples
    XmInstrument two = instrument_with(saw_sample(16, 4));
    two.samples.push_back(looped_saw(XmLoop::ping_pong, 16, 8, true));
    two.sample_of_note[60] = 1;
    two.volume_envelope.points = {{0, 64}, {10, 32}, {20, 0}};
    two.volume_envelope.flags = xm_envelope_on | xm_envelope_sustain;
    two.volume_envelope.sustain_point = 1;
    song.instruments.push_back(two);
    return song;
}

std::string refusal(const std::vector<uint8_t>& bytes)
{
    // A copy on the heap of exactly the given size, so that a read past
    // its end is caught by the memory checkers.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.size() ? bytes.size() : 1]);
    if (!bytes.empty())
        std::memcpy(copy.get(), bytes.data(), bytes.size());
    std::string why;
    auto player = XmPlayer::load(copy.get(), bytes.size(), &why);
    if (player)
        return "";
    return why.empty() ? "(no reason)" : why;
}

void put_u16(std::vector<uint8_t>& b, size_t at, unsigned v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put_u32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    put_u16(b, at, v & 0xFFFF);
    put_u16(b, at + 2, v >> 16);
}

TEST(XmLoader, LoadsAWrittenModuleWithItsCounts)
{
    const std::vector<uint8_t> bytes = write_xm(full_song());
    std::string why;
    auto player = XmPlayer::load(bytes.data(), bytes.size(), &why);
    ASSERT_TRUE(player) << why;
    EXPECT_EQ(player->channel_count(), 4);
    EXPECT_EQ(player->instrument_count(), 3);
}

TEST(XmLoader, DecodesDeltaSamplesAndUnrollsPingPongLoops)
{
    XmModule song = full_song();
    const std::vector<uint8_t> bytes = write_xm(song);
    ReplayModule m;
    std::string why;
    ASSERT_TRUE(load_xm_module(bytes.data(), bytes.size(), m, why)) << why;
    const ReplaySample& eight = m.instruments[2].samples[0];
    ASSERT_EQ(eight.length, 64u);
    EXPECT_FALSE(eight.looped);
    // 8-bit frames keep the high byte of what was written.
    EXPECT_FLOAT_EQ(eight.data[0], -120 / 128.0f);
    const ReplaySample& wide = m.instruments[2].samples[1];
    const std::vector<int16_t>& written = song.instruments[2].samples[1].frames;
    ASSERT_TRUE(wide.looped);
    // Loop [32, 128) forward, then its frames backwards, as one forward loop:
    // mirrored about the loop end, so the way back begins on the last frame
    // again and ends one frame short of the loop start.
    EXPECT_EQ(wide.loop_start, 32u);
    EXPECT_EQ(wide.loop_end, 128u + 96u);
    EXPECT_FLOAT_EQ(wide.data[127], written[127] / 32768.0f);
    EXPECT_FLOAT_EQ(wide.data[128], written[127] / 32768.0f);
    EXPECT_FLOAT_EQ(wide.data[129], written[127] / 32768.0f);
    EXPECT_FLOAT_EQ(wide.data[130], written[126] / 32768.0f);
    EXPECT_FLOAT_EQ(wide.data[128 + 95], written[33] / 32768.0f);
    // The guard frame after the loop continues at the loop start.
    EXPECT_FLOAT_EQ(wide.data[wide.loop_end], written[32] / 32768.0f);
    EXPECT_EQ(m.instruments[2].volume_envelope.points, 3);
}

TEST(XmLoader, RefusesTheModuleCutAtEveryLength)
{
    const std::vector<uint8_t> bytes = write_xm(full_song());
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        std::vector<uint8_t> head(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_NE(refusal(head), "")
            << "accepted when cut to " << cut << " of " << bytes.size() << " bytes";
    }
}

struct LyingCase {
    const char* name;
    std::function<void(std::vector<uint8_t>&, const Layout&)> corrupt;
    const char* reason_part;
};

TEST(XmLoader, RefusesLyingSizesAndCountsWithAReason)
{
    const std::vector<uint8_t> good = write_xm(full_song());
    const Layout layout = layout_of(good);
    const LyingCase cases[] = {
        {"signature", [](auto& b, auto&) { b[0] = 'e'; }, "signature"},
        {"version", [](auto& b, auto&) { put_u16(b, 58, 0x0103); }, "version"},
        {"header size past the end", [](auto& b, auto&) { put_u32(b, 60, 0x7FFFFFFF); },
         "header size"},
        {"header size wraps", [](auto& b, auto&) { put_u32(b, 60, 0xFFFFFFF0u); }, "header size"},
        {"song length 0", [](auto& b, auto&) { put_u16(b, 64, 0); }, "song length"},
        {"song length 257", [](auto& b, auto&) { put_u16(b, 64, 257); }, "song length"},
        {"no channels", [](auto& b, auto&) { put_u16(b, 68, 0); }, "channel"},
        {"33 channels", [](auto& b, auto&) { put_u16(b, 68, 33); }, "channel"},
        {"257 patterns", [](auto& b, auto&) { put_u16(b, 70, 257); }, "patterns"},
        {"129 instruments", [](auto& b, auto&) { put_u16(b, 72, 129); }, "instruments"},
        {"more patterns than stored", [](auto& b, auto&) { put_u16(b, 70, 40); }, "pattern"},
        {"more instruments than stored", [](auto& b, auto&) { put_u16(b, 72, 9); }, "instrument 4"},
        {"pattern header length past the end",
         [](auto& b, auto& l) { put_u32(b, l.pattern_at[0], 0xFFFFFFFFu); }, "header length"},
        {"pattern of 0 rows", [](auto& b, auto& l) { put_u16(b, l.pattern_at[0] + 5, 0); },
         "row count"},
        {"pattern of 257 rows", [](auto& b, auto& l) { put_u16(b, l.pattern_at[0] + 5, 257); },
         "row count"},
        {"pattern of more rows than its data",
         [](auto& b, auto& l) { put_u16(b, l.pattern_at[0] + 5, 200); }, "packed"},
        {"packed size past the end",
         [](auto& b, auto& l) { put_u16(b, l.pattern_at[1] + 7, 0xFFFF); }, "packed data"},
        {"instrument size past the end",
         [](auto& b, auto& l) { put_u32(b, l.instrument_at[0], 0x10000000u); }, "header size"},
        {"instrument size too small", [](auto& b, auto& l) { put_u32(b, l.instrument_at[0], 4); },
         "header size"},
        {"17 samples", [](auto& b, auto& l) { put_u16(b, l.instrument_at[2] + 27, 17); },
         "16 samples"},
        {"sample length past the end",
         [](auto& b, auto& l) { put_u32(b, l.sample_header_at[1], 0xFFFFFFF0u); }, "past the end"},
    };
    for (const LyingCase& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.corrupt(bytes, layout);
        const std::string why = refusal(bytes);
        EXPECT_NE(why, "") << c.name << " was accepted";
        EXPECT_NE(why.find(c.reason_part), std::string::npos) << c.name << ": " << why;
    }
}

TEST(XmLoader, AcceptsFieldsFt2Tolerates)
{
    // Orders naming a pattern that does not exist, out-of-range effects and
    // keymap entries: FT2 plays these (as empty, none and masked).
    XmModule song = full_song();
    song.orders = {0, 7, 1};
    song.patterns[0].at(2, 2, 4) = note(30, 1, 0, 40, 0x12);
    song.instruments[0].sample_of_note[10] = 0xF3;
    const std::vector<uint8_t> bytes = write_xm(song);
    EXPECT_EQ(refusal(bytes), "");
}

}  // namespace
