// The library's calls as the program makes them, run with no sound device
// (ctest points ALSA at a configuration without one): exports, errors of
// calls out of order, bad modules and syncs, and the sync calls of the
// no-sound device (-2), which plays in real time.
#include "tests/bassmod/bassmod_fixture.h"
#include "tests/support/version_resource.h"
#include "gravulon_version.h"

#include <gtest/gtest.h>

#include <mmsystem.h>

#include <functional>

namespace {

// The library keeps one state for the whole process, so each test starts from an uninitialised
// library and an empty call list only because the one before it cleaned up here.
class Bassmod : public testing::Test {
protected:
    void TearDown() override
    {
        // Freed before the list is cleared: a sync still arriving from the library's thread could
        // otherwise add a call to the emptied list.
        BASSMOD_Free();
        SyncRecorder::clear();
    }

    // A failed ASSERT in a helper returns from the helper alone, so the failure is recorded but
    // the calling test goes on.
    static void init_silent() { ASSERT_TRUE(BASSMOD_Init(-2, 44100, 0)) << BASSMOD_ErrorGetCode(); }
    static void load(std::vector<uint8_t>& module, DWORD flags = BASS_MUSIC_LOOP)
    {
        ASSERT_TRUE(BASSMOD_MusicLoad(TRUE, module.data(), 0, DWORD(module.size()), flags))
            << BASSMOD_ErrorGetCode();
    }
};

TEST(BassmodVersion, CarriesTheProjectVersionAndNamesTheLibrary)
{
    const VersionResource version =
        read_version_resource(module_path(GetModuleHandleA("bassmod.dll")));
    ASSERT_TRUE(version.loaded());
    const std::string project_version = GRAVULON_VERSION ".0";
    EXPECT_EQ(version.file_version_numbers(), project_version);
    EXPECT_EQ(version.text("FileVersion"), project_version);
    EXPECT_EQ(version.text("ProductVersion"), project_version);
    EXPECT_EQ(version.text("OriginalFilename"), "bassmod.dll");
    EXPECT_EQ(version.text("ProductName"), "Gravulon");
}

TEST(BassmodExports, CarryThePlainNamesOnly)
{
    HMODULE dll = GetModuleHandleA("bassmod.dll");
    ASSERT_NE(dll, nullptr) << "the test links bassmod.dll through its import library";
    for (const char* name : {"BASSMOD_Init", "BASSMOD_MusicLoad", "BASSMOD_MusicPlay",
                             "BASSMOD_MusicSetSync", "BASSMOD_Free", "BASSMOD_ErrorGetCode"})
        EXPECT_NE(GetProcAddress(dll, name), nullptr) << name;
    // These are the stdcall decorations of the same function: three 4-byte parameters make the 12
    // after the @. A lookup by any of them must fail.
    for (const char* name : {"BASSMOD_Init@12", "_BASSMOD_Init@12", "_BASSMOD_Init"})
        EXPECT_EQ(GetProcAddress(dll, name), nullptr) << name;
}

struct Call {
    const char* what;
    std::function<DWORD()> call;
    bool succeeds;
    int error;
};

// Rows run in order and share the library's state, so each one depends on those before it. The
// error code is read straight after its call, before another call can replace it, and a mismatch
// does not stop the later rows.
void run_calls(const std::vector<Call>& calls)
{
    for (const Call& c : calls) {
        const DWORD result = c.call();
        EXPECT_EQ(result != 0, c.succeeds) << c.what;
        EXPECT_EQ(BASSMOD_ErrorGetCode(), c.error) << c.what;
    }
}

TEST_F(Bassmod, CallsOutOfOrderFailWithTheirCodes)
{
    std::vector<uint8_t> tune = tune_bytes();
    ASSERT_FALSE(tune.empty());
    auto load_tune = [&] {
        return DWORD(BASSMOD_MusicLoad(TRUE, tune.data(), 0, DWORD(tune.size()), BASS_MUSIC_LOOP));
    };
    auto play = [] { return DWORD(BASSMOD_MusicPlay()); };
    // The parameter packs two words: the low one is the instrument, here 6, and 0xFFFF in the high
    // one accepts any note.
    auto set_sync = [] {
        return DWORD(
            BASSMOD_MusicSetSync(BASS_SYNC_MUSICINST, 0xFFFF0006, SyncRecorder::on_sync, 0));
    };
    // BASSMOD_Free gives no result to test, so a fixed 1 fills the result column and the error
    // code alone tells the outcome.
    auto free_all = [] {
        BASSMOD_Free();
        return DWORD(1);
    };
    // Walks through the states in turn: not initialised, initialised without music, music loaded,
    // playing, freed, and initialised again. Moving a row changes the error it should expect.
    run_calls({
        {"load before init", load_tune, false, BASS_ERROR_INIT},
        {"play before init", play, false, BASS_ERROR_INIT},
        {"sync before init", set_sync, false, BASS_ERROR_INIT},
        {"free before init", free_all, true, BASS_ERROR_INIT},
        {"init", [] { return DWORD(BASSMOD_Init(-2, 44100, 0)); }, true, BASS_OK},
        {"init again", [] { return DWORD(BASSMOD_Init(-2, 44100, 0)); }, false, BASS_ERROR_ALREADY},
        {"init the default again", [] { return DWORD(BASSMOD_Init(-1, 44100, 0)); }, false,
         BASS_ERROR_ALREADY},
        {"play with no music", play, false, BASS_ERROR_NOMUSIC},
        {"sync with no music", set_sync, false, BASS_ERROR_NOMUSIC},
        {"load", load_tune, true, BASS_OK},
        {"sync", set_sync, true, BASS_OK},
        {"play", play, true, BASS_OK},
        {"play while playing", play, true, BASS_OK},
        {"free", free_all, true, BASS_OK},
        {"play after free", play, false, BASS_ERROR_INIT},
        {"init after free", [] { return DWORD(BASSMOD_Init(-2, 44100, 0)); }, true, BASS_OK},
    });
}

TEST_F(Bassmod, WithoutSoundDeviceInitFailsAndTheProgramCarriesOnSilently)
{
    // With a device present the default-device init below could succeed, and every later
    // expectation would be off.
    if (waveOutGetNumDevs() != 0)
        GTEST_SKIP() << "a sound device is present; ctest runs this with none";
    std::vector<uint8_t> tune = tune_bytes();
    // The default device fails with the driver error, while numbered devices and the unknown -3
    // fail with the device error. The last row shows that failed inits leave nothing behind, or it
    // would get BASS_ERROR_ALREADY.
    run_calls({
        {"default device", [] { return DWORD(BASSMOD_Init(-1, 44100, 0)); }, false,
         BASS_ERROR_DRIVER},
        {"first device", [] { return DWORD(BASSMOD_Init(0, 44100, 0)); }, false, BASS_ERROR_DEVICE},
        {"fourth device", [] { return DWORD(BASSMOD_Init(3, 44100, 0)); }, false,
         BASS_ERROR_DEVICE},
        {"device -3", [] { return DWORD(BASSMOD_Init(-3, 44100, 0)); }, false, BASS_ERROR_DEVICE},
        // What the program does next, as it does not look at the result.
        {"load",
         [&] { return DWORD(BASSMOD_MusicLoad(TRUE, tune.data(), 0, DWORD(tune.size()), 4)); },
         false, BASS_ERROR_INIT},
        {"sync",
         [] { return DWORD(BASSMOD_MusicSetSync(1, 0xFFFF0006, SyncRecorder::on_sync, 0)); }, false,
         BASS_ERROR_INIT},
        {"free",
         [] {
             BASSMOD_Free();
             return DWORD(1);
         },
         true, BASS_ERROR_INIT},
        {"no sound still works", [] { return DWORD(BASSMOD_Init(-2, 44100, 0)); }, true, BASS_OK},
    });
}

TEST_F(Bassmod, OutputRatesOutOfRangeAreRefused)
{
    // The refused rates come first because once an init has succeeded, another one can be answered
    // with BASS_ERROR_ALREADY instead of the format error.
    run_calls({
        {"7999 Hz", [] { return DWORD(BASSMOD_Init(-2, 7999, 0)); }, false, BASS_ERROR_FORMAT},
        {"96001 Hz", [] { return DWORD(BASSMOD_Init(-2, 96001, 0)); }, false, BASS_ERROR_FORMAT},
        {"8000 Hz", [] { return DWORD(BASSMOD_Init(-2, 8000, 0)); }, true, BASS_OK},
    });
}

struct BadModule {
    const char* what;
    std::function<std::vector<uint8_t>(const std::vector<uint8_t>&)> make;
};

TEST_F(Bassmod, ModulesThePlayerRefusesGiveFileform)
{
    init_silent();
    const std::vector<uint8_t> tune = tune_bytes();
    // On an empty tune, tune.size() - 1 would wrap to a huge count and the cuts below would read
    // past the end.
    ASSERT_FALSE(tune.empty());
    // Returns a maker that keeps the first n bytes. n is captured by value because the maker runs
    // after this call has ended; it must not exceed the tune's size.
    auto cut = [](size_t n) {
        return [n](const std::vector<uint8_t>& t) {
            return std::vector<uint8_t>(t.begin(), t.begin() + n);
        };
    };
    const BadModule bad[] = {
        {"text",
         [](const std::vector<uint8_t>&) {
             return std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'};
         }},
        {"header only", cut(60)},
        {"without its order table", cut(200)},
        {"half of it", cut(tune.size() / 2)},
        {"all but its last byte", cut(tune.size() - 1)},
    };
    for (const BadModule& b : bad) {
        std::vector<uint8_t> bytes = b.make(tune);
        EXPECT_FALSE(BASSMOD_MusicLoad(TRUE, bytes.data(), 0, DWORD(bytes.size()), 0)) << b.what;
        EXPECT_EQ(BASSMOD_ErrorGetCode(), BASS_ERROR_FILEFORM) << b.what;
    }
    // A null pointer with a length and a good pointer with length 0 are both refused: a load from
    // memory needs the data and its size.
    EXPECT_FALSE(BASSMOD_MusicLoad(TRUE, nullptr, 0, 100, 0));
    EXPECT_EQ(BASSMOD_ErrorGetCode(), BASS_ERROR_FILEFORM);
    EXPECT_FALSE(BASSMOD_MusicLoad(TRUE, const_cast<uint8_t*>(tune.data()), 0, 0, 0));
    EXPECT_EQ(BASSMOD_ErrorGetCode(), BASS_ERROR_FILEFORM);
    // A refused module leaves no music behind.
    EXPECT_FALSE(BASSMOD_MusicPlay());
    EXPECT_EQ(BASSMOD_ErrorGetCode(), BASS_ERROR_NOMUSIC);
}

TEST_F(Bassmod, ModulesLoadFromMemoryAtAnOffsetAndFromFiles)
{
    init_silent();
    std::vector<uint8_t> tune = tune_bytes();
    // The filler makes a loader that ignores the offset start on 0xAA bytes instead of the
    // module's header.
    std::vector<uint8_t> padded(7 + tune.size(), 0xAA);
    std::copy(tune.begin(), tune.end(), padded.begin() + 7);
    EXPECT_TRUE(BASSMOD_MusicLoad(TRUE, padded.data(), 7, DWORD(tune.size()), 0))
        << BASSMOD_ErrorGetCode();
    std::string path = source_path("app/resources/music.xm");
    // Length 0 is accepted for a file, unlike for memory. This load also replaces the music loaded
    // above without a BASSMOD_Free between them.
    EXPECT_TRUE(BASSMOD_MusicLoad(FALSE, &path[0], 0, 0, 0)) << BASSMOD_ErrorGetCode();
    std::string missing = source_path("app/resources/no-such-module.xm");
    EXPECT_FALSE(BASSMOD_MusicLoad(FALSE, &missing[0], 0, 0, 0));
    EXPECT_EQ(BASSMOD_ErrorGetCode(), BASS_ERROR_FILEOPEN);
}

struct SyncRequest {
    const char* what;
    DWORD type;
    DWORD param;
    bool with_proc;
    bool accepted;
};

TEST_F(Bassmod, SyncRequestsAreCheckedAgainstTheMusic)
{
    init_silent();
    std::vector<uint8_t> module = pulse_module(4);  // two instruments
    load(module);
    // Instruments count from 1 and notes run from 0 to 119. 0x00770002 is note 0x77 = 119 on
    // instrument 2 and passes; 0x00780001 is note 120 and fails, as does instrument 3 in a module
    // that has two.
    const SyncRequest requests[] = {
        {"unknown type", 2, 0xFFFF0001, true, false},
        {"no procedure", BASS_SYNC_MUSICINST, 0xFFFF0001, false, false},
        {"instrument 0", BASS_SYNC_MUSICINST, 0xFFFF0000, true, false},
        {"instrument past the last", BASS_SYNC_MUSICINST, 0xFFFF0003, true, false},
        {"note 120", BASS_SYNC_MUSICINST, 0x00780001, true, false},
        {"any note", BASS_SYNC_MUSICINST, 0xFFFF0001, true, true},
        {"note 0", BASS_SYNC_MUSICINST, 0x00000002, true, true},
        {"note 119", BASS_SYNC_MUSICINST, 0x00770002, true, true},
    };
    std::vector<HSYNC> handles;
    for (const SyncRequest& r : requests) {
        const HSYNC h =
            BASSMOD_MusicSetSync(r.type, r.param, r.with_proc ? SyncRecorder::on_sync : nullptr, 0);
        EXPECT_EQ(h != 0, r.accepted) << r.what;
        EXPECT_EQ(BASSMOD_ErrorGetCode(), r.accepted ? BASS_OK : BASS_ERROR_NOSYNC) << r.what;
        if (h)
            handles.push_back(h);
    }
    // Stops the test here if the count is wrong, since the lines below index the handles directly.
    ASSERT_EQ(handles.size(), 3u);
    EXPECT_NE(handles[0], handles[1]);
    EXPECT_NE(handles[1], handles[2]);
}

// Has to equal the rate init_silent passes to the library, because strike frames are divided by it
// to get seconds.
constexpr double rate = 44100.0;

// Tests give each sync its own user value, which is how the mixed recording is separated again;
// the order of calls is kept.
std::vector<SyncCall> calls_with_user(DWORD user)
{
    std::vector<SyncCall> out;
    for (const SyncCall& c : SyncRecorder::calls())
        if (c.user == user)
            out.push_back(c);
    return out;
}

// The no-sound device keeps time with the clock: each strike's sync comes
// when its frame is due, from a thread of the library, with the note in the
// low word and the volume in the high word. Late by a few ms is the clock's
// granularity; 60 ms allows for a loaded machine.
TEST_F(Bassmod, SyncsComeWhenTheirNoteIsDueOnTheNoSoundDevice)
{
    init_silent();
    std::vector<uint8_t> module = pulse_module(4);
    load(module);
    const HSYNC any = BASSMOD_MusicSetSync(1, 0xFFFF0001, SyncRecorder::on_sync, 7);
    ASSERT_NE(any, 0u);
    ASSERT_NE(BASSMOD_MusicSetSync(1, (48u << 16) | 1, SyncRecorder::on_sync, 8), 0u);  // C-4 only
    ASSERT_NE(BASSMOD_MusicSetSync(1, 0xFFFF0002, SyncRecorder::on_sync, 9), 0u);  // never struck
    // Started just before playback so that recorded seconds and strike frames count from nearly
    // the same moment.
    SyncRecorder::start_clock();
    ASSERT_TRUE(BASSMOD_MusicPlay());
    Sleep(1600);
    BASSMOD_Free();
    const std::vector<SyncCall> seen = calls_with_user(7);

    // Expects only the strikes of the first 1.5 s, or 66150 frames, although 1.6 s are played. The
    // spare 100 ms exceeds the 60 ms of lateness allowed, so the last expected strike has time to
    // arrive.
    const std::vector<XmNoteStrike> expected = core_strikes(module, 1, uint64_t(rate * 1.5), true);
    ASSERT_GE(expected.size(), 5u) << "the module strikes instrument 1 every 240 ms";
    ASSERT_GE(seen.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        // A strike at frame 10584, for example, is due at 10584 / 44100 = 0.240 s.
        const double due = expected[i].frame / rate;
        EXPECT_EQ(seen[i].handle, any);
        EXPECT_EQ(seen[i].data, DWORD(MAKELONG(expected[i].note, expected[i].volume))) << i;
        EXPECT_NE(seen[i].thread, GetCurrentThreadId());
        EXPECT_GE(seen[i].seconds, due - 0.002) << "strike " << i << " called before it is heard";
        EXPECT_LE(seen[i].seconds, due + 0.060) << "strike " << i;
    }
    size_t c4 = 0;
    for (const XmNoteStrike& s : expected)
        c4 += s.note == 48;
    EXPECT_GE(calls_with_user(8).size(), c4);
    // The extra 100 ms of playback is shorter than the 240 ms between strikes, so it can add one
    // call at most.
    EXPECT_LE(calls_with_user(8).size(), c4 + 1);
    for (const SyncCall& c : calls_with_user(8))
        EXPECT_EQ(LOWORD(c.data), 48);
    EXPECT_TRUE(calls_with_user(9).empty());

    const size_t after_free = SyncRecorder::calls().size();
    // Longer than the 240 ms between strikes, so a player still running would be caught by a
    // further call.
    Sleep(300);
    EXPECT_EQ(SyncRecorder::calls().size(), after_free) << "no sync after BASSMOD_Free";
}

// Written on the library's thread and polled by the test. The error also serves as the "procedure
// has run" flag, which works because the expected code is not 0.
volatile LONG free_from_sync_error = 0;
volatile LONG sync_from_sync_handle = 0;

void CALLBACK reentering_sync(HSYNC, DWORD, DWORD)
{
    if (free_from_sync_error != 0)
        return;
    // Stored before the error code, so once the test sees a nonzero error the handle is already in
    // place.
    InterlockedExchange(&sync_from_sync_handle,
                        LONG(BASSMOD_MusicSetSync(1, 0xFFFF0001, SyncRecorder::on_sync, 3)));
    BASSMOD_Free();
    InterlockedExchange(&free_from_sync_error, BASSMOD_ErrorGetCode());
}

// A sync procedure may add syncs; freeing the library from inside one would
// make the library wait for the procedure itself, so it is refused.
TEST_F(Bassmod, SyncProceduresCanAddSyncsButNotFree)
{
    init_silent();
    std::vector<uint8_t> module = pulse_module(4);
    load(module);
    ASSERT_NE(BASSMOD_MusicSetSync(1, 0xFFFF0001, reentering_sync, 0), 0u);
    ASSERT_TRUE(BASSMOD_MusicPlay());
    // Polls for about 3 s at most; if the free had succeeded, the flag would stay 0 and the check
    // below would fail.
    for (int i = 0; i < 300 && free_from_sync_error == 0; ++i)
        Sleep(10);
    EXPECT_EQ(free_from_sync_error, BASS_ERROR_UNKNOWN);
    EXPECT_NE(sync_from_sync_handle, 0);
    // Leaves room for at least two more strikes at 240 ms, so the sync added from the procedure
    // gets its chance to fire.
    Sleep(600);
    EXPECT_FALSE(calls_with_user(3).empty()) << "the sync added from a sync procedure fires";
    // From the test's own thread the same call succeeds, which shows that the refused free left
    // the library usable.
    BASSMOD_Free();
    EXPECT_EQ(BASSMOD_ErrorGetCode(), BASS_OK);
}

// Loading another music stops the one playing; its syncs go with it.
TEST_F(Bassmod, LoadingAnotherMusicStopsTheOneThatPlays)
{
    init_silent();
    std::vector<uint8_t> first = pulse_module(4);
    std::vector<uint8_t> second = pulse_module(8);
    load(first);
    ASSERT_NE(BASSMOD_MusicSetSync(1, 0xFFFF0001, SyncRecorder::on_sync, 1), 0u);
    ASSERT_TRUE(BASSMOD_MusicPlay());
    Sleep(400);
    load(second);
    // Counted after the load has returned. The next 400 ms would hold at least one more strike of
    // the first module, so an unchanged count means that it stopped.
    const size_t first_calls = calls_with_user(1).size();
    EXPECT_GE(first_calls, 1u);
    Sleep(400);
    EXPECT_EQ(calls_with_user(1).size(), first_calls);
    // The new music needs a sync of its own, and user value 2 keeps its calls apart from the first
    // module's.
    ASSERT_NE(BASSMOD_MusicSetSync(1, 0xFFFF0001, SyncRecorder::on_sync, 2), 0u);
    ASSERT_TRUE(BASSMOD_MusicPlay());
    Sleep(600);
    EXPECT_GE(calls_with_user(2).size(), 1u);
}

}  // namespace
