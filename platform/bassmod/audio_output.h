// Where the music goes: the sound card through waveOut, or nowhere at the
// pace of the clock. An output pulls frames (interleaved 16-bit stereo) from
// its source on a thread of its own between start() and stop(), and says how
// many frames have been heard since start(), which is what sync timing uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class AudioSource {
public:
    // Fills exactly `frames` frames; called on the output's thread.
    virtual void render(int16_t* out, size_t frames) = 0;

protected:
    ~AudioSource() = default;
};

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // The source must outlive the playback (until stop() returns).
    virtual bool start(AudioSource& source) = 0;
    virtual void stop() = 0;
    // Frames heard since start(); callable from any thread.
    virtual uint64_t heard_frames() = 0;
    virtual uint32_t rate() const = 0;
};

// Result of opening an output: the output, or the BASS error code why not.
struct OpenedOutput {
    std::unique_ptr<AudioOutput> output;
    int error = 0;
};

// device: -1 the default waveOut device, 0.. a device number.
OpenedOutput open_wave_output(int device, uint32_t rate);
// Plays into nothing, keeping time with the performance counter.
std::unique_ptr<AudioOutput> make_silent_output(uint32_t rate);
