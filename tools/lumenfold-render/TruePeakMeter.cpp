#include "tools/lumenfold-render/TruePeakMeter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace qm::render
{
namespace
{
// The helpers below are internal and always inlined, so the ABI note on 32-byte vectors does
// not apply to them.
#pragma GCC diagnostic ignored "-Wpsabi"

// Eight floats; the x86-64 baseline splits it into two SSE registers.
typedef float Vec8 __attribute__ ((vector_size (32)));

[[gnu::always_inline]] inline Vec8 load (const float* p) noexcept
{
    Vec8 v;
    std::memcpy (&v, p, sizeof v);
    return v;
}

[[gnu::always_inline]] inline Vec8 magnitude (Vec8 v) noexcept { return v < 0.0f ? -v : v; }

[[gnu::always_inline]] inline Vec8 larger (Vec8 a, Vec8 b) noexcept { return a > b ? a : b; }

// The coefficients in single precision: each is a multiple of 2^-13 below 1, so exactly.
constexpr auto singleCoefficients = []
{
    std::array<std::array<float, TruePeakMeter::tapsPerPhase>, TruePeakMeter::phaseCount> c{};
    for (std::size_t p = 0; p < c.size(); ++p)
        for (std::size_t t = 0; t < c[p].size(); ++t)
            c[p][t] = static_cast<float> (TruePeakMeter::coefficients[p][t]);
    return c;
}();

// Eight outputs of every phase at a time, each input vector loaded once for all phases.
[[gnu::always_inline]] inline float largestInterpolatedLoop (const float* x, std::size_t n,
                                                             std::size_t step) noexcept
{
    const auto& c = singleCoefficients;
    constexpr std::size_t taps = TruePeakMeter::tapsPerPhase;
    Vec8 peak = {};
    std::size_t j = 0;
    if (step == 1)
    {
        for (; j + 8 <= n; j += 8)
        {
            Vec8 a0 = {};
            Vec8 a1 = {};
            Vec8 a2 = {};
            Vec8 a3 = {};
            for (std::size_t t = 0; t < taps; ++t)
            {
                // Tap t weighs the sample t places before the newest one of the window.
                const Vec8 v = load (x + j + taps - 1 - t);
                a0 += c[0][t] * v;
                a1 += c[1][t] * v;
                a2 += c[2][t] * v;
                a3 += c[3][t] * v;
            }
            peak = larger (larger (peak, magnitude (a0)), magnitude (a1));
            peak = larger (larger (peak, magnitude (a2)), magnitude (a3));
        }
    }
    else
    {
        for (; j + 8 <= n; j += 8)
        {
            Vec8 a0 = {};
            Vec8 a2 = {};
            for (std::size_t t = 0; t < taps; ++t)
            {
                const Vec8 v = load (x + j + taps - 1 - t);
                a0 += c[0][t] * v;
                a2 += c[2][t] * v;
            }
            peak = larger (larger (peak, magnitude (a0)), magnitude (a2));
        }
    }
    float result = 0.0f;
    for (std::size_t i = 0; i < 8; ++i)
        result = std::max (result, peak[i]);
    for (; j < n; ++j)
        for (std::size_t p = 0; p < TruePeakMeter::phaseCount; p += step)
        {
            float y = 0.0f;
            for (std::size_t t = 0; t < taps; ++t)
                y += c[p][t] * x[j + taps - 1 - t];
            result = std::max (result, std::abs (y));
        }
    return result;
}

// The hot-loop form of the kernel: its result goes through *peak.
[[gnu::always_inline]] inline void largestInterpolatedInto (const float* x, std::size_t n,
                                                            std::size_t step, float* peak) noexcept
{
    *peak = largestInterpolatedLoop (x, n, step);
}
} // namespace

namespace loops
{
QM_HOT_LOOP_DEFINE (largestInterpolated, largestInterpolatedInto,
                    (const float* x, std::size_t n, std::size_t step, float* peak),
                    (x, n, step, peak))
} // namespace loops

int TruePeakMeter::oversamplingFor (double sampleRate) noexcept
{
    // The rate that four times 44.1 kHz reaches.
    constexpr double enough = 176400.0;
    if (sampleRate * 2.0 < enough)
        return 4;
    return sampleRate < enough ? 2 : 1;
}

TruePeakMeter::TruePeakMeter (int channels, double sampleRate)
    : channelCount (channels)
    , factor (oversamplingFor (sampleRate))
{
    if (channels < 1)
        throw std::invalid_argument ("a meter needs at least one channel");
    lines.assign (static_cast<std::size_t> (channels),
                  std::vector<float> (history + blockFrames, 0.0f));
}

void TruePeakMeter::measureChannel (std::size_t channel, std::size_t n) noexcept
{
    auto& line = lines[channel];
    if (factor > 1)
    {
        float peak = 0.0f;
        loops::largestInterpolated (line.data(), n, phaseCount / static_cast<std::size_t> (factor),
                                    &peak);
        trueMax = std::max (trueMax, static_cast<double> (peak));
    }
    // The last samples become the history of the next block.
    std::copy (line.begin() + static_cast<std::ptrdiff_t> (n),
               line.begin() + static_cast<std::ptrdiff_t> (n + history), line.begin());
}

void TruePeakMeter::pushInterleaved (const double* frames, std::size_t count) noexcept
{
    const auto width = static_cast<std::size_t> (channelCount);
    for (std::size_t start = 0; start < count; start += blockFrames)
    {
        const std::size_t n = std::min (blockFrames, count - start);
        for (std::size_t ch = 0; ch < width; ++ch)
        {
            float* to = lines[ch].data() + history;
            const double* from = frames + start * width + ch;
            double peak = sampleMax;
            for (std::size_t i = 0; i < n; ++i)
            {
                const double x = from[i * width];
                // Measured as the plug-in processes it: a sample that is not finite is silence.
                const double a = std::abs (x);
                const double finite = a <= std::numeric_limits<double>::max() ? x : 0.0;
                to[i] = static_cast<float> (finite);
                peak = std::max (peak, std::abs (finite));
            }
            sampleMax = peak;
            measureChannel (ch, n);
        }
    }
}

void TruePeakMeter::finish() noexcept
{
    for (std::size_t ch = 0; ch < static_cast<std::size_t> (channelCount); ++ch)
    {
        std::fill_n (lines[ch].data() + history, history, 0.0f);
        measureChannel (ch, history);
    }
}

double TruePeakMeter::toDecibels (double linear) noexcept
{
    if (linear <= 0.0)
        return -std::numeric_limits<double>::infinity();
    return 20.0 * std::log10 (linear);
}
} // namespace qm::render
