#include "tools/lumenfold-render/TruePeakMeter.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace qm::render
{
namespace
{
constexpr double kaiserBeta = 8.6;

// Zeroth-order modified Bessel function of the first kind, by its power series.
double besselI0 (double x)
{
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k < 64; ++k)
    {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
        if (term < sum * 1e-17)
            break;
    }
    return sum;
}

double windowedSinc (double t)
{
    constexpr double halfWidth = TruePeakMeter::tapsPerPhase / 2.0;
    if (std::abs (t) >= halfWidth)
        return 0.0;
    const double pt = 3.141592653589793 * t;
    const double sinc = t == 0.0 ? 1.0 : std::sin (pt) / pt;
    const double r = t / halfWidth;
    return sinc * besselI0 (kaiserBeta * std::sqrt (1.0 - r * r)) / besselI0 (kaiserBeta);
}
} // namespace

const std::array<TruePeakMeter::Phase, TruePeakMeter::oversampling - 1>&
TruePeakMeter::coefficients()
{
    // Phase p (1..3) reconstructs the point p/4 of a sample after the centre tap's sample;
    // each phase is normalised to unity gain at DC.
    static const auto table = []
    {
        std::array<Phase, oversampling - 1> phases{};
        constexpr int centre = tapsPerPhase / 2;
        for (int p = 1; p < oversampling; ++p)
        {
            double sum = 0.0;
            auto& phase = phases[static_cast<std::size_t> (p - 1)];
            for (int j = 0; j < tapsPerPhase; ++j)
            {
                // Tap j multiplies the sample j steps back from the newest one.
                const double t = (j - centre) + static_cast<double> (p) / oversampling;
                phase[static_cast<std::size_t> (j)] = windowedSinc (t);
                sum += phase[static_cast<std::size_t> (j)];
            }
            for (auto& c : phase)
                c /= sum;
        }
        return phases;
    }();
    return table;
}

TruePeakMeter::TruePeakMeter (int channels)
    : channelCount (channels)
{
    if (channels < 1)
        throw std::invalid_argument ("a meter needs at least one channel");
    history.assign (static_cast<std::size_t> (channels) * 2 * tapsPerPhase, 0.0);
    coefficients();
}

void TruePeakMeter::pushSample (int channel, double x) noexcept
{
    constexpr auto taps = static_cast<std::size_t> (tapsPerPhase);
    double* ring = history.data() + static_cast<std::size_t> (channel) * 2 * taps;
    ring[writeIndex] = x;
    ring[writeIndex + taps] = x;
    // window[0] is the newest sample, window[j] the one j steps back.
    const double* newestFirst = ring + writeIndex + taps;
    for (const auto& phase : coefficients())
    {
        double y = 0.0;
        for (std::size_t j = 0; j < taps; ++j)
            y += phase[j] * *(newestFirst - j);
        const double magnitude = std::abs (y);
        if (magnitude > trueMax)
            trueMax = magnitude;
    }
}

void TruePeakMeter::pushInterleaved (const double* frames, std::size_t count) noexcept
{
    constexpr auto taps = static_cast<std::size_t> (tapsPerPhase);
    for (std::size_t i = 0; i < count; ++i)
    {
        writeIndex = (writeIndex + 1) % taps;
        for (int ch = 0; ch < channelCount; ++ch)
        {
            double x =
                frames[i * static_cast<std::size_t> (channelCount) + static_cast<std::size_t> (ch)];
            // Measured as the plug-in processes it: a sample that is not finite is silence.
            if (! std::isfinite (x))
                x = 0.0;
            if (std::abs (x) > sampleMax)
                sampleMax = std::abs (x);
            pushSample (ch, x);
        }
    }
}

void TruePeakMeter::finish() noexcept
{
    constexpr auto taps = static_cast<std::size_t> (tapsPerPhase);
    for (std::size_t i = 0; i < taps; ++i)
    {
        writeIndex = (writeIndex + 1) % taps;
        for (int ch = 0; ch < channelCount; ++ch)
            pushSample (ch, 0.0);
    }
}

double TruePeakMeter::toDecibels (double linear) noexcept
{
    if (linear <= 0.0)
        return -std::numeric_limits<double>::infinity();
    return 20.0 * std::log10 (linear);
}
} // namespace qm::render
