/*
 * Designs linear-phase low-pass filters by multiplying an ideal sinc response by a Kaiser window.
 * kaiserLowpass drives the rest: the attenuation and transition width give the tap count and
 * window shape, and the Bessel series evaluates the window at each tap. The functions keep no
 * state between calls.
 */
#include "platform/r8b/FilterDesign.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace r8b::design
{
double besselI0 (double x) noexcept
{
    // Power series; the terms fall off factorially, so a few dozen reach full precision.
    const double halfX = 0.5 * x;
    double term = 1.0;
    double sum = 1.0;
    for (int k = 1; k < 500; ++k)
    {
        const double factor = halfX / k;
        term *= factor * factor;
        sum += term;
        if (term < sum * 1e-17)
            break;
    }
    return sum;
}

// A result of 0 makes the window flat, as besselI0 (0) is 1. At 106 dB the first branch gives
// 0.1102 × 97.3, about 10.72.
double kaiserBeta (double attenuationDb) noexcept
{
    if (attenuationDb > 50.0)
        return 0.1102 * (attenuationDb - 8.7);
    if (attenuationDb >= 21.0)
        return 0.5842 * std::pow (attenuationDb - 21.0, 0.4) + 0.07886 * (attenuationDb - 21.0);
    return 0.0;
}

std::size_t kaiserLength (double attenuationDb, double transitionWidth) noexcept
{
    // For 106 dB and a width of 0.05 the order is 98.05 / 0.718, about 136.6. That rounds up to
    // 137, so 138 taps, and the parity step makes it 139.
    const double order = (attenuationDb - 7.95) / (14.36 * transitionWidth);
    auto taps = static_cast<std::size_t> (std::ceil (order)) + 1;
    if (taps % 2 == 0)
        ++taps;
    return taps < 3 ? 3 : taps;
}

std::vector<double> kaiserLowpass (double passHz, double stopHz, double rateHz,
                                   double attenuationDb)
{
    // Kaiser's length estimate is slightly optimistic at high attenuation; the margin keeps
    // the whole stop band below the requested level.
    constexpr double marginDb = 6.0;
    const double designDb = attenuationDb + marginDb;
    const double width = (stopHz - passHz) / rateHz;
    const std::size_t taps = kaiserLength (designDb, width);
    const double beta = kaiserBeta (designDb);
    const double cutoff = 0.5 * (passHz + stopHz) / rateHz; // cycles per sample
    const bool halfBand = std::abs (cutoff - 0.25) < 1e-12;
    const auto centre = static_cast<long> (taps / 2);
    const double norm = besselI0 (beta);

    std::vector<double> h (taps);
    for (std::size_t i = 0; i < taps; ++i)
    {
        const long offset = static_cast<long> (i) - centre;
        // The sine is zero at these offsets in theory, but rounding would leave tiny residues, so
        // exact zeros are stored. A band from 20 to 28 kHz at 96 kHz has cutoff 0.25 and takes
        // this path.
        if (halfBand && offset != 0 && offset % 2 == 0)
        {
            h[i] = 0.0;
            continue;
        }
        const double t = static_cast<double> (offset);
        // The centre tap uses the limit of the sinc, since the formula would divide by zero there.
        const double sinc =
            offset == 0 ? 2.0 * cutoff
                        : std::sin (2.0 * std::numbers::pi * cutoff * t) / (std::numbers::pi * t);
        // Runs from -1 to 1 across the taps; centre is at least 1 because kaiserLength returns 3
        // or more.
        const double r = t / static_cast<double> (centre);
        const double window = besselI0 (beta * std::sqrt (std::max (0.0, 1.0 - r * r))) / norm;
        h[i] = sinc * window;
    }
    // Windowing shifts the DC gain slightly, so dividing by the sum brings it back to 1.
    const double sum = std::accumulate (h.begin(), h.end(), 0.0);
    for (auto& tap : h)
        tap /= sum;
    return h;
}
} // namespace r8b::design
