#pragma once

#include <cmath>

namespace qm::control::oscilloscope
{
/** Level shown for values too small for a decibel scale, in dB. */
inline constexpr double FloorDecibels = -120.0;
/** Smallest value shown on a decibel scale above the floor (linear). */
inline constexpr double SmallestLevel = 0.000001;

/** Decibels of a linear value as the scopes show it: -120 below 0.000001 (0, negatives). */
inline double decibelsOf (double value) noexcept
{
    return value < SmallestLevel ? FloorDecibels : 20.0 * std::log10 (value);
}

/** The same in single precision, as the traces map their points. */
inline float decibelsOf (float value) noexcept
{
    return value < static_cast<float> (SmallestLevel) ? static_cast<float> (FloorDecibels)
                                                      : 20.f * std::log10 (value);
}
} // namespace qm::control::oscilloscope
