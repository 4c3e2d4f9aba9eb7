#pragma once

#include <cmath>
#include <complex>
#include <cstddef>
#include <random>
#include <vector>

#include <fftw3.h>

#include "platform/r8b/CDSPResampler.h"

namespace r8btest
{
/** Runs the whole signal through the resampler in blocks of random length up to maxBlock. */
inline std::vector<double> runInBlocks (r8b::CDSPResampler& resampler, std::vector<double> signal,
                                        int maxBlock, unsigned seed, int multipleOf = 1)
{
    std::mt19937 random (seed);
    std::uniform_int_distribution<int> length (1, maxBlock / multipleOf);
    std::vector<double> result;
    std::size_t position = 0;
    while (position < signal.size())
    {
        const auto n = std::min<std::size_t> (
            static_cast<std::size_t> (length (random) * multipleOf), signal.size() - position);
        double* out = nullptr;
        const int produced =
            resampler.process (signal.data() + position, static_cast<int> (n), out);
        result.insert (result.end(), out, out + produced);
        position += n;
    }
    return result;
}

/** Magnitudes of the DFT bins 0..N/2 of x[start, start + N), scaled so a unit sine reads 1. */
inline std::vector<double> magnitudes (const std::vector<double>& x, std::size_t start,
                                       std::size_t n)
{
    std::vector<double> in (x.begin() + static_cast<long> (start),
                            x.begin() + static_cast<long> (start + n));
    std::vector<std::complex<double>> out (n / 2 + 1);
    auto* plan = fftw_plan_dft_r2c_1d (static_cast<int> (n), in.data(),
                                       reinterpret_cast<fftw_complex*> (out.data()), FFTW_ESTIMATE);
    fftw_execute (plan);
    fftw_destroy_plan (plan);
    std::vector<double> result (out.size());
    for (std::size_t k = 0; k < out.size(); ++k)
        result[k] = std::abs (out[k]) * 2.0 / static_cast<double> (n);
    return result;
}

/** n samples of a unit sine at frequency hz, sampled at rate. */
inline std::vector<double> sine (double hz, double rate, std::size_t n)
{
    std::vector<double> x (n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = std::sin (2.0 * M_PI * hz * static_cast<double> (i) / rate);
    return x;
}

inline double toDb (double linear) { return 20.0 * std::log10 (std::max (linear, 1e-30)); }
} // namespace r8btest
