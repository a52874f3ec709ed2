// The exported calls of bassmod.dll. One library state for the process,
// guarded by one lock; threads are never waited for while that lock is held,
// because a sync procedure running on the dispatcher's thread may be calling
// back into the library at that moment. Nothing thrown crosses these calls:
// allocation failures are turned into error codes.
#include "platform/bassmod/bassmod.h"

#include "platform/bassmod/audio_output.h"
#include "platform/bassmod/music_playback.h"
#include "platform/bassmod/sync_dispatcher.h"
#include "platform/bassmod/win32_sync.h"
#include "platform/bassmod/xm_player.h"

#include <cstdio>
#include <new>
#include <vector>

namespace {

constexpr DWORD lowest_rate = 8000;
constexpr DWORD highest_rate = 96000;
constexpr int no_sound_device = -2;
constexpr int default_device = -1;

// The music plays through the output and hands its struck notes to the dispatcher, and the
// dispatcher holds a reference to the output, so these objects may only be destroyed once playback
// has stopped, and the dispatcher before the output.
struct Library {
    CriticalSection lock;
    bool initialised = false;
    uint32_t rate = 0;
    std::unique_ptr<AudioOutput> output;
    std::unique_ptr<SyncDispatcher> dispatcher;
    std::unique_ptr<MusicPlayback> music;
    // Set once both the dispatcher and the output have started; only stop_playback clears it,
    // after both have stopped.
    bool playing = false;
};

// Never destroyed: at process exit the library's threads are already gone
// and joining them from the loader's detach would hang.
Library& library()
{
    static Library* lib = new Library;
    return *lib;
}

// Kept outside the lock and written with an interlocked exchange, so BASSMOD_ErrorGetCode can read
// it without waiting for a call in progress.
volatile LONG last_error = BASS_OK;

// FALSE is 0, so the same return also serves as the null handle of BASSMOD_MusicSetSync.
BOOL fail(int code)
{
    InterlockedExchange(&last_error, code);
    return FALSE;
}

BOOL succeed()
{
    InterlockedExchange(&last_error, BASS_OK);
    return TRUE;
}

// Called and returning with the lock held; lets go of it while it waits for
// the output and dispatcher threads to end.
void stop_playback(Library& lib)
{
    if (!lib.playing)
        return;
    // The pointers are taken while the lock is still held, because the library state may not be
    // read once it is released.
    AudioOutput* output = lib.output.get();
    SyncDispatcher* dispatcher = lib.dispatcher.get();
    lib.lock.leave();
    // The output goes first: its thread pulls from the music, which reports to the dispatcher, so
    // the dispatcher must outlast it.
    output->stop();
    dispatcher->stop();
    lib.lock.enter();
    lib.playing = false;
}

// True on the dispatcher's own thread, where stop_playback would wait for the very thread it runs
// on.
bool called_from_sync_procedure(const Library& lib)
{
    return lib.dispatcher && lib.dispatcher->on_dispatch_thread();
}

BOOL open_output(Library& lib, int device, DWORD freq)
{
    if (device == no_sound_device) {
        lib.output = make_silent_output(freq);
    } else {
        // -2 was handled above, so this turns away -3 and lower; -1 and device numbers from 0 up
        // go on to waveOut.
        if (device < default_device)
            return fail(BASS_ERROR_DEVICE);
        OpenedOutput opened = open_wave_output(device, freq);
        if (!opened.output)
            return fail(opened.error);
        lib.output = std::move(opened.output);
    }
    lib.dispatcher.reset(new SyncDispatcher(*lib.output));
    return succeed();
}

// The whole file, or `length` bytes of it from `offset` (0: to its end).
bool read_module_file(const char* path, DWORD offset, DWORD length, std::vector<uint8_t>& bytes,
                      int& error)
{
    error = BASS_ERROR_FILEOPEN;
    FILE* f = path ? std::fopen(path, "rb") : nullptr;
    if (!f)
        return false;
    bool ok = std::fseek(f, long(offset), SEEK_SET) == 0;
    uint8_t chunk[16384];
    while (ok && (length == 0 || bytes.size() < length)) {
        size_t want = sizeof chunk;
        // The last read is trimmed to what is left: for a length of 20000 the first pass takes
        // 16384 bytes and the second 3616.
        if (length != 0 && length - bytes.size() < want)
            want = length - bytes.size();
        const size_t got = std::fread(chunk, 1, want, f);
        bytes.insert(bytes.end(), chunk, chunk + got);
        // A short read is the normal end of the file when no length was given, unless the stream
        // reports an error; with a length it means the file holds fewer bytes than asked for, and
        // the load is refused.
        if (got < want)
            ok = !std::ferror(f) && length == 0;
        if (got < want)
            break;
    }
    std::fclose(f);
    error = BASS_ERROR_FILEFORM;
    return ok;
}

std::unique_ptr<XmPlayer> load_player(BOOL mem, void* file, DWORD offset, DWORD length, int& error)
{
    // Lives only until this function returns, so the player may not keep pointers into it.
    std::vector<uint8_t> from_file;
    const uint8_t* data = nullptr;
    size_t size = 0;
    if (mem) {
        error = BASS_ERROR_FILEFORM;
        if (!file || length == 0)
            return nullptr;
        data = static_cast<const uint8_t*>(file) + offset;
        size = length;
    } else {
        if (!read_module_file(static_cast<const char*>(file), offset, length, from_file, error))
            return nullptr;
        data = from_file.data();
        size = from_file.size();
    }
    error = BASS_ERROR_FILEFORM;
    return XmPlayer::load(data, size, nullptr);
}

}  // namespace

extern "C" {

BOOL WINAPI BASSMOD_Init(int device, DWORD freq, DWORD flags)
{
    (void)flags;
    Library& lib = library();
    Lock lock(lib.lock);
    if (lib.initialised)
        return fail(BASS_ERROR_ALREADY);
    // Checked before a device is opened, so the silent output is held to the same range: 7999 is
    // refused, 8000 accepted.
    if (freq < lowest_rate || freq > highest_rate)
        return fail(BASS_ERROR_FORMAT);
    try {
        if (!open_output(lib, device, freq))
            return FALSE;
    } catch (...) {
        // The output may already be open when creating the dispatcher throws; dropping it leaves
        // the library as it was before the call.
        lib.output.reset();
        return fail(BASS_ERROR_UNKNOWN);
    }
    lib.rate = freq;
    lib.initialised = true;
    return succeed();
}

BOOL WINAPI BASSMOD_MusicLoad(BOOL mem, void* file, DWORD offset, DWORD length, DWORD flags)
{
    Library& lib = library();
    try {
        int error = BASS_OK;
        // Parsed before the lock is taken, so a long load does not hold up a sync procedure
        // calling in. Its error is reported only after the INIT check, and a refused module leaves
        // the current music playing.
        std::unique_ptr<XmPlayer> player = load_player(mem, file, offset, length, error);
        Lock lock(lib.lock);
        if (!lib.initialised)
            return fail(BASS_ERROR_INIT);
        if (!player)
            return fail(error);
        if (called_from_sync_procedure(lib))
            return fail(BASS_ERROR_UNKNOWN);
        // The output's thread may still be rendering from the old music, so it has to stop before
        // the next line destroys it.
        stop_playback(lib);
        lib.music.reset(new MusicPlayback(std::move(player), (flags & BASS_MUSIC_LOOP) != 0));
        return succeed();
    } catch (...) {
        return fail(BASS_ERROR_UNKNOWN);
    }
}

BOOL WINAPI BASSMOD_MusicPlay(void)
{
    Library& lib = library();
    Lock lock(lib.lock);
    if (!lib.initialised)
        return fail(BASS_ERROR_INIT);
    if (!lib.music)
        return fail(BASS_ERROR_NOMUSIC);
    if (lib.playing)
        return succeed();
    // Music, dispatcher, output, in that order: once the output starts, its thread may ask for
    // frames at once, and notes struck in them need a dispatcher already running.
    lib.music->start(lib.rate, *lib.dispatcher);
    if (!lib.dispatcher->start())
        return fail(BASS_ERROR_UNKNOWN);
    if (!lib.output->start(*lib.music)) {
        // Undoes the half-finished start. As playing is still false, stop_playback would skip this
        // dispatcher later.
        lib.dispatcher->stop();
        return fail(BASS_ERROR_DRIVER);
    }
    lib.playing = true;
    return succeed();
}

HSYNC WINAPI BASSMOD_MusicSetSync(DWORD type, DWORD param, SYNCPROC* proc, DWORD user)
{
    Library& lib = library();
    Lock lock(lib.lock);
    if (!lib.initialised)
        return fail(BASS_ERROR_INIT);
    if (!lib.music)
        return fail(BASS_ERROR_NOMUSIC);
    if (type != BASS_SYNC_MUSICINST || !proc)
        return fail(BASS_ERROR_NOSYNC);
    try {
        // A param of 0x003C0002 asks for instrument 2 at note 60. A zero handle means the music
        // cannot have that instrument or note.
        const HSYNC handle =
            lib.music->add_instrument_sync(LOWORD(param), HIWORD(param), proc, user);
        if (!handle)
            return fail(BASS_ERROR_NOSYNC);
        // Called only to clear the error code; the handle, not its TRUE, is what the caller gets.
        succeed();
        return handle;
    } catch (...) {
        return fail(BASS_ERROR_UNKNOWN);
    }
}

void WINAPI BASSMOD_Free(void)
{
    Library& lib = library();
    Lock lock(lib.lock);
    if (!lib.initialised) {
        fail(BASS_ERROR_INIT);
        return;
    }
    if (called_from_sync_procedure(lib)) {
        fail(BASS_ERROR_UNKNOWN);
        return;
    }
    stop_playback(lib);
    lib.music.reset();
    lib.dispatcher.reset();
    lib.output.reset();  // closes the device
    lib.initialised = false;
    succeed();
}

int WINAPI BASSMOD_ErrorGetCode(void) { return int(last_error); }

}  // extern "C"
