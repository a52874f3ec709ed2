/*
 * Turns the replayer's channel state into stereo float sound. reset() gives each channel two
 * neighbouring voices: the even one plays the current note, the odd one fades out the note it
 * replaced. follow() takes over a channel's changes as pitch, position and gain targets, and mix()
 * then adds the active voices to the caller's buffer without clearing it. Positions and steps are
 * 32.32 fixed point, in samples.
 */
#include "platform/bassmod/xm_mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/bassmod/xm_tables.h"

namespace {

// Gains of FT2's panning law for pan 0..255: sqrt((256 - pan) / 256) on
// the left, sqrt(pan / 256) on the right, so a centred voice keeps its power.
struct PanLaw {
    // 257 entries, because the left gain is read at 256 - pan: pan 0 reads gain[256], which is 1.
    // Pan 128 gives 0.707 on both sides.
    float gain[257];
    PanLaw()
    {
        for (int i = 0; i <= 256; ++i)
            gain[i] = static_cast<float>(std::sqrt(i / 256.0));
    }
};

const PanLaw& pan_law()
{
    static const PanLaw law;
    return law;
}

}  // namespace

void XmMixer::reset(int channels, uint32_t sample_rate)
{
    rate_ = sample_rate;
    // FT2 ramps volume jumps over 5 ms.
    quick_ramp_ = std::max<uint32_t>(1, sample_rate / 200);
    voices_.assign(static_cast<size_t>(channels) * 2, XmVoice{});
}

// Ramps start from the gain reached so far, so a new target in the middle of a ramp causes no
// jump. From 0.2 to 0.6 over 100 frames adds 0.004 a frame.
void XmMixer::set_target(XmVoice& v, float left, float right, uint32_t ramp)
{
    v.target_left = left;
    v.target_right = right;
    if (ramp == 0) {
        v.left = left;
        v.right = right;
        v.ramp_left = 0;
        return;
    }
    v.ramp_left = ramp;
    v.delta_left = (left - v.left) / static_cast<float>(ramp);
    v.delta_right = (right - v.right) / static_cast<float>(ramp);
}

void XmMixer::follow(XmChannel& ch, int index, bool linear_periods, uint32_t tick_frames)
{
    XmVoice& voice = voices_[static_cast<size_t>(index) * 2];
    XmVoice& fading = voices_[static_cast<size_t>(index) * 2 + 1];
    const uint8_t status = ch.status;
    // The flags are used up here, so that a change is applied once.
    ch.status = 0;
    if (status & xm_status_trigger) {
        if (voice.active) {
            // The old note moves to the second voice and fades out there, which avoids a click. A
            // fade still running in that voice is overwritten.
            fading = voice;
            fading.fading = true;
            set_target(fading, 0.0f, 0.0f, quick_ramp_);
        }
        voice = XmVoice{};
        const ReplaySample* s = ch.sample;
        if (s != nullptr && ch.start_position < s->length) {
            voice.sample = s;
            voice.position = static_cast<uint64_t>(ch.start_position) << 32;
            voice.active = true;
        }
    }
    // A trigger has just replaced the whole voice, so it refreshes step, volume and pan even when
    // their own flags are not set.
    if (status & (xm_status_period | xm_status_trigger)) {
        const double hz = xm_period_frequency(linear_periods, ch.final_period);
        // Source samples per output frame, times 2^32: 22050 Hz at a 44100 Hz output gives 0.5, or
        // 0x80000000.
        voice.step = static_cast<uint64_t>(hz / rate_ * 4294967296.0);
    }
    if (status & (xm_status_volume | xm_status_trigger))
        voice.volume = ch.final_volume;
    if (status & (xm_status_panning | xm_status_trigger))
        voice.pan = ch.final_pan;
    const PanLaw& law = pan_law();
    const float left = voice.volume * law.gain[256 - voice.pan];
    const float right = voice.volume * law.gain[voice.pan];
    // An unchanged target leaves a running ramp alone. Other changes are spread over the whole
    // tick, unless the channel asks for the quick ramp or a note starts.
    if (left != voice.target_left || right != voice.target_right) {
        const bool quick = (status & (xm_status_quick_volume | xm_status_trigger)) != 0;
        set_target(voice, left, right, quick ? quick_ramp_ : std::max<uint32_t>(1, tick_frames));
    }
}

void XmMixer::mix(float* mix, size_t frames)
{
    for (XmVoice& v : voices_)
        if (v.active)
            mix_voice(v, mix, frames);
}

// Mixes one voice in runs that need no end test inside: each run stops at
// the sample's end (or loop end) or at the end of the volume ramp.
void XmMixer::mix_voice(XmVoice& v, float* mix, size_t frames)
{
    const float* data = v.sample->data.data();
    const uint64_t end = static_cast<uint64_t>(v.sample->length) << 32;
    // The interpolation weight keeps the top 15 bits of the fraction: finer
    // than 16-bit output can show, and an int-to-float conversion is cheap.
    constexpr float frac_scale = 1.0f / 32768.0f;
    size_t done = 0;
    while (done < frames && v.active) {
        size_t run = frames - done;
        // Rounded up to the frames that start before the end: with 2.5 samples left and a step of
        // 1, three frames are read, at 0, 1 and 2. A step of 0 never gets to the end and must not
        // be divided by.
        if (v.step > 0)
            run = std::min<uint64_t>(run, (end - v.position + v.step - 1) / v.step);
        const bool ramping = v.ramp_left > 0;
        if (ramping)
            run = std::min<size_t>(run, v.ramp_left);
        if (!ramping && v.left == 0.0f && v.right == 0.0f) {
            v.position += v.step * run;  // silent: keep time only
        } else {
            float left = v.left, right = v.right;
            const float dl = ramping ? v.delta_left : 0.0f, dr = ramping ? v.delta_right : 0.0f;
            uint64_t pos = v.position;
            const uint64_t step = v.step;
            float* out = mix + done * 2;
            for (size_t k = 0; k < run; ++k) {
                const uint32_t i = static_cast<uint32_t>(pos >> 32);
                const float f =
                    static_cast<float>(static_cast<int32_t>((pos >> 17) & 0x7FFF)) * frac_scale;
                // On the last sample i + 1 equals the length, so the data must hold one value more
                // than the length.
                const float s = data[i] + (data[i + 1] - data[i]) * f;
                out[2 * k] += s * left;
                out[2 * k + 1] += s * right;
                left += dl;
                right += dr;
                pos += step;
            }
            v.position = pos;
            if (ramping) {
                v.ramp_left -= static_cast<uint32_t>(run);
                if (v.ramp_left == 0) {
                    // Set exactly, because the added deltas carry rounding errors and the silence
                    // test above compares with 0.
                    left = v.target_left;
                    right = v.target_right;
                }
            }
            v.left = left;
            v.right = right;
        }
        done += run;
        if (v.position >= end) {
            if (v.sample->looped) {
                const uint64_t span =
                    static_cast<uint64_t>(v.sample->loop_end - v.sample->loop_start) << 32;
                // Subtracting the span keeps the fraction, and so the pitch, across the loop. A
                // large step can pass a short loop more than once: with a loop from 2 to 10,
                // position 21.5 goes to 13.5, then 5.5.
                while (v.position >= end)
                    v.position -= span;
            } else {
                v.active = false;
            }
        }
        if (v.fading && v.ramp_left == 0)
            v.active = false;
    }
}
