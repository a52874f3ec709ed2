// What the music library's tests share: the module files, small modules of
// their own, the strikes the replayer core itself reports for a module, and
// a recorder for sync calls.
#pragma once

#include "platform/bassmod/bassmod.h"
#include "platform/bassmod/xm_player.h"
#include "tools/xm_writer.h"

#include <cstdint>
#include <string>
#include <vector>

// A source file (GRAVULON_SOURCE_DIR) as a Windows path.
std::string source_path(const char* relative);
// Unix paths handed in by ctest, as Wine opens them (Z: is the root).
std::string wine_path(const std::string& unix_path);
std::vector<uint8_t> tune_bytes();

// One channel, a short 16-bit sample on instrument 1 struck every
// `rows_between` rows at speed 3, tempo 125 (one row = 60 ms), notes
// cycling C-4, E-4, G-4 with volumes 64, 48, 32; instrument 2 never plays.
std::vector<uint8_t> pulse_module(int rows_between);

// The strikes of `instrument` in the first `frames` output frames, as the
// core reports them at 44100 Hz.
std::vector<XmNoteStrike> core_strikes(const std::vector<uint8_t>& module, int instrument,
                                       uint64_t frames, bool loop);
// The core's own render of the first `frames` frames (interleaved stereo).
std::vector<int16_t> core_render(const std::vector<uint8_t>& module, uint64_t frames, bool loop);

// Sync calls as a procedure receives them, with when they came.
struct SyncCall {
    HSYNC handle;
    DWORD data;
    DWORD user;
    DWORD thread;
    double seconds;       // since the recorder's clock was started
    uint64_t file_bytes;  // size of the watched capture file at that moment
};

class SyncRecorder {
public:
    static void CALLBACK on_sync(HSYNC handle, DWORD data, DWORD user);
    static void start_clock();
    static void watch_file(const std::string& path);  // empty: none
    static std::vector<SyncCall> calls();
    static void clear();
};
