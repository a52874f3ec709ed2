#include "platform/bassmod/music_playback.h"

#include <cstring>

namespace {

constexpr DWORD any_note = 0xFFFF;
constexpr DWORD highest_note = 119;

// Sync handles are unique for the whole process, never 0.
HSYNC next_sync_handle()
{
    static volatile LONG last = 0;
    return HSYNC(InterlockedIncrement(&last));
}

}  // namespace

MusicPlayback::MusicPlayback(std::unique_ptr<XmPlayer> player, bool loop)
    : player_(std::move(player)), loop_(loop)
{
}

HSYNC MusicPlayback::add_instrument_sync(DWORD instrument, DWORD note, SYNCPROC* proc, DWORD user)
{
    Lock lock(lock_);
    if (instrument < 1 || instrument > DWORD(player_->instrument_count()))
        return 0;
    if (note > highest_note && note != any_note)
        return 0;
    const HSYNC handle = next_sync_handle();
    syncs_.push_back({handle, uint16_t(instrument), uint16_t(note), proc, user});
    return handle;
}

void MusicPlayback::start(uint32_t rate, SyncDispatcher& dispatcher)
{
    Lock lock(lock_);
    player_->start(rate, loop_);
    strikes_.clear();
    dispatcher_ = &dispatcher;
}

// After the end of a song that does not loop, silence.
void MusicPlayback::render(int16_t* out, size_t frames)
{
    Lock lock(lock_);
    const size_t made = player_->render(out, frames);
    if (made < frames)
        std::memset(out + made * 2, 0, (frames - made) * 2 * sizeof(int16_t));
    post_strikes();
}

// Each strike calls every sync on its instrument and note; the data carries
// the note in the low word and the volume in the high word.
void MusicPlayback::post_strikes()
{
    strikes_.clear();
    player_->take_strikes(strikes_);
    if (!dispatcher_)
        return;
    for (const XmNoteStrike& s : strikes_) {
        for (const InstrumentSync& sync : syncs_) {
            if (sync.instrument != s.instrument)
                continue;
            if (sync.note != any_note && sync.note != s.note)
                continue;
            dispatcher_->post(
                {s.frame, sync.proc, sync.handle, MAKELONG(s.note, s.volume), sync.user});
        }
    }
}
