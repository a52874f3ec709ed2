/*
 * Scores how much the spectra of two mono signals differ, block by block. The reference is shifted
 * to the best lag and cut or padded to our length, then both signals go through a window and an
 * FFT. One gain is fitted over all blocks, which is why the magnitudes are kept and the residuals
 * need a second pass. blocks_over then counts the results above a limit.
 */
#include "tests/bassmod/reference/spectral_residual.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace {

using Complex = std::complex<double>;

// In-place radix-2 transform; the length must be a power of two. The output isn't scaled by n,
// which cancels out because only energy ratios are used.
void fft(std::vector<Complex>& a)
{
    const size_t n = a.size();
    // j counts in bit-reversed order: for n = 8 it runs 4, 2, 6, 1, 5, 3, 7. Swapping only when i
    // < j exchanges each pair once; a second swap would undo it.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    // Each pass joins pairs of half-length transforms into ones of length len, with w stepping
    // round the unit circle.
    for (size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2.0 * M_PI / static_cast<double>(len);
        const Complex w_len(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += len) {
            Complex w(1.0, 0.0);
            for (size_t k = 0; k < len / 2; ++k) {
                const Complex u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= w_len;
            }
        }
    }
}

std::vector<double> magnitudes(const std::vector<float>& s, size_t start)
{
    const size_t n = spectral_block_frames;
    std::vector<Complex> a(n);
    for (size_t i = 0; i < n; ++i) {
        // The window is 0 at the block's start and 1 at its middle, which limits leakage from
        // tones that don't fit the block evenly.
        const double window = 0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / n);
        const double v = start + i < s.size() ? s[start + i] : 0.0;
        a[i] = Complex(v * window, 0.0);
    }
    fft(a);
    // Real input mirrors its spectrum, so the lower half is enough. A bin is about 21.5 Hz wide at
    // 44.1 kHz.
    std::vector<double> m(n / 2);
    for (size_t i = 0; i < n / 2; ++i)
        m[i] = std::abs(a[i]);
    return m;
}

int best_lag(const std::vector<float>& a, const std::vector<float>& b, int max_lag)
{
    // At most the first 176400 frames, 4 seconds at 44.1 kHz, decide the lag, which bounds the
    // cost of trying every shift.
    const size_t span = std::min<size_t>({a.size(), b.size(), 44100 * 4});
    double best = -1e300;
    int lag_of_best = 0;
    for (int lag = -max_lag; lag <= max_lag; ++lag) {
        double sum = 0;
        // A negative lag starts i late enough to keep j from going below 0: lag -3 begins at i =
        // 3, j = 0.
        for (size_t i = static_cast<size_t>(std::max(0, -lag)); i < span; ++i) {
            const size_t j = i + lag;
            if (j >= b.size())
                break;
            sum += static_cast<double>(a[i]) * b[j];
        }
        // Ties keep the earlier lag, so if either signal is silent over the span the result is
        // -max_lag.
        if (sum > best) {
            best = sum;
            lag_of_best = lag;
        }
    }
    return lag_of_best;
}

}  // namespace

SpectralResidual spectral_residual(const std::vector<float>& ours,
                                   const std::vector<float>& reference, int max_lag)
{
    SpectralResidual r;
    r.lag = max_lag > 0 ? best_lag(ours, reference, max_lag) : 0;
    std::vector<float> ref(ours.size(), 0.0f);
    for (size_t i = 0; i < ref.size(); ++i) {
        // A positive lag means the reference runs late, so it is read further on. Frames it
        // doesn't cover stay zero and count as silence.
        const long j = static_cast<long>(i) + r.lag;
        if (j >= 0 && static_cast<size_t>(j) < reference.size())
            ref[i] = reference[j];
    }
    // Only whole blocks count: 5000 frames give two, and the last 904 are not compared.
    const size_t blocks = ours.size() / spectral_block_frames;
    std::vector<std::vector<double>> ma(blocks), mb(blocks);
    std::vector<double> ea(blocks), eb(blocks);
    double cross = 0, ref_energy = 0, peak = 0;
    for (size_t k = 0; k < blocks; ++k) {
        ma[k] = magnitudes(ours, k * spectral_block_frames);
        mb[k] = magnitudes(ref, k * spectral_block_frames);
        for (size_t i = 0; i < ma[k].size(); ++i) {
            cross += ma[k][i] * mb[k][i];
            ref_energy += mb[k][i] * mb[k][i];
            ea[k] += ma[k][i] * ma[k][i];
            eb[k] += mb[k][i] * mb[k][i];
        }
        peak = std::max({peak, ea[k], eb[k]});
    }
    // The least-squares gain: it minimises the summed squares of ma - gain * mb. A silent
    // reference leaves it at 1.
    r.gain = ref_energy > 0 ? cross / ref_energy : 1.0;
    // Blocks 60 dB under the loudest block of either signal are silence.
    const double silence = peak * 1e-6;
    for (size_t k = 0; k < blocks; ++k) {
        // Both must be quiet to skip a block, so a note present in just one signal still counts.
        if (ea[k] < silence && eb[k] < silence)
            continue;
        double diff = 0;
        for (size_t i = 0; i < ma[k].size(); ++i) {
            const double d = ma[k][i] - r.gain * mb[k][i];
            diff += d * d;
        }
        const double matched = r.gain * r.gain * eb[k];
        // A note missing from ours makes diff equal to matched, giving 0 dB. One missing from the
        // reference is divided by the silence floor instead, and the cap of 20 dB limits how high
        // it scores.
        const double db = 10.0 * std::log10((diff + 1e-30) / std::max(matched, silence));
        r.block_db.push_back(std::min(db, 20.0));
    }
    if (!r.block_db.empty()) {
        // Sorting a copy leaves block_db in time order. With an even count the median is the upper
        // middle value, index 2 of 4.
        std::vector<double> sorted = r.block_db;
        std::sort(sorted.begin(), sorted.end());
        r.worst_db = sorted.back();
        r.median_db = sorted[sorted.size() / 2];
    }
    return r;
}

int blocks_over(const SpectralResidual& r, double threshold_db)
{
    // A block exactly at the threshold is not counted.
    return static_cast<int>(std::count_if(r.block_db.begin(), r.block_db.end(),
                                          [&](double d) { return d > threshold_db; }));
}
