// Calls sync procedures when the note that fired them is heard. The render
// thread posts each due call with the output frame of its note; the
// dispatcher's own thread waits until the output has played that frame and
// then calls the procedure, so a slow procedure never holds up the sound.
// Calls are made in the order posted.
#pragma once

#include "platform/bassmod/audio_output.h"
#include "platform/bassmod/bassmod.h"
#include "platform/bassmod/win32_sync.h"

#include <cstdint>
#include <deque>

struct DueSync {
    uint64_t frame;  // output frame at which the note is heard
    SYNCPROC* proc;
    HSYNC handle;
    DWORD data;
    DWORD user;
};

class SyncDispatcher {
public:
    // The output tells how far playback has got; it must outlive the
    // dispatcher's running time (start() to stop()).
    explicit SyncDispatcher(AudioOutput& output);
    ~SyncDispatcher();
    SyncDispatcher(const SyncDispatcher&) = delete;
    SyncDispatcher& operator=(const SyncDispatcher&) = delete;

    bool start();
    // Returns once the thread has ended; calls not yet due are dropped.
    void stop();
    void post(const DueSync& call);
    bool on_dispatch_thread() const { return GetCurrentThreadId() == thread_id_; }

private:
    static DWORD WINAPI thread_main(void* self);
    void run();
    bool wait_for_work(DWORD ms);

    AudioOutput& output_;
    CriticalSection lock_;
    std::deque<DueSync> queue_;
    bool stopping_ = false;
    OwnedHandle wake_;
    OwnedHandle thread_;
    DWORD thread_id_ = 0;
};
