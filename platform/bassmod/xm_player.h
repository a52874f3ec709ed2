// Portable XM replayer core: loads a FastTracker 2 module from memory and
// renders interleaved 16-bit stereo at a chosen rate. No platform headers.
// The player copies what it needs from the module bytes at load time; the
// caller's buffer may go away after load().
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One strike of an instrument (a note that starts it; retriggers are not
// strikes), at the output frame where it is heard, counted from start().
struct XmNoteStrike {
    uint64_t frame;       // output frame index at the sample rate given to start()
    uint16_t instrument;  // from 1
    uint16_t note;        // 0..119 (0 = C-0)
    uint16_t volume;      // 0..64
};

class XmPlayer {
public:
    // Returns nullptr for a module it refuses, with the reason in *why when
    // why is not null.
    static std::unique_ptr<XmPlayer> load(const uint8_t* data, size_t size, std::string* why);
    ~XmPlayer();

    // Starts (or restarts) playback from the first order position.
    void start(uint32_t sample_rate, bool loop);
    // Writes up to `frames` stereo frames (2 int16 each) to `out`. Returns the
    // frames written: fewer than asked only once a non-looping song has ended.
    size_t render(int16_t* out, size_t frames);
    // Moves the strikes heard in the frames rendered so far into `out`
    // (appended, in frame order).
    void take_strikes(std::vector<XmNoteStrike>& out);
    bool ended() const;

    int channel_count() const;
    int instrument_count() const;

    struct State;

private:
    explicit XmPlayer(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};
