#include "tools/tune_samples.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr int cycle = 128;             // frames per waveform cycle
constexpr double drum_rate = 33452.0;  // frames per second of the drums at C-4

// A fixed xorshift generator: the same noise on every machine and run.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed) {}
    double next()  // uniform in [-1, 1)
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return double(state_) / 2147483648.0 - 1.0;
    }

private:
    uint32_t state_;
};

// Scales to `peak` of full scale and rounds to 16-bit frames.
std::vector<int16_t> to_frames(const std::vector<double>& wave, double peak)
{
    double top = 0;
    for (double v : wave)
        top = std::max(top, std::fabs(v));
    const double scale = top > 0 ? peak * 32767.0 / top : 0;
    std::vector<int16_t> frames(wave.size());
    for (size_t i = 0; i < wave.size(); ++i)
        frames[i] = int16_t(std::lround(std::clamp(wave[i] * scale, -32768.0, 32767.0)));
    return frames;
}

// Sum of cosine harmonics 1..count of one cycle position x (0..1), each
// weighted by gain(h).
double harmonics(double x, int count, const std::function<double(int)>& gain)
{
    double v = 0;
    for (int h = 1; h <= count; ++h)
        v += gain(h) * std::sin(2 * pi * h * x);
    return v;
}

XmInstrument instrument(const char* name, XmSample sample)
{
    XmInstrument in;
    in.name = name;
    in.samples.push_back(std::move(sample));
    return in;
}

XmEnvelope envelope(std::vector<XmEnvelopePoint> points, int sustain)
{
    XmEnvelope e;
    e.points = std::move(points);
    e.flags = xm_envelope_on;
    if (sustain >= 0) {
        e.flags |= xm_envelope_sustain;
        e.sustain_point = uint8_t(sustain);
    }
    return e;
}

XmSample melodic_sample(const char* name, std::vector<int16_t> frames, uint32_t loop_start)
{
    XmSample s;
    s.name = name;
    s.loop = XmLoop::forward;
    s.loop_start = loop_start;
    s.loop_length = uint32_t(frames.size()) - loop_start;
    s.frames = std::move(frames);
    s.relative_note = 24;
    return s;
}

XmSample drum_sample(const char* name, std::vector<double> wave, uint8_t volume)
{
    // The last 4 ms fade to zero so the end of the sample never clicks.
    const size_t tail = size_t(drum_rate * 0.004);
    for (size_t i = 0; i < tail && i < wave.size(); ++i)
        wave[wave.size() - 1 - i] *= double(i) / tail;
    XmSample s;
    s.name = name;
    s.frames = to_frames(wave, 0.95);
    s.volume = volume;
    s.relative_note = 24;
    return s;
}

// A low-pass with a resonant bump at `cutoff` (in harmonics), as a gain per
// harmonic: what a synth filter does to a saw, without running a filter.
double resonant_lowpass(int h, double cutoff)
{
    const double r = h / cutoff;
    return 1.0 / (1.0 + r * r * r * r) + 0.9 * std::exp(-(h - cutoff) * (h - cutoff) / 2.0);
}

}  // namespace

// A saw through a closing resonant filter over the first 48 cycles, then the
// last cycle looped: a plucked acid bass with a sine sub under it.
XmInstrument make_bass_instrument()
{
    constexpr int cycles = 48;
    std::vector<double> wave(cycles * cycle);
    for (size_t i = 0; i < wave.size(); ++i) {
        const double c = std::min(double(i) / cycle, double(cycles - 1));
        const double cutoff = 3.0 + 19.0 * std::exp(-c / 9.0);
        const double x = double(i % cycle) / cycle;
        wave[i] = harmonics(x, 28, [&](int h) { return resonant_lowpass(h, cutoff) / h; }) +
                  0.6 * std::sin(2 * pi * x);
    }
    XmInstrument in =
        instrument("bass", melodic_sample("acid saw", to_frames(wave, 0.9), (cycles - 1) * cycle));
    in.samples[0].volume = 50;
    in.volume_envelope = envelope({{0, 64}, {3, 56}, {12, 46}, {30, 42}}, 3);
    in.fadeout = 0xC00;
    return in;
}

// A band-limited pulse whose width sweeps 20..80 % and back over the 64
// looped cycles: the classic moving lead, with a delayed vibrato.
XmInstrument make_lead_instrument()
{
    constexpr int cycles = 64;
    std::vector<double> wave(cycles * cycle);
    for (size_t i = 0; i < wave.size(); ++i) {
        const double width = 0.5 + 0.3 * std::sin(2 * pi * double(i) / wave.size());
        const double x = double(i % cycle) / cycle;
        double v = 0;
        for (int h = 1; h <= 20; ++h) {
            const double soft = 1.0 / (1.0 + (h / 10.0) * (h / 10.0));
            v += soft * 2.0 / (h * pi) * std::sin(h * pi * width) *
                 std::cos(2 * pi * h * (x - width / 2));
        }
        wave[i] = v;
    }
    XmInstrument in = instrument("lead", melodic_sample("pwm pulse", to_frames(wave, 0.9), 0));
    in.samples[0].volume = 44;
    in.volume_envelope = envelope({{0, 36}, {2, 64}, {8, 54}, {24, 48}}, 3);
    in.fadeout = 0x500;
    in.vibrato_type = 0;
    in.vibrato_sweep = 28;
    in.vibrato_depth = 4;
    in.vibrato_rate = 24;
    return in;
}

// Five detuned saws (126..130 cycles over a 16384-frame loop, so each one
// loops seamlessly) softened to a warm supersaw pad.
XmInstrument make_pad_instrument()
{
    constexpr int frames = 128 * cycle;
    constexpr int detune[5] = {126, 127, 128, 129, 130};
    constexpr double weight[5] = {0.6, 0.8, 1.0, 0.8, 0.6};
    Noise phases(0x5eed0003u);
    double phase[5];
    for (double& p : phase)
        p = (phases.next() + 1) / 2;
    std::vector<double> wave(frames, 0.0);
    for (int o = 0; o < 5; ++o) {
        for (int h = 1; h <= 24; ++h) {
            const double gain = weight[o] / h / (1.0 + (h / 7.0) * (h / 7.0));
            const double step = 2 * pi * h * detune[o] / frames;
            for (int i = 0; i < frames; ++i)
                wave[i] += gain * std::sin(step * i + 2 * pi * h * phase[o]);
        }
    }
    XmInstrument in = instrument("pad", melodic_sample("supersaw", to_frames(wave, 0.9), 0));
    in.samples[0].volume = 30;
    in.volume_envelope = envelope({{0, 0}, {12, 36}, {30, 56}, {60, 50}}, 3);
    in.fadeout = 0x200;
    return in;
}

// A tuned body that drops in pitch under a burst of bright noise.
XmInstrument make_snare_instrument()
{
    Noise noise(0x5eed0004u);
    std::vector<double> wave(size_t(drum_rate * 0.22));
    double phase = 0, previous = 0;
    for (size_t i = 0; i < wave.size(); ++i) {
        const double t = i / drum_rate;
        phase += 2 * pi * (170.0 + 60.0 * std::exp(-t / 0.01)) / drum_rate;
        const double n = noise.next();
        const double bright = n - 0.6 * previous;  // tilts the noise towards the top
        previous = n;
        wave[i] = std::tanh(1.4 * (0.7 * std::sin(phase) * std::exp(-t / 0.045) +
                                   0.8 * bright * std::exp(-t / 0.07)));
    }
    return instrument("snare", drum_sample("snare", std::move(wave), 52));
}

// White noise through a first difference (a gentle high-pass), very short.
XmInstrument make_hihat_instrument()
{
    Noise noise(0x5eed0005u);
    std::vector<double> wave(size_t(drum_rate * 0.07));
    double previous = 0;
    for (size_t i = 0; i < wave.size(); ++i) {
        const double t = i / drum_rate;
        const double n = noise.next();
        wave[i] = (n - previous) * std::exp(-t / 0.016);
        previous = n;
    }
    return instrument("hihat", drum_sample("hihat", std::move(wave), 34));
}

// A sine swept from 155 Hz down to 45 Hz with a click on top, saturated:
// the beat, and the instrument the display's logo follows.
XmInstrument make_kick_instrument()
{
    Noise noise(0x5eed0006u);
    std::vector<double> wave(size_t(drum_rate * 0.30));
    double phase = 0;
    for (size_t i = 0; i < wave.size(); ++i) {
        const double t = i / drum_rate;
        phase += 2 * pi * (45.0 + 110.0 * std::exp(-t / 0.03)) / drum_rate;
        const double click = 0.4 * noise.next() * std::exp(-t / 0.002);
        wave[i] = std::tanh(1.8 * (std::sin(phase) * std::exp(-t / 0.16) + click));
    }
    return instrument("kick (beat)", drum_sample("kick", std::move(wave), 64));
}

// An odd-harmonic square for the arpeggios: a chip sound, plucked.
XmInstrument make_arp_instrument()
{
    std::vector<double> wave(cycle);
    for (int i = 0; i < cycle; ++i)
        wave[i] = harmonics(double(i) / cycle, 15, [](int h) { return h % 2 ? 1.0 / h : 0.0; });
    XmInstrument in = instrument("chip arp", melodic_sample("square", to_frames(wave, 0.8), 0));
    in.samples[0].volume = 26;
    in.volume_envelope = envelope({{0, 64}, {4, 42}, {12, 26}, {40, 14}}, -1);
    in.fadeout = 0x800;
    return in;
}
