/*
 * Measures how far a captured stream departs from a render, and prints where they part. Raw bytes
 * go through capture_samples first; compare_capture then finds the lag and the residual, and that
 * lag is what describe_first_difference needs to line the two up again. Vectors hold interleaved
 * stereo, so frame i sits at samples 2i and 2i + 1.
 */
#include "tests/bassmod/capture_agreement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double rate = 44100.0;

size_t first_sounding_frame(const int16_t* s, size_t frames)
{
    for (size_t i = 0; i < frames; ++i)
        if (s[2 * i] != 0 || s[2 * i + 1] != 0)
            return i;
    // An all-silent signal counts as sounding just past its end.
    return frames;
}

}  // namespace

CaptureAgreement compare_capture(const std::vector<int16_t>& capture,
                                 const std::vector<int16_t>& render)
{
    CaptureAgreement a;
    const size_t cap_frames = capture.size() / 2, ren_frames = render.size() / 2;
    a.lag = long(first_sounding_frame(capture.data(), cap_frames)) -
            long(first_sounding_frame(render.data(), ren_frames));
    // A capture that sounds earlier than the render isn't compared: frames stays 0 and residual_db
    // stays 0, which reads as no agreement.
    if (a.lag < 0)
        return a;
    a.frames = std::min(cap_frames - size_t(a.lag), ren_frames);
    double cr = 0, rr = 0, cc = 0;
    for (size_t i = 0; i < a.frames * 2; ++i) {
        const double c = capture[size_t(a.lag) * 2 + i], r = render[i];
        cr += c * r;
        rr += r * r;
        cc += c * c;
        // Counted once per frame, on raw samples before gain matching, so a capture at exactly
        // half volume differs in its sounding frames yet has almost no residual.
        if (i % 2 == 0 && (c != r || capture[size_t(a.lag) * 2 + i + 1] != render[i + 1]))
            ++a.differing;
    }
    const double gain = rr > 0 ? cr / rr : 0;
    // This is the sum of (c - gain * r) squared, expanded so one pass suffices. For c = r / 2,
    // gain is 0.5 and the terms are 0.25 - 0.5 + 0.25 = 0 times rr. The floors below keep the
    // logarithm finite.
    const double residual = cc - 2 * gain * cr + gain * gain * rr;
    a.residual_db = 10 * std::log10(std::max(residual, 1e-3) / std::max(cc, 1e-3));
    return a;
}

void describe_first_difference(const std::vector<int16_t>& capture,
                               const std::vector<int16_t>& render, long lag)
{
    const size_t cap_frames = capture.size() / 2, ren_frames = render.size() / 2;
    auto same = [&](size_t i) {
        return capture[(i + lag) * 2] == render[i * 2] &&
               capture[(i + lag) * 2 + 1] == render[i * 2 + 1];
    };
    // The lag must not be negative here. A mismatch is passed over if a frame 1, 2 or 8 later
    // agrees; without any lasting difference, the scan stops 8 frames before the shorter signal
    // ends.
    size_t first = 0;
    while (first + lag + 8 < cap_frames && first + 8 < ren_frames &&
           (same(first) || same(first + 1) || same(first + 2) || same(first + 8)))
        ++first;
    size_t zeros = 0;
    while (first + lag + zeros < cap_frames && capture[(first + lag + zeros) * 2] == 0 &&
           capture[(first + lag + zeros) * 2 + 1] == 0)
        ++zeros;
    long best = 0;
    size_t best_run = 0;
    // The probe starts 4096 frames past the break, to clear the damage, and compares left samples
    // only. 441 inserted frames give a shift of +441, 441 lost ones -441; on a tie the lowest
    // shift stays.
    for (long shift = -8192; shift <= 8192; ++shift) {
        size_t run = 0;
        const long at = long(first) + 4096;
        while (run < 2048 && at + long(run) + lag + shift >= 0 &&
               size_t(at + long(run) + lag + shift) < cap_frames && size_t(at) + run < ren_frames &&
               capture[size_t(at + long(run) + lag + shift) * 2] == render[(size_t(at) + run) * 2])
            ++run;
        if (run > best_run) {
            best_run = run;
            best = shift;
        }
    }
    std::printf(
        "first difference at render frame %zu (%.3f s); %zu silent frames there; later audio "
        "matches "
        "shifted by %ld frames (%zu frames alike)\n",
        first, first / rate, zeros, best, best_run);
}

std::vector<int16_t> capture_samples(const std::vector<uint8_t>& bytes)
{
    std::vector<int16_t> s(bytes.size() / 2);
    // The low byte comes first: 0x34, 0x12 gives 0x1234, and 0x00, 0x80 gives -32768. An odd last
    // byte is dropped.
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = int16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return s;
}
