/*
 * Builds small test modules, runs them through the replayer core for expected strikes and samples,
 * and logs sync callbacks for the tests to read back. core_strikes and core_render each load a
 * fresh player, so no replay state passes between calls. The recorder is process-wide: on_sync
 * appends from whichever thread calls it, and calls and clear take the same lock. Start the clock
 * and name the watched file before syncs can arrive, because on_sync reads both without that lock.
 */
#include "tests/bassmod/bassmod_fixture.h"

#include "tests/support/file_bytes.h"

#include <cstdlib>

std::string wine_path(const std::string& unix_path)
{
    // Only a leading slash gets the drive: "/src/a" becomes "Z:/src/a", while "./a" and an empty
    // path pass through unchanged.
    return !unix_path.empty() && unix_path[0] == '/' ? "Z:" + unix_path : unix_path;
}

std::string source_path(const char* relative)
{
    const char* top = std::getenv("GRAVULON_SOURCE_DIR");
    return wine_path(std::string(top ? top : ".") + "/" + relative);
}

std::vector<uint8_t> tune_bytes()
{
    return read_file_or_empty(source_path("app/resources/music.xm"));
}

namespace {

XmInstrument pulse_instrument(const char* name)
{
    XmInstrument in;
    in.name = name;
    XmSample s;
    s.name = name;
    // The sign flips every 32 frames, giving a square wave with a 64-frame period. Its level falls
    // by 6 a frame from 12000 and reaches -6 at frame 1999, so the sample ends almost at zero
    // without a click.
    for (int i = 0; i < 2000; ++i)
        s.frames.push_back(int16_t((i / 32) % 2 ? 12000 - 6 * i : -12000 + 6 * i));
    s.relative_note = 0;
    in.samples.push_back(s);
    return in;
}

}  // namespace

std::vector<uint8_t> pulse_module(int rows_between)
{
    XmModule m;
    m.name = "pulse";
    m.channels = 2;
    m.speed = 3;
    m.tempo = 125;
    // The one pattern is listed twice, so a full play has 64 rows and every strike of the pattern
    // comes twice.
    m.orders = {0, 0};
    XmPattern p(32, 2);
    static const uint8_t notes[3] = {49, 53, 56};
    static const uint8_t volumes[3] = {64, 48, 32};
    // rows_between must be positive, as 0 would never leave this loop. With 4, rows 0, 4 and 8
    // take k = 0, 1 and 2, and row 12 starts the cycle again.
    for (int row = 0, k = 0; row < 32; row += rows_between, ++k) {
        XmCell& c = p.at(row, 0, 2);
        c.note = notes[k % 3];
        c.instrument = 1;
        // The XM volume column stores a set-volume command as 0x10 plus the level, so 64 is
        // written as 0x50.
        c.volume = uint8_t(0x10 + volumes[k % 3]);
    }
    m.patterns.push_back(p);
    m.instruments = {pulse_instrument("pulse"), pulse_instrument("silent")};
    return write_xm(m);
}

std::vector<XmNoteStrike> core_strikes(const std::vector<uint8_t>& module, int instrument,
                                       uint64_t frames, bool loop)
{
    std::vector<XmNoteStrike> all, wanted;
    std::unique_ptr<XmPlayer> player = XmPlayer::load(module.data(), module.size(), nullptr);
    if (!player)
        return wanted;
    player->start(44100, loop);
    std::vector<int16_t> scratch(4096 * 2);
    // Whole blocks are rendered, so the last may overshoot: 10000 frames take three blocks, 12288
    // frames. The filter below drops strikes from the excess.
    for (uint64_t done = 0; done < frames; done += 4096)
        player->render(scratch.data(), 4096);
    player->take_strikes(all);
    for (const XmNoteStrike& s : all)
        if (s.instrument == instrument && s.frame < frames)
            wanted.push_back(s);
    return wanted;
}

std::vector<int16_t> core_render(const std::vector<uint8_t>& module, uint64_t frames, bool loop)
{
    // The buffer starts as silence at full length, so a module that fails to load still gives
    // `frames` silent frames, not an empty vector.
    std::vector<int16_t> out(frames * 2, 0);
    std::unique_ptr<XmPlayer> player = XmPlayer::load(module.data(), module.size(), nullptr);
    if (!player)
        return out;
    player->start(44100, loop);
    player->render(out.data(), frames);
    return out;
}

namespace {

CRITICAL_SECTION* recorder_lock()
{
    // Built once on first use and never deleted, so the lock stays valid for late callbacks until
    // the process ends.
    static CRITICAL_SECTION* cs = [] {
        auto* c = new CRITICAL_SECTION;
        InitializeCriticalSection(c);
        return c;
    }();
    return cs;
}

std::vector<SyncCall>& recorded()
{
    static std::vector<SyncCall> calls;
    return calls;
}

LARGE_INTEGER clock_start;
std::string watched_file;

double seconds_since_start()
{
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return double(now.QuadPart - clock_start.QuadPart) / double(frequency.QuadPart);
}

uint64_t watched_file_size()
{
    if (watched_file.empty())
        return 0;
    WIN32_FILE_ATTRIBUTE_DATA a;
    if (!GetFileAttributesExA(watched_file.c_str(), GetFileExInfoStandard, &a))
        return 0;
    // Widen before shifting, since a 32-bit value can't be shifted by 32. A result of 0 can mean
    // no watched file, a failed query or an empty file.
    return (uint64_t(a.nFileSizeHigh) << 32) | a.nFileSizeLow;
}

}  // namespace

void CALLBACK SyncRecorder::on_sync(HSYNC handle, DWORD data, DWORD user)
{
    // Time and file size are taken before the lock, so waiting for another thread doesn't make the
    // sync look late.
    SyncCall call{
        handle, data, user, GetCurrentThreadId(), seconds_since_start(), watched_file_size()};
    EnterCriticalSection(recorder_lock());
    recorded().push_back(call);
    LeaveCriticalSection(recorder_lock());
}

void SyncRecorder::start_clock() { QueryPerformanceCounter(&clock_start); }

void SyncRecorder::watch_file(const std::string& path) { watched_file = path; }

std::vector<SyncCall> SyncRecorder::calls()
{
    // Copying under the lock lets a test walk the result while further syncs are being recorded.
    EnterCriticalSection(recorder_lock());
    std::vector<SyncCall> copy = recorded();
    LeaveCriticalSection(recorder_lock());
    return copy;
}

void SyncRecorder::clear()
{
    EnterCriticalSection(recorder_lock());
    recorded().clear();
    LeaveCriticalSection(recorder_lock());
}
