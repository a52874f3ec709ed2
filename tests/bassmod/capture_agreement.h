// How close a capture of the music comes to the replayer core's own render
// (interleaved 16-bit stereo at 44,100 Hz, both): the capture is aligned on
// the render (the lag that makes the first sounding frames match), gain
// matched (least squares), and the residual's energy taken against the
// capture's, in dB. A lost or repeated buffer, a wrong channel order or a
// rate conversion each leave a residual near or above -20 dB; rounding alone
// stays below -80 dB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct CaptureAgreement {
    long lag = 0;            // capture frame of render frame 0
    size_t frames = 0;       // compared
    double residual_db = 0;  // residual energy against the capture's
    size_t differing = 0;    // frames not equal sample for sample
};

CaptureAgreement compare_capture(const std::vector<int16_t>& capture,
                                 const std::vector<int16_t>& render);

// Prints where the capture leaves the render for longer than a stray frame,
// and what happened there: a run of silence the device put in (Wine writes a
// 441-frame tick of it when it finds nothing queued), or frames lost (the
// lag at which the audio matches again).
void describe_first_difference(const std::vector<int16_t>& capture,
                               const std::vector<int16_t>& render, long lag);

// Little-endian 16-bit samples of a raw capture file.
std::vector<int16_t> capture_samples(const std::vector<uint8_t>& bytes);
