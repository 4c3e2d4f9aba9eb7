/*
 * Converts host rates and user-facing values by comparing against fixed break points. Attack and
 * release map onto 0..1 in two straight pieces that meet at 0.5, which gives the short times more
 * of the scale; each pair of functions must keep the same break points to stay inverse. Hold has
 * no curve of its own and runs the attack curve backwards.
 */
#include "src/Params.h"

namespace qm::params
{
namespace
{
double clamp (double value, double lo, double hi) noexcept
{
    // Written out so that the comparisons are exactly "below lo" and "above hi"; NaN passes.
    if (value < lo)
        return lo;
    if (value > hi)
        return hi;
    return value;
}
} // namespace

std::size_t oversampling (double sampleRate) noexcept
{
    // Examples: 44100 Hz gives 4, 96000 gives 2, 192000 gives 1.
    if (sampleRate < 40000.0)
        return 8;
    if (sampleRate > 100000.0)
        return 1;
    if (sampleRate <= 60000.0)
        return 4;
    return 2;
}

double overSampledRate (double sampleRate) noexcept
{
    return sampleRate * static_cast<double> (oversampling (sampleRate));
}

double aliasFilterCutoff (double sampleRate) noexcept
{
    if (sampleRate < 40000.0)
        return sampleRate * 0.5 * 0.99;
    // The limits are tested from high to low, so the first match decides: 96000 Hz gives 30000,
    // 88200 gives 28000.
    if (sampleRate > 90000.0)
        return 30000.0;
    if (sampleRate > 60000.0)
        return 28000.0;
    if (sampleRate > 45000.0)
        return 21000.0;
    return 20500.0;
}

double normalizeAttackMs (double ms) noexcept
{
    if (ms <= 2.0)
        return 0.0;
    if (ms <= 2.5)
        return (ms - 2.0) * 2.0 * 0.5;
    // 3.25 ms gives 0.75 / 1.5 * 0.5 + 0.5 = 0.75.
    if (ms <= 4.0)
        return (ms - 2.5) / 1.5 * 0.5 + 0.5;
    return 1.0;
}

double denormalizeAttack (double normalized) noexcept
{
    auto const x = clamp (normalized, 0.0, 1.0);
    if (x <= 0.5)
        return x * 0.5 * 2.0 + 2.0;
    return (x - 0.5) * 1.5 * 2.0 + 2.5;
}

double normalizeReleaseMs (double ms) noexcept
{
    if (ms <= 16.0)
        return 0.0;
    if (ms <= 125.0)
        return (ms - 16.0) / 109.0 * 0.5;
    if (ms <= 400.0)
        return (ms - 125.0) / 275.0 * 0.5 + 0.5;
    return 1.0;
}

double denormalizeRelease (double normalized) noexcept
{
    auto const x = clamp (normalized, 0.0, 1.0);
    if (x <= 0.5)
        return x * 109.0 * 2.0 + 16.0;
    return (x - 0.5) * 275.0 * 2.0 + 125.0;
}

double normalizeHoldMs (double ms) noexcept
{
    // The clamp keeps the argument within the attack's 2..4 ms: a hold of 1.5 ms becomes 2.5 and
    // gives 0.5.
    return normalizeAttackMs (4.0 - clamp (ms, 0.0, MaxHoldMs));
}

double denormalizeHold (double normalized) noexcept { return 4.0 - denormalizeAttack (normalized); }

double normalizeSorrelOnePreserve (double percent) noexcept
{
    return clamp (percent / 100.0, 0.0, 1.0);
}

double normalizeSaturation (double percent) noexcept { return clamp (percent / 100.0, 0.0, 1.0); }
} // namespace qm::params
