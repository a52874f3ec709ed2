/*
 * Checks the arithmetic behind a frame against numbers worked out by hand, with no window or
 * sound. A frame begins with start_frame, which turns the tick reading into elapsed seconds and
 * moves the scroll and colour phase; end_frame then stores the reading for the next frame. The
 * scroll position selects the visible letters and drives their wave, and the colour phase drives
 * the background. The bounce timer is a separate atomic, advanced by the frame's time and changed
 * by music cues, and it sets the logo height and the extra letter stretch.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#include "display/cracktro_scene.h"
#include "display/frame_clock.h"
#include "display/frame_layout.h"

namespace {

// With the width below, these give the wrap limit used in the scroll tests: 1217 + 340 / 9 =
// 1254.7778.
constexpr uint32_t letters = 1217;
constexpr int32_t width = 340;

TEST(FrameClock, FirstFrameAdvancesByTheWholeReading)
{
    FrameClock clock;
    std::atomic<float> bounce{0.0f};
    // Ticks are milliseconds and the text moves ten letters a second: 250 ticks give 0.25 s and
    // 2.5 letters. These values are exact in binary, so plain equality works.
    const float dt = start_frame(clock, 250, letters, width);
    advance_bounce_timer(bounce, dt);
    EXPECT_EQ(dt, 0.25f);
    EXPECT_EQ(clock.scroll_position, 2.5f);
    EXPECT_EQ(clock.colour_phase, 0.25f);
    EXPECT_EQ(bounce.load(), 0.25f);
    // start_frame leaves the stored reading alone; it changes only in end_frame, so both calls are
    // needed for each frame.
    EXPECT_EQ(clock.previous_ticks, 0);
    end_frame(clock);
    EXPECT_EQ(clock.previous_ticks, 250);
}

TEST(FrameClock, LaterFramesAdvanceBySinceThePrevious)
{
    FrameClock clock;
    clock.previous_ticks = 1000;
    clock.scroll_position = 7.0f;
    clock.colour_phase = 3.0f;
    EXPECT_EQ(start_frame(clock, 1016, letters, width), 0.016f);
    // 16 ms move the text 0.16 letters. The sum has no exact float form, hence the comparison with
    // tolerance.
    EXPECT_FLOAT_EQ(clock.scroll_position, 7.16f);
    EXPECT_FLOAT_EQ(clock.colour_phase, 3.016f);
}

TEST(FrameClock, ScrollWrapsOnlyStrictlyPastTheLimit)
{
    const float limit = scroll_wrap_limit(letters, width);
    EXPECT_NEAR(limit, 1254.7778f, 1e-3);
    struct Case {
        float before;
        int32_t ticks;
        float after;
    };
    // Zero ticks test the comparison alone, one float step to either side of the limit. The 200
    // tick case moves 2 letters, from 1 below the limit to 1 above it, and lands on 0 without
    // carrying the excess over.
    const Case cases[] = {
        {limit, 0, limit},  // equal: no wrap
        {std::nextafter(limit, 0.0f), 0, std::nextafter(limit, 0.0f)},
        {limit - 1.0f, 200, 0.0f},  // 2 letters past
        {std::nextafter(limit, 2000.0f), 0, 0.0f},
    };
    for (const Case& c : cases) {
        // A new clock's previous reading is 0, so the case's ticks are the whole elapsed time.
        FrameClock clock;
        clock.scroll_position = c.before;
        start_frame(clock, c.ticks, letters, width);
        EXPECT_EQ(clock.scroll_position, c.after) << "from " << c.before;
    }
}

TEST(FrameClock, OneScrollCycleLastsAbout125AndAHalfSeconds)
{
    FrameClock clock;
    int32_t ticks = 0;
    int wraps_at = -1;
    // 9000 frames of 16 ms are 144 s, enough for one cycle. Without a wrap wraps_at stays -1 and
    // the final check fails.
    for (int frame = 0; frame < 9000 && wraps_at < 0; ++frame) {
        ticks += 16;
        start_frame(clock, ticks, letters, width);
        end_frame(clock);
        // Every frame adds to the position, so exactly 0 can only mean a wrap.
        if (clock.scroll_position == 0.0f)
            wraps_at = ticks;
    }
    // At 0.16 letters a frame the limit is passed on about frame 7843, which is 125.49 s.
    EXPECT_NEAR(wraps_at / 1000.0, 125.5, 0.1);
}

TEST(MusicCue, KicksOrLiftsTheBounceTimer)
{
    struct Case {
        float before, after;
    };
    // Below 0.5 a cue takes 0.2 off the timer but stops at 0: 0.35 gives 0.15 and 0.1 gives 0.
    // From 0.5 upwards it sets the timer to 0, which starts a full bounce.
    const Case cases[] = {{0.35f, 0.15f}, {0.1f, 0.0f}, {0.2f, 0.0f},   {0.5f, 0.0f},
                          {0.9f, 0.0f},   {0.0f, 0.0f}, {0.49f, 0.29f}, {7.0f, 0.0f}};
    for (const Case& c : cases) {
        std::atomic<float> timer{c.before};
        kick_bounce_timer(timer);
        EXPECT_NEAR(timer.load(), c.after, 1e-6) << "from " << c.before;
    }
}

TEST(Wave, IsTheIntegerPartOfTheScaledSine)
{
    struct Case {
        double x;
        int amplitude;
        int expected;
    };
    const double half_pi = std::acos(0.0);
    // The sine is moved from -1..1 to 0..amplitude and cut, not rounded: sine 0 with 255 gives
    // 127.5 and so 127.
    const Case cases[] = {{0.0, 255, 127}, {half_pi, 255, 255}, {-half_pi, 255, 0},
                          {0.0, 242, 121}, {half_pi, 200, 200}, {1.0, 242, 222},
                          {2.5, 255, 203}};
    for (const Case& c : cases) {
        EXPECT_EQ(wave(c.x, c.amplitude), c.expected) << "x " << c.x << " A " << c.amplitude;
    }
}

TEST(Kick, IsActiveStrictlyInsideHalfASecond)
{
    struct Case {
        float timer;
        bool active;
        float strength;
    };
    // Strength is 0.5 minus the timer's distance from zero, so 0.3 and -0.3 both give 0.2. It is
    // compared only for active timers.
    const Case cases[] = {{0.0f, true, 0.5f},  {0.3f, true, 0.2f},   {-0.3f, true, 0.2f},
                          {0.5f, false, 0.0f}, {-0.5f, false, 0.0f}, {0.9f, false, 0.0f}};
    for (const Case& c : cases) {
        EXPECT_EQ(kick_active(c.timer), c.active) << c.timer;
        if (c.active) {
            EXPECT_FLOAT_EQ(kick_strength(c.timer), c.strength) << c.timer;
        }
    }
}

TEST(LogoHeight, FollowsTheBounceCurveOfEachCopy)
{
    struct Case {
        float timer, lag, height;
    };
    // While the timer is below 0.5 the heights fit -0.1 + 1.4 x (0.5 - timer - lag) squared: timer
    // 0 and lag 0.1 give -0.1 + 1.4 x 0.16 = 0.124. The square makes a lagging copy rise again
    // near the end, as at 0.45 with lag 0.2. From 0.5 on, every copy rests at -0.1.
    const Case cases[] = {
        {0.0f, 0.0f, 0.25f},     {0.0f, 0.1f, 0.124f},    {0.0f, 0.2f, 0.026f},
        {0.45f, 0.0f, -0.0965f}, {0.45f, 0.2f, -0.0685f}, {0.5f, 0.0f, -0.1f},
        {0.5f, 0.1f, -0.1f},     {0.5f, 0.2f, -0.1f},     {3.0f, 0.0f, -0.1f},
        {0.25f, 0.0f, -0.0125f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(logo_height(c.timer, c.lag), c.height, 1e-6) << c.timer << " lag " << c.lag;
    }
}

TEST(VisibleLetters, SpanAViewWidthBehindThePosition)
{
    struct Case {
        float scroll;
        int32_t width, first, last;
    };
    // The last letter is the whole part of the position, and the first lies width / 9 + 1 before
    // it in whole numbers: 100 - 37 - 1 = 62. Early in the scroll the first index is negative, so
    // users of the window must allow for that.
    const Case cases[] = {{100.7f, 340, 62, 100},     {0.0f, 340, -38, 0}, {2.5f, 340, -36, 2},
                          {1254.7f, 340, 1216, 1254}, {10.0f, 9, 8, 10},   {5.9f, 0, 4, 5}};
    for (const Case& c : cases) {
        const LetterWindow window = visible_letters(c.scroll, c.width);
        EXPECT_EQ(window.first, c.first) << c.scroll << " W " << c.width;
        EXPECT_EQ(window.last, c.last) << c.scroll << " W " << c.width;
    }
    const LetterWindow example = visible_letters(100.7f, 340);
    // Both ends are included, hence the + 1.
    EXPECT_EQ(example.last - example.first + 1, 39);
}

TEST(LetterWave, LiftsAndStretchesEachLetter)
{
    EXPECT_FLOAT_EQ(letter_lift(100, 100.0f), 0.0f);
    EXPECT_NEAR(letter_lift(100, 84.29204f), 1.0f, 1e-6);  // 0.1 x 15.708 = pi/2
    EXPECT_FLOAT_EQ(letter_stretch(100, 100.0f, 1.0f), 1.0f);
    // Here the letter is pi/2 ahead of the position, where the stretch wave peaks at 0.4. The
    // timer of 1 keeps the kick out of it.
    EXPECT_NEAR(letter_stretch(100, 98.429204f, 1.0f), 1.4f, 1e-6);
    // A fresh cue adds 4.5 x 0.25 = 1.125 on top.
    EXPECT_NEAR(letter_stretch(100, 100.0f, 0.0f), 2.125f, 1e-6);
    // The kick adds 4.5 times its strength squared: 0.5 - 0.3 = 0.2, and 4.5 x 0.04 = 0.18.
    EXPECT_NEAR(letter_stretch(100, 100.0f, 0.3f), 1.18f, 1e-6);
    EXPECT_FLOAT_EQ(letter_stretch(100, 100.0f, 0.5f), 1.0f);
}

TEST(BackgroundColours, TintAPictureOrColourTheViewAlone)
{
    // c = 0: sin 0 = 0, sin 2.5 = 0.598, sin 1.5 = 0.997, sin -0.5 = -0.479.
    const auto alone = background_colours(0.0f, false);
    // The moving channels are wave values with amplitude 255, such as 127 for sine 0 and 203 for
    // sine 2.5; the others stay at 255.
    const CornerColour expected_alone[4] = {
        {255, 127, 255, 255}, {203, 127, 255, 255}, {255, 255, 254, 255}, {66, 255, 255, 255}};
    const auto tinted = background_colours(0.0f, true);
    // Over a picture the same waves use amplitude 242 or 200, so sine 0 gives 121 in the first
    // corner but 100 in the second. The steady channels drop to 200 or 242.
    const CornerColour expected_tint[4] = {
        {200, 121, 200, 255}, {193, 100, 242, 255}, {200, 200, 241, 255}, {62, 242, 200, 255}};
    for (int corner = 0; corner < 4; ++corner) {
        for (const auto& [got, want] : {std::pair{alone[corner], expected_alone[corner]},
                                        std::pair{tinted[corner], expected_tint[corner]}}) {
            EXPECT_EQ(got.red, want.red) << "corner " << corner;
            EXPECT_EQ(got.green, want.green) << "corner " << corner;
            EXPECT_EQ(got.blue, want.blue) << "corner " << corner;
            // Alpha stays full in both modes.
            EXPECT_EQ(got.alpha, 255) << "corner " << corner;
        }
    }
}

}  // namespace
