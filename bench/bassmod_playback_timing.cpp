// Timing harness, run under Wine: plays the tune through bassmod.dll for a
// number of seconds and prints the process's CPU time (all threads: the
// library's render and sync threads, Wine's audio threads) as a share of
// one core, per second of wall time and per second of music played.
#include "platform/bassmod/bassmod.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

double cpu_seconds()
{
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto seconds = [](const FILETIME& t) {
        return ((uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

volatile LONG beats = 0;
void CALLBACK on_beat(HSYNC, DWORD, DWORD) { InterlockedIncrement(&beats); }

}  // namespace

int main(int argc, char** argv)
{
    const int device = argc > 1 ? std::atoi(argv[1]) : -2;
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 20;
    std::string tune = argc > 3 ? argv[3] : GRAVULON_TUNE_PATH;
    if (!BASSMOD_Init(device, 44100, 0)) {
        std::printf("BASSMOD_Init(%d) failed: error %d\n", device, BASSMOD_ErrorGetCode());
        return 1;
    }
    if (!BASSMOD_MusicLoad(FALSE, &tune[0], 0, 0, BASS_MUSIC_LOOP)) {
        std::printf("cannot load %s: error %d\n", tune.c_str(), BASSMOD_ErrorGetCode());
        return 1;
    }
    BASSMOD_MusicSetSync(BASS_SYNC_MUSICINST, 0xFFFF0006, on_beat, 0);
    const double cpu_before = cpu_seconds();
    const DWORD started = GetTickCount();
    BASSMOD_MusicPlay();
    Sleep(DWORD(seconds) * 1000);
    const double wall = (GetTickCount() - started) / 1000.0;
    const double cpu = cpu_seconds() - cpu_before;
    BASSMOD_Free();
    std::printf("device %d: %.1f s played, %ld beats, CPU %.3f s = %.2f %% of one core\n", device,
                wall, long(beats), cpu, 100.0 * cpu / wall);
    return 0;
}
