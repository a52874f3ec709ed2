// The program's own music as it reaches a sound device: an ALSA device that
// writes what it is given to a file (ctest sets ALSA_CONFIG_PATH and
// GRAVULON_E2E_CAPTURE). The capture must not be silent and must be the
// replayer core's render of the same module, by the measure of the music
// library's own capture test (capture_agreement.h).
#include "platform/bassmod/xm_player.h"
#include "tests/bassmod/capture_agreement.h"
#include "tests/e2e/program_scenario.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double rate = 44100.0;
constexpr uint64_t bytes_per_frame = 4;
// The intro and the first beats of the kick.
constexpr double played_seconds = 11.0;

uint64_t size_of(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA a;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &a))
        return 0;
    return (uint64_t(a.nFileSizeHigh) << 32) | a.nFileSizeLow;
}

std::vector<int16_t> core_render(const std::vector<uint8_t>& module, uint64_t frames)
{
    std::vector<int16_t> out(frames * 2, 0);
    std::unique_ptr<XmPlayer> player = XmPlayer::load(module.data(), module.size(), nullptr);
    if (!player)
        return out;
    player->start(44100, true);
    player->render(out.data(), frames);
    return out;
}

double rms_db(const std::vector<int16_t>& samples)
{
    double energy = 0;
    for (int16_t s : samples)
        energy += double(s) * s;
    return 10 * std::log10(std::max(energy / std::max<size_t>(samples.size(), 1), 1e-3) /
                           (32768.0 * 32768.0));
}

using Music = ProgramScenario;

TEST_F(Music, TheProgramPlaysItsTuneAsTheReplayerRendersIt)
{
    const char* capture_unix = std::getenv("GRAVULON_E2E_CAPTURE");
    ASSERT_NE(capture_unix, nullptr) << "GRAVULON_E2E_CAPTURE names the ALSA file device's output";
    const std::string capture = wine_path(capture_unix);
    DeleteFileA(capture.c_str());

    start_program();
    const DWORD started = GetTickCount();
    const uint64_t wanted = uint64_t(played_seconds * rate) * bytes_per_frame;
    while (size_of(capture) < wanted && GetTickCount() - started < 90000)
        Sleep(50);
    PostMessageA(program.control(202), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    EXPECT_EQ(program.wait_for_exit(), exit_code_dead);

    const std::vector<int16_t> captured = capture_samples(read_file_or_empty(capture));
    const uint64_t frames = captured.size() / 2;
    ASSERT_GE(frames, uint64_t(played_seconds * rate)) << "the device took too little";
    const double loudness = rms_db(captured);
    std::printf("captured %.2f s, level %.1f dB below full scale\n", frames / rate, -loudness);
    EXPECT_GT(loudness, -40.0) << "the capture is silent";

    // The last buffers may not have reached the file when the device closed.
    const uint64_t compared = frames - uint64_t(rate * 0.2);
    const std::vector<int16_t> render =
        core_render(read_file_or_empty(source_file("app/resources/music.xm")), compared);
    const CaptureAgreement a = compare_capture(captured, render);
    std::printf(
        "capture against the core's render: lag %ld frames, %zu frames compared, %zu differ, "
        "residual %.1f dB\n",
        a.lag, a.frames, a.differing, a.residual_db);
    EXPECT_GE(a.lag, 0);
    EXPECT_GE(a.frames, size_t(rate * 10));
    EXPECT_LT(a.residual_db, -60.0);
    if (a.residual_db >= -60.0)
        describe_first_difference(captured, render, a.lag);
}

}  // namespace
