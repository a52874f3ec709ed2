// The no-sound output (device -2): renders in steps of 10 ms and throws the
// frames away, keeping just ahead of the performance counter, so that the
// music and its syncs run in real time with no device.
#include "platform/bassmod/audio_output.h"

#include "platform/bassmod/win32_sync.h"

#include <vector>

namespace {

constexpr uint32_t steps_per_second = 100;

// The caller's threads and the render thread share the fields without a lock: only rendered_
// changes while the thread runs. The others are set before the thread is created.
class SilentOutput final : public AudioOutput {
public:
    explicit SilentOutput(uint32_t rate)
        : stop_(make_event()), rate_(rate), step_(rate / steps_per_second)
    {
        QueryPerformanceFrequency(&ticks_per_second_);
    }
    ~SilentOutput() override { stop(); }

    bool start(AudioSource& source) override
    {
        if (thread_)
            return true;
        source_ = &source;
        rendered_ = 0;
        QueryPerformanceCounter(&started_);
        ResetEvent(stop_.get());
        thread_.reset(CreateThread(nullptr, 0, thread_main, this, 0, nullptr));
        return bool(thread_);
    }

    // Waits for the render thread, so the source is no longer used after the return. A call from
    // inside render() would wait for itself.
    void stop() override
    {
        if (!thread_)
            return;
        SetEvent(stop_.get());
        WaitForSingleObject(thread_.get(), INFINITE);
        thread_.reset();
    }

    // The clock's frames, never more than were rendered.
    uint64_t heard_frames() override
    {
        // Swapping 0 for 0 changes nothing but reads all 64 bits atomically, in a 32-bit process
        // too.
        const uint64_t rendered = InterlockedCompareExchange64(&rendered_, 0, 0);
        const uint64_t elapsed = clock_frames();
        return elapsed < rendered ? elapsed : rendered;
    }

    uint32_t rate() const override { return rate_; }

private:
    uint64_t clock_frames() const
    {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        const uint64_t ticks = uint64_t(now.QuadPart - started_.QuadPart);
        const uint64_t per_second = uint64_t(ticks_per_second_.QuadPart);
        // Whole seconds and the rest are scaled apart, so that ticks * rate_ cannot overflow on a
        // long run. With 10,000,000 ticks a second, 25,000,000 ticks at 44100 Hz give 88200 +
        // 22050 = 110250.
        return ticks / per_second * rate_ + ticks % per_second * rate_ / per_second;
    }

    static DWORD WINAPI thread_main(void* self)
    {
        static_cast<SilentOutput*>(self)->run();
        return 0;
    }

    void run()
    {
        std::vector<int16_t> scratch(size_t(step_) * 2);
        do {
            // Catches up in as many steps as a late wake needs. At 44100 Hz a step is 441 frames:
            // with the clock at 1000, rendering goes on until 1764, the first multiple not below
            // 1441.
            while (uint64_t(rendered_) < clock_frames() + step_) {
                source_->render(scratch.data(), step_);
                // Counted after the render, so heard_frames() never reaches frames still being
                // made.
                InterlockedExchangeAdd64(&rendered_, step_);
            }
        } while (WaitForSingleObject(stop_.get(), 1000 / steps_per_second) == WAIT_TIMEOUT);
    }

    OwnedHandle stop_;
    OwnedHandle thread_;
    uint32_t rate_;
    uint32_t step_;
    AudioSource* source_ = nullptr;
    LARGE_INTEGER ticks_per_second_;
    LARGE_INTEGER started_;
    volatile LONG64 rendered_ = 0;
};

}  // namespace

std::unique_ptr<AudioOutput> make_silent_output(uint32_t rate)
{
    return std::unique_ptr<AudioOutput>(new SilentOutput(rate));
}
