// The tune's beat reaching the scene: the real music library plays the
// program's tune on its no-sound device, in real time, and the cue that
// build_scene registers kicks the logo's bounce timer.
#include <windows.h>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "display/cracktro_scene.h"
#include "display/scene_setup.h"
#include "display/display_state.h"
#include "platform/bassmod/bassmod.h"
#include "shared/resource_ids.h"
#include "tests/display/gl/gl_harness.h"

namespace {

constexpr int no_sound_device = -2;

// The tune's intro (order 0, 64 rows at speed 6 and 125 BPM: 7.68 s) has no
// kick; the first beat opens order 1. The bound leaves room for a machine
// that starves the library's thread.
constexpr double first_beat_seconds = 7.68;
constexpr DWORD beat_wait_ms = 60000;

// Neither a cue's result (0, or a falling timer lifted back) nor anything the
// renderer would reach here, since no frame is drawn.
constexpr float untouched_timer = 9.0f;

// The library from BASSMOD_Init to BASSMOD_Free, whatever the test's outcome.
struct MusicLibrary {
    bool ready = BASSMOD_Init(no_sound_device, 44100, 0) != FALSE;
    ~MusicLibrary() { BASSMOD_Free(); }
};

struct Resource {
    void* bytes = nullptr;
    DWORD size = 0;
};

Resource program_resource(int id)
{
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(id), "RC_DATA");
    if (!found)
        return {};
    return {LockResource(LoadResource(nullptr, found)), SizeofResource(nullptr, found)};
}

double seconds_between(const LARGE_INTEGER& from, const LARGE_INTEGER& to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

// Polls the timer until a cue changes it or the bound runs out; returns the
// seconds waited, or a negative value when no cue came.
double wait_for_cue(DWORD bound_ms)
{
    LARGE_INTEGER started, now;
    QueryPerformanceCounter(&started);
    const DWORD start_ticks = GetTickCount();
    while (GetTickCount() - start_ticks < bound_ms) {
        if (display_state.scene.bounce_timer.load() != untouched_timer) {
            QueryPerformanceCounter(&now);
            return seconds_between(started, now);
        }
        Sleep(10);
    }
    return -1.0;
}

void free_scene_textures()
{
    GLuint names[3] = {display_state.scene.picture_texture, display_state.scene.font_texture,
                       display_state.scene.logo_texture};
    glDeleteTextures(3, names);
    reset_display_state();
}

TEST(DisplayBeat, TheTunesKickReachesTheLogosBounceTimer)
{
    ASSERT_NE(display_harness().gl_context, nullptr);
    reset_display_state();
    const Resource tune = program_resource(IDR_MUSIC);
    ASSERT_NE(tune.bytes, nullptr) << "the tune is linked into this test";

    MusicLibrary library;
    ASSERT_TRUE(library.ready) << "error " << BASSMOD_ErrorGetCode();
    ASSERT_TRUE(BASSMOD_MusicLoad(TRUE, tune.bytes, 0, tune.size, BASS_MUSIC_LOOP))
        << "error " << BASSMOD_ErrorGetCode();
    build_scene();
    EXPECT_NE(display_state.scene.letter_count, 0u);
    display_state.scene.bounce_timer.store(untouched_timer);

    ASSERT_TRUE(BASSMOD_MusicPlay()) << "error " << BASSMOD_ErrorGetCode();
    const double waited = wait_for_cue(beat_wait_ms);
    std::printf("first cue after %.2f s\n", waited);
    ASSERT_GE(waited, 0.0) << "no cue within " << beat_wait_ms / 1000 << " s";
    EXPECT_EQ(display_state.scene.bounce_timer.load(), 0.0f) << "a cue kicks the logo to the top";
    // Played in real time the kick cannot come early; a cue during the intro
    // would follow another instrument than the kick.
    EXPECT_GT(waited, first_beat_seconds - 2.0) << "a cue before the groove starts";

    free_scene_textures();
}

}  // namespace
