#pragma once

#include <cstddef>
#include <vector>

namespace r8b::design
{
/** Modified Bessel function of the first kind, order 0; any finite x. */
double besselI0 (double x) noexcept;

/** Kaiser window shape parameter for a stop-band attenuation in dB (> 0). */
double kaiserBeta (double attenuationDb) noexcept;

/**
 * Odd tap count of a Kaiser-windowed low-pass that reaches attenuationDb over a transition of
 * transitionWidth (a fraction of the sampling rate, > 0 and < 0.5).
 */
std::size_t kaiserLength (double attenuationDb, double transitionWidth) noexcept;

/**
 * Linear-phase low-pass with unit gain at DC: flat up to passHz, attenuated by at least
 * attenuationDb from stopHz on, at the sampling rate rateHz (0 < passHz < stopHz <= rateHz / 2).
 * The tap count is odd, so the group delay is (size - 1) / 2 samples. When the band is
 * symmetric about rateHz / 4 the result is a half-band filter whose every second tap, counted
 * from the centre, is exactly zero. [any thread; allocates]
 */
std::vector<double> kaiserLowpass (double passHz, double stopHz, double rateHz,
                                   double attenuationDb);
} // namespace r8b::design
