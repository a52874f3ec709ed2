// The waveOut output. Buffers are short (rate / 80 frames, 12.5 ms) and 8 of
// them are kept queued, so a frame is heard at most 100 ms after it is
// rendered, and the render thread may be kept from running for most of that
// (a loaded machine, Wine's mixer taking every queued buffer at once) before
// the device finds nothing queued and plays a gap. Syncs follow the heard
// position, so the queue's length does not move them. The device signals an
// event when a buffer is done (CALLBACK_EVENT), which wakes the render
// thread: no code runs inside a waveOut callback.
#include "platform/bassmod/audio_output.h"

#include "platform/bassmod/bassmod.h"
#include "platform/bassmod/win32_sync.h"

#include <mmsystem.h>

#include <vector>

namespace {

constexpr int buffer_count = 8;
constexpr uint32_t buffers_per_second = 80;
constexpr uint32_t bytes_per_frame = 4;

class WaveOutput final : public AudioOutput {
public:
    WaveOutput(HWAVEOUT device, HANDLE done_event, uint32_t rate)
        : device_(device),
          done_(done_event),
          stop_(make_event()),
          rate_(rate),
          frames_per_buffer_(rate / buffers_per_second)
    {
        for (auto& b : samples_)
            b.assign(size_t(frames_per_buffer_) * 2, 0);
    }

    ~WaveOutput() override
    {
        stop();
        waveOutClose(device_);
    }

    bool start(AudioSource& source) override;
    void stop() override;
    uint64_t heard_frames() override;
    uint32_t rate() const override { return rate_; }

private:
    static DWORD WINAPI thread_main(void* self);
    void run();
    bool prepare_buffers();
    void release_buffers();
    void fill(int index);
    bool write(int index);

    HWAVEOUT device_;
    OwnedHandle done_;
    OwnedHandle stop_;
    OwnedHandle thread_;
    uint32_t rate_;
    uint32_t frames_per_buffer_;
    AudioSource* source_ = nullptr;
    std::vector<int16_t> samples_[buffer_count];
    WAVEHDR headers_[buffer_count] = {};
    bool prepared_ = false;

    CriticalSection position_lock_;
    uint32_t last_position_ = 0;  // the device's 32-bit count, which wraps
    uint64_t heard_ = 0;
};

bool WaveOutput::prepare_buffers()
{
    for (int i = 0; i < buffer_count; ++i) {
        WAVEHDR& h = headers_[i];
        h = WAVEHDR{};
        h.lpData = reinterpret_cast<LPSTR>(samples_[i].data());
        h.dwBufferLength = frames_per_buffer_ * bytes_per_frame;
        if (waveOutPrepareHeader(device_, &h, sizeof h) != MMSYSERR_NOERROR) {
            release_buffers();
            return false;
        }
    }
    prepared_ = true;
    return true;
}

void WaveOutput::release_buffers()
{
    waveOutReset(device_);  // hands back every queued buffer
    for (WAVEHDR& h : headers_)
        if (h.dwFlags & WHDR_PREPARED)
            waveOutUnprepareHeader(device_, &h, sizeof h);
    prepared_ = false;
}

void WaveOutput::fill(int index) { source_->render(samples_[index].data(), frames_per_buffer_); }

bool WaveOutput::write(int index)
{
    headers_[index].dwFlags &= ~WHDR_DONE;
    return waveOutWrite(device_, &headers_[index], sizeof headers_[index]) == MMSYSERR_NOERROR;
}

bool WaveOutput::start(AudioSource& source)
{
    if (thread_)
        return true;
    waveOutReset(device_);  // the position counts from here
    {
        Lock lock(position_lock_);
        last_position_ = 0;
        heard_ = 0;
    }
    source_ = &source;
    if (!prepare_buffers())
        return false;
    ResetEvent(stop_.get());
    thread_.reset(CreateThread(nullptr, 0, thread_main, this, 0, nullptr));
    if (!thread_) {
        release_buffers();
        return false;
    }
    return true;
}

void WaveOutput::stop()
{
    if (!thread_)
        return;
    SetEvent(stop_.get());
    WaitForSingleObject(thread_.get(), INFINITE);
    thread_.reset();
    release_buffers();
}

DWORD WINAPI WaveOutput::thread_main(void* self)
{
    static_cast<WaveOutput*>(self)->run();
    return 0;
}

// Keeps every buffer queued: at start all of them, then each one as soon as
// the device hands it back. Buffers come back in the order they were
// queued, and are refilled in that order from the oldest: when several are
// back at one wake (3 and 0, say), filling them by index would put the
// music's next frames into 0 and play them before those in 3.
void WaveOutput::run()
{
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    // All buffers are rendered before the first is queued: the device starts
    // on the first, and must not run dry while the others are rendered.
    for (int i = 0; i < buffer_count; ++i)
        fill(i);
    for (int i = 0; i < buffer_count; ++i)
        write(i);
    int oldest = 0;
    const HANDLE waits[2] = {stop_.get(), done_.get()};
    while (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
        for (int n = 0; n < buffer_count && (headers_[oldest].dwFlags & WHDR_DONE); ++n) {
            fill(oldest);
            write(oldest);
            oldest = (oldest + 1) % buffer_count;
        }
    }
}

// waveOutGetPosition counts frames played since the last reset in 32 bits;
// the 64-bit count adds up the differences so that it never wraps.
uint64_t WaveOutput::heard_frames()
{
    MMTIME t = {};
    t.wType = TIME_SAMPLES;
    if (waveOutGetPosition(device_, &t, sizeof t) != MMSYSERR_NOERROR)
        return heard_;
    uint32_t now = 0;
    if (t.wType == TIME_SAMPLES)
        now = t.u.sample;
    else if (t.wType == TIME_BYTES)
        now = t.u.cb / bytes_per_frame;
    else if (t.wType == TIME_MS)
        now = uint32_t(uint64_t(t.u.ms) * rate_ / 1000);
    Lock lock(position_lock_);
    heard_ += uint32_t(now - last_position_);
    last_position_ = now;
    return heard_;
}

int open_error(MMRESULT r) { return r == WAVERR_BADFORMAT ? BASS_ERROR_FORMAT : BASS_ERROR_DRIVER; }

}  // namespace

OpenedOutput open_wave_output(int device, uint32_t rate)
{
    OpenedOutput result;
    const UINT devices = waveOutGetNumDevs();
    if (device >= 0 && UINT(device) >= devices) {
        result.error = BASS_ERROR_DEVICE;
        return result;
    }
    if (devices == 0) {
        result.error = BASS_ERROR_DRIVER;
        return result;
    }
    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = rate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = bytes_per_frame;
    format.nAvgBytesPerSec = rate * bytes_per_frame;
    HANDLE done = make_event();
    HWAVEOUT handle = nullptr;
    const UINT id = device < 0 ? WAVE_MAPPER : UINT(device);
    const MMRESULT r = waveOutOpen(&handle, id, &format, DWORD_PTR(done), 0, CALLBACK_EVENT);
    if (r != MMSYSERR_NOERROR) {
        CloseHandle(done);
        result.error = open_error(r);
        return result;
    }
    result.output.reset(new WaveOutput(handle, done, rate));
    return result;
}
