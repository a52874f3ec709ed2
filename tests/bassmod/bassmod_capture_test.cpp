// The tune played through waveOut into a captured ALSA file device (ctest
// sets ALSA_CONFIG_PATH and BASSMOD_CAPTURE_FILE): what reaches the device
// must be the core's own render of the module, and each beat's sync must
// come when the device has taken that beat's frame.
//
// Measure: compare_capture (capture_agreement.h). Threshold: -60 dB.
#include "tests/bassmod/bassmod_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/bassmod/capture_agreement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double rate = 44100.0;
constexpr size_t bytes_per_frame = 4;

std::string capture_file()
{
    const char* path = std::getenv("BASSMOD_CAPTURE_FILE");
    return path ? wine_path(path) : std::string();
}

uint64_t file_size(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA a;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &a))
        return 0;
    return (uint64_t(a.nFileSizeHigh) << 32) | a.nFileSizeLow;
}

double cpu_seconds()
{
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto seconds = [](const FILETIME& t) {
        return ((uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

// 11 s: the intro (7.7 s) and the first seven beats of the kick.
constexpr double played_seconds = 11.0;

TEST(BassmodCapture, TheTunePlaysIntoTheDeviceAsTheCoreRendersItWithSyncsOnTheBeats)
{
    const std::string capture = capture_file();
    ASSERT_FALSE(capture.empty()) << "BASSMOD_CAPTURE_FILE names the ALSA file device's output";
    DeleteFileA(capture.c_str());
    std::vector<uint8_t> tune = tune_bytes();
    ASSERT_FALSE(tune.empty());

    ASSERT_TRUE(BASSMOD_Init(-1, 44100, 0)) << "no device: error " << BASSMOD_ErrorGetCode();
    ASSERT_TRUE(BASSMOD_MusicLoad(TRUE, tune.data(), 0, DWORD(tune.size()), BASS_MUSIC_LOOP));
    ASSERT_NE(BASSMOD_MusicSetSync(BASS_SYNC_MUSICINST, 0xFFFF0006, SyncRecorder::on_sync, 0), 0u);
    SyncRecorder::watch_file(capture);
    SyncRecorder::start_clock();
    const double cpu_before = cpu_seconds();
    const DWORD started = GetTickCount();
    ASSERT_TRUE(BASSMOD_MusicPlay());
    const uint64_t wanted = uint64_t(played_seconds * rate) * bytes_per_frame;
    while (file_size(capture) < wanted && GetTickCount() - started < 90000)
        Sleep(20);
    const double wall = (GetTickCount() - started) / 1000.0;
    BASSMOD_Free();
    const double cpu = cpu_seconds() - cpu_before;

    const std::vector<int16_t> captured = capture_samples(read_file_or_empty(capture));
    const uint64_t captured_frames = captured.size() / 2;
    ASSERT_GE(captured_frames, uint64_t(played_seconds * rate))
        << "the device took too little in " << wall << " s";
    std::printf(
        "captured %.2f s of audio in %.2f s; process CPU %.3f s, %.2f %% of one core per second of "
        "audio\n",
        captured_frames / rate, wall, cpu, 100.0 * cpu / (captured_frames / rate));

    // The last buffers may not have reached the file when the device closed.
    const uint64_t compared = captured_frames - uint64_t(rate * 0.2);
    const CaptureAgreement a = compare_capture(captured, core_render(tune, compared, true));
    std::printf(
        "capture against the core's render: lag %ld frames, %zu frames compared, %zu differ, "
        "residual %.1f dB\n",
        a.lag, a.frames, a.differing, a.residual_db);
    EXPECT_GE(a.lag, 0);
    EXPECT_GE(a.frames, size_t(rate * 10));
    EXPECT_LT(a.residual_db, -60.0);
    if (a.residual_db >= -60.0)
        describe_first_difference(captured, core_render(tune, compared, true), a.lag);

    // A sync's moment, in frames the device has taken (the capture's length
    // when the procedure ran, less the lag), against the strike's frame.
    // Under Wine the file trails the position waveOut reports by 1764 to
    // 3417 frames (the file device writes what its buffer holds in whole
    // periods, measured separately), so a sync called when its note is heard
    // sees the file 0 to ~3400 frames short of its frame. A sync called when
    // the note is mixed would come our 8 x 551 frames of buffers earlier
    // still: 3400 to 7800 frames short.
    const std::vector<XmNoteStrike> beats = core_strikes(tune, 6, compared, true);
    const std::vector<SyncCall> calls = SyncRecorder::calls();
    ASSERT_GE(beats.size(), 6u) << "the kick plays on every beat after the intro";
    ASSERT_GE(calls.size(), beats.size());
    std::vector<long> late;
    for (size_t i = 0; i < beats.size(); ++i) {
        EXPECT_EQ(calls[i].data, DWORD(MAKELONG(beats[i].note, beats[i].volume))) << "beat " << i;
        late.push_back(long(calls[i].file_bytes / bytes_per_frame) - a.lag - long(beats[i].frame));
    }
    std::sort(late.begin(), late.end());
    const long median = late[late.size() / 2];
    std::printf(
        "beat syncs: %zu; capture length at the call minus the beat's frame: %ld to %ld, median "
        "%ld frames\n",
        beats.size(), late.front(), late.back(), median);
    EXPECT_GE(late.front(), -3700);
    EXPECT_LE(late.back(), 4410);
    EXPECT_GE(median, -3000);
}

}  // namespace
