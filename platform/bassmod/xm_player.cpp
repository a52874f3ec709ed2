/*
 * Playback is driven by ticks: the replayer advances the song, the mixer voices follow its
 * channels, and the tick's frames are then mixed in floats and converted to 16 bits. A tick may be
 * split over several render() calls, so the output does not depend on how many frames each call
 * asks for. start() must come before render(), which otherwise writes nothing. Strikes queue up
 * with their frame numbers until take_strikes() collects them.
 */
#include "platform/bassmod/xm_player.h"

#include <algorithm>
#include <cmath>

#include "platform/bassmod/xm_mixer.h"
#include "platform/bassmod/xm_module.h"
#include "platform/bassmod/xm_replayer.h"

// The replayer keeps a reference to `module`, so `module` must be declared first and a State must
// not be moved or copied once built.
struct XmPlayer::State {
    ReplayModule module;
    XmReplayer replayer{module};
    XmMixer mixer;
    uint32_t rate = 44100;
    float gain = 0.5f;
    uint64_t frame = 0;           // frames rendered since start()
    uint32_t tick_left = 0;       // frames left in the current tick
    uint64_t tick_remainder = 0;  // carry of rate * 5 / (2 * tempo)
    bool started = false;
    std::vector<float> mix;
    std::vector<XmStrikeEvent> tick_strikes;
    std::vector<XmNoteStrike> strikes;

    explicit State(ReplayModule&& m) : module(std::move(m)), replayer(module) {}
    uint32_t next_tick_frames();
    void run_tick();
};

namespace {

// Loud enough for a few voices, with headroom as channels add up; the
// output saturates rather than wraps should a module still go over.
float master_gain(int channels)
{
    // Up to 4 channels give 0.6, 16 give 0.3.
    return static_cast<float>(0.6 * std::sqrt(4.0 / std::max(4, channels)));
}

// Scales, rounds to nearest and saturates a run of mixed frames.
void to_int16(const float* mix, int16_t* out, size_t count, float gain)
{
    const float scale = gain * 32768.0f;
    for (size_t i = 0; i < count; ++i) {
        // Offset to positive so that truncation is floor(s + 0.5).
        const float s = std::min(32767.0f, std::max(-32768.0f, mix[i] * scale)) + 32768.5f;
        out[i] = static_cast<int16_t>(static_cast<int32_t>(s) - 32768);
    }
}

}  // namespace

// A tick lasts 2.5 / tempo seconds; the fraction of a frame carries over so
// that rows keep exact time at any rate.
uint32_t XmPlayer::State::next_tick_frames()
{
    // At 44100 Hz and tempo 130, 220500 / 260 gives 848 frames and carries 20, so every 13th tick
    // is one frame longer.
    const uint64_t divisor = 2ull * static_cast<uint64_t>(replayer.tempo());
    const uint64_t total = static_cast<uint64_t>(rate) * 5ull + tick_remainder;
    tick_remainder = total % divisor;
    return static_cast<uint32_t>(total / divisor);
}

void XmPlayer::State::run_tick()
{
    tick_strikes.clear();
    replayer.tick(tick_strikes);
    // tick_left stays 0 here, which is how render() and ended() see that nothing more will sound.
    if (replayer.ended())
        return;
    // Taken after the tick has run, so a tempo it changes already sets this tick's length; the
    // mixer needs that length below.
    tick_left = next_tick_frames();
    for (const XmStrikeEvent& e : tick_strikes)
        strikes.push_back(XmNoteStrike{frame, static_cast<uint16_t>(e.instrument),
                                       static_cast<uint16_t>(e.note),
                                       static_cast<uint16_t>(e.volume)});
    std::vector<XmChannel>& channels = replayer.channels();
    for (size_t c = 0; c < channels.size(); ++c)
        mixer.follow(channels[c], static_cast<int>(c), module.linear_periods, tick_left);
}

std::unique_ptr<XmPlayer> XmPlayer::load(const uint8_t* data, size_t size, std::string* why)
{
    ReplayModule module;
    std::string reason;
    if (!load_xm_module(data, size, module, reason)) {
        if (why)
            *why = reason;
        return nullptr;
    }
    auto state = std::make_unique<State>(std::move(module));
    state->gain = master_gain(state->module.channels);
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<XmPlayer>(new XmPlayer(std::move(state)));
}

XmPlayer::XmPlayer(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defined here because unique_ptr needs the complete State to delete it.
XmPlayer::~XmPlayer() = default;

void XmPlayer::start(uint32_t sample_rate, bool loop)
{
    State& s = *state_;
    s.rate = sample_rate == 0 ? 44100 : sample_rate;
    s.replayer.restart(loop);
    s.mixer.reset(s.module.channels, s.rate);
    s.frame = 0;
    // With no frames left, the next render() begins by running the first tick.
    s.tick_left = 0;
    s.tick_remainder = 0;
    s.strikes.clear();
    s.started = true;
}

size_t XmPlayer::render(int16_t* out, size_t frames)
{
    State& s = *state_;
    if (!s.started)
        return 0;
    size_t done = 0;
    while (done < frames) {
        if (s.tick_left == 0) {
            if (s.replayer.ended())
                break;
            s.run_tick();
            if (s.replayer.ended())
                break;
        }
        const size_t run = std::min<size_t>(frames - done, s.tick_left);
        if (s.mix.size() < run * 2)
            s.mix.resize(run * 2);
        // The buffer is reused and the mixer adds into it, so old sound must be cleared first.
        std::fill(s.mix.begin(), s.mix.begin() + static_cast<std::ptrdiff_t>(run * 2), 0.0f);
        s.mixer.mix(s.mix.data(), run);
        to_int16(s.mix.data(), out + done * 2, run * 2, s.gain);
        done += run;
        s.frame += run;
        s.tick_left -= static_cast<uint32_t>(run);
    }
    return done;
}

void XmPlayer::take_strikes(std::vector<XmNoteStrike>& out)
{
    State& s = *state_;
    size_t n = 0;
    // A strike at frame f counts as heard once f itself has been rendered, hence the strict
    // comparison.
    while (n < s.strikes.size() && s.strikes[n].frame < s.frame)
        ++n;
    out.insert(out.end(), s.strikes.begin(), s.strikes.begin() + static_cast<std::ptrdiff_t>(n));
    s.strikes.erase(s.strikes.begin(), s.strikes.begin() + static_cast<std::ptrdiff_t>(n));
}

bool XmPlayer::ended() const
{
    // The end shows only when a render() asks for frames beyond the last tick; rendering exactly
    // up to it still leaves this false.
    return state_->started && state_->replayer.ended() && state_->tick_left == 0;
}

int XmPlayer::channel_count() const { return state_->module.channels; }

int XmPlayer::instrument_count() const
{
    return static_cast<int>(state_->module.instruments.size());
}
