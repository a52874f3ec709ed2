// One loaded music as the output's source: renders it through the replayer
// core and turns the strikes the core reports into sync calls, each posted
// with the output frame at which its note is heard. Owns the player and the
// syncs; the dispatcher given to start() must outlive the playback.
#pragma once

#include "platform/bassmod/audio_output.h"
#include "platform/bassmod/bassmod.h"
#include "platform/bassmod/sync_dispatcher.h"
#include "platform/bassmod/win32_sync.h"
#include "platform/bassmod/xm_player.h"

#include <memory>
#include <vector>

class MusicPlayback final : public AudioSource {
public:
    MusicPlayback(std::unique_ptr<XmPlayer> player, bool loop);

    // BASS_SYNC_MUSICINST: instrument from 1, note 0..119 or 0xFFFF for any.
    // Returns 0 for an instrument or note this music cannot strike.
    HSYNC add_instrument_sync(DWORD instrument, DWORD note, SYNCPROC* proc, DWORD user);
    // Rewinds to the first order; strikes go to `dispatcher` from now on.
    void start(uint32_t rate, SyncDispatcher& dispatcher);
    void render(int16_t* out, size_t frames) override;

private:
    struct InstrumentSync {
        HSYNC handle;
        uint16_t instrument;
        uint16_t note;  // 0xFFFF: any
        SYNCPROC* proc;
        DWORD user;
    };

    void post_strikes();

    CriticalSection lock_;  // the player and the syncs, between the API and the render thread
    std::unique_ptr<XmPlayer> player_;
    bool loop_;
    std::vector<InstrumentSync> syncs_;
    SyncDispatcher* dispatcher_ = nullptr;
    std::vector<XmNoteStrike> strikes_;  // reused by every render
};
