#include "platform/bassmod/sync_dispatcher.h"

#include <mmsystem.h>

namespace {

// Longest sleep between two looks at the output position: a late call is at
// most this much late even if the output's clock runs unevenly.
constexpr DWORD max_wait_ms = 5;

}  // namespace

SyncDispatcher::SyncDispatcher(AudioOutput& output) : output_(output), wake_(make_event()) {}

SyncDispatcher::~SyncDispatcher() { stop(); }

bool SyncDispatcher::start()
{
    if (thread_)
        return true;
    {
        Lock lock(lock_);
        stopping_ = false;
        queue_.clear();
    }
    // 1 ms timer resolution while playing, so that waits end on time.
    timeBeginPeriod(1);
    thread_.reset(CreateThread(nullptr, 0, thread_main, this, 0, &thread_id_));
    if (!thread_)
        timeEndPeriod(1);
    return bool(thread_);
}

void SyncDispatcher::stop()
{
    if (!thread_)
        return;
    {
        Lock lock(lock_);
        stopping_ = true;
    }
    SetEvent(wake_.get());
    WaitForSingleObject(thread_.get(), INFINITE);
    thread_.reset();
    thread_id_ = 0;
    timeEndPeriod(1);
    Lock lock(lock_);
    queue_.clear();
}

void SyncDispatcher::post(const DueSync& call)
{
    {
        Lock lock(lock_);
        queue_.push_back(call);
    }
    SetEvent(wake_.get());
}

DWORD WINAPI SyncDispatcher::thread_main(void* self)
{
    static_cast<SyncDispatcher*>(self)->run();
    return 0;
}

// False once stopping.
bool SyncDispatcher::wait_for_work(DWORD ms)
{
    WaitForSingleObject(wake_.get(), ms);
    Lock lock(lock_);
    return !stopping_;
}

// Calls the oldest posted sync once the output has played its frame, and
// sleeps until about then otherwise.
void SyncDispatcher::run()
{
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);
    for (;;) {
        bool pending = false;
        DueSync next = {};
        {
            Lock lock(lock_);
            if (stopping_)
                return;
            if (!queue_.empty()) {
                next = queue_.front();
                pending = true;
            }
        }
        if (!pending) {
            if (!wait_for_work(INFINITE))
                return;
            continue;
        }
        const uint64_t heard = output_.heard_frames();
        if (heard >= next.frame) {
            {
                Lock lock(lock_);
                if (stopping_)
                    return;
                queue_.pop_front();
            }
            next.proc(next.handle, next.data, next.user);
            continue;
        }
        const uint64_t ms = (next.frame - heard) * 1000 / output_.rate();
        if (!wait_for_work(ms >= max_wait_ms ? max_wait_ms : ms > 0 ? DWORD(ms) : 1))
            return;
    }
}
