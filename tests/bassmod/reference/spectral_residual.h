// The measure by which two renders of one module are compared: how far
// apart they sound, not whether their waveforms line up sample for sample.
// Each signal is cut into blocks of 2048 frames (46 ms at 44.1 kHz, about
// one row at speed 3), each block's magnitude spectrum is taken (Hann
// window), the second signal is scaled by the one gain that best matches
// all magnitudes, and each block's residual is the energy of the magnitude
// difference over the energy of the matched reference, in dB.
// Phase does not count (different resamplers and FT2's recordings differ
// there without an audible difference); pitch, timing and level do.
#pragma once

#include <cstddef>
#include <vector>

constexpr size_t spectral_block_frames = 2048;

struct SpectralResidual {
    std::vector<double> block_db;  // per block; silent blocks of both are left out
    double gain = 1.0;             // applied to the reference
    double worst_db = -200.0;
    double median_db = -200.0;
    int lag = 0;  // frames the reference was moved to align
};

// Compares mono signals `ours` and `reference` (same rate). The reference
// is first aligned by up to `max_lag` frames by cross-correlation.
SpectralResidual spectral_residual(const std::vector<float>& ours,
                                   const std::vector<float>& reference, int max_lag = 256);

// Blocks whose residual is above `threshold_db`.
int blocks_over(const SpectralResidual& r, double threshold_db);
