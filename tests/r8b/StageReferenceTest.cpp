/*
 * Checks the factor-two filter stages against plain double-loop convolutions, and the filter
 * design against known properties. makeStage builds a stage for each entry of stageCases, runStage
 * feeds it noise in blocks of random length, and the result must equal the naive one shifted by
 * the stage's block delay. The naive forms see the whole signal at once, so agreement also shows
 * that block boundaries leave no trace.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "platform/r8b/DirectStages.h"
#include "platform/r8b/FftStages.h"
#include "platform/r8b/FilterDesign.h"

namespace
{
// The seed is fixed by the caller, so a failure can be repeated with the same signal.
std::vector<double> noise (std::size_t n, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<double> value (-1.0, 1.0);
    std::vector<double> x (n);
    for (auto& v : x)
        v = value (random);
    return x;
}

// Zero-stuffing reference: y[m] = sum over k of x[k] 2 h[m - 2 k].
std::vector<double> naiveInterpolate (const std::vector<double>& x, const std::vector<double>& h)
{
    std::vector<double> y (2 * x.size(), 0.0);
    for (std::size_t m = 0; m < y.size(); ++m)
    {
        // The bound 2 * k <= m keeps the unsigned index m - 2 * k from wrapping. For m = 5 the
        // inputs 0, 1 and 2 meet taps 5, 3 and 1.
        for (std::size_t k = 0; k < x.size() && 2 * k <= m; ++k)
        {
            // The gain of 2 makes up for the stuffed zeros, which halve the level of the signal.
            if (m - 2 * k < h.size())
                y[m] += x[k] * 2.0 * h[m - 2 * k];
        }
    }
    return y;
}

// Filter-then-drop reference: y[k] = sum over t of h[t] x[2 k - t].
std::vector<double> naiveDecimate (const std::vector<double>& x, const std::vector<double>& h)
{
    // Output k sits at input 2 * k, so an odd length rounds up: 3001 inputs give 1501 outputs, the
    // last one at x[3000].
    std::vector<double> y ((x.size() + 1) / 2, 0.0);
    for (std::size_t k = 0; k < y.size(); ++k)
    {
        // Input before the start of the signal counts as zero, so the sum stops at t = 2 * k.
        for (std::size_t t = 0; t < h.size() && t <= 2 * k; ++t)
            y[k] += h[t] * x[2 * k - t];
    }
    return y;
}

std::vector<double> runStage (r8b::Stage& stage, const std::vector<double>& x, unsigned seed)
{
    std::mt19937 random (seed);
    // Odd lengths are possible, so a decimator has to remember between calls which input comes
    // next. An interpolator turns at most 300 inputs into 600 outputs, which fit the 1000 slots.
    std::uniform_int_distribution<std::size_t> length (1, 300);
    std::vector<double> y;
    std::vector<double> out (1000);
    for (std::size_t position = 0; position < x.size();)
    {
        const std::size_t n = std::min (length (random), x.size() - position);
        const std::size_t produced = stage.process (x.data() + position, n, out.data());
        y.insert (y.end(), out.begin(), out.begin() + static_cast<long> (produced));
        position += n;
    }
    return y;
}

struct StageCase
{
    const char* name;
    std::vector<double> taps;
    std::size_t fftBlock; // 0: direct form
};

std::vector<StageCase> stageCases()
{
    auto steep = r8b::design::kaiserLowpass (21000.0, 24000.0, 96000.0, 184.48);
    // The band edges 24000 and 72000 Hz mirror each other about a quarter of the rate, which makes
    // every second tap zero except the centre.
    auto halfBand = r8b::design::kaiserLowpass (24000.0, 72000.0, 192000.0, 184.48);
    auto padded = halfBand;
    // Three leading zeros move the centre by an odd number of places. The zero taps then fall on
    // the other polyphase branch and the taps are no longer symmetric, so a stage that assumes
    // either fails here.
    padded.insert (padded.begin(), 3, 0.0);
    return {{"steep direct", steep, 0},   {"steep fft 64", steep, 64},
            {"steep fft 32", steep, 32},  {"half-band direct", halfBand, 0},
            {"padded direct", padded, 0}, {"padded fft", padded, 32}};
}

std::unique_ptr<r8b::Stage> makeStage (const StageCase& c, bool up)
{
    if (c.fftBlock == 0)
    {
        if (up)
            return std::make_unique<r8b::DirectInterpolator> (c.taps);
        return std::make_unique<r8b::DirectDecimator> (c.taps);
    }
    if (up)
        return std::make_unique<r8b::FftInterpolator> (c.taps, c.fftBlock);
    return std::make_unique<r8b::FftDecimator> (c.taps, c.fftBlock);
}

// Polyphase and FFT stages equal the naive forms, delayed by their block delay.
TEST (ResamplerStage, InterpolatorsMatchZeroStuffingReference)
{
    const auto x = noise (3000, 17);
    for (const auto& c : stageCases())
    {
        auto stage = makeStage (c, true);
        const auto expected = naiveInterpolate (x, c.taps);
        const auto y = runStage (*stage, x, 23);
        ASSERT_EQ (y.size(), expected.size()) << c.name;
        const std::size_t delay = stage->blockDelay();
        // The delay counts samples at the high rate: an FFT block of 64 delays the output by 128,
        // and the direct form by nothing.
        EXPECT_EQ (delay, 2 * c.fftBlock);
        for (std::size_t m = 0; m < delay; ++m)
            ASSERT_NEAR (y[m], 0.0, 1e-13) << c.name;
        for (std::size_t m = delay; m < y.size(); ++m)
            ASSERT_NEAR (y[m], expected[m - delay], 1e-12) << c.name << " sample " << m;
    }
}

TEST (ResamplerStage, DecimatorsMatchFilterThenDropReference)
{
    const auto x = noise (3001, 19);
    for (const auto& c : stageCases())
    {
        auto stage = makeStage (c, false);
        const auto expected = naiveDecimate (x, c.taps);
        const auto y = runStage (*stage, x, 29);
        ASSERT_EQ (y.size(), expected.size()) << c.name;
        // The delay is counted at the decimator's input rate, so half of it applies to the output.
        const std::size_t delay = stage->blockDelay() / 2;
        for (std::size_t k = delay; k < y.size(); ++k)
            ASSERT_NEAR (y[k], expected[k - delay], 1e-12) << c.name << " sample " << k;
    }
}

TEST (FilterDesign, SymmetricBandGivesHalfBandWithExactZeros)
{
    const auto h = r8b::design::kaiserLowpass (24000.0, 72000.0, 192000.0, 184.48);
    ASSERT_EQ (h.size() % 2, 1u);
    const std::size_t centre = h.size() / 2;
    EXPECT_NEAR (h[centre], 0.5, 1e-9);
    for (std::size_t i = 0; i < h.size(); ++i)
    {
        EXPECT_DOUBLE_EQ (h[i], h[h.size() - 1 - i]) << i;
        // For i below the centre the unsigned difference wraps, but wrapping keeps its parity, so
        // the test holds on both sides.
        if (i != centre && (i - centre) % 2 == 0)
        {
            EXPECT_EQ (h[i], 0.0) << i;
        }
    }
}

TEST (FilterDesign, BesselI0MatchesKnownValues)
{
    EXPECT_DOUBLE_EQ (r8b::design::besselI0 (0.0), 1.0);
    EXPECT_NEAR (r8b::design::besselI0 (1.0), 1.2660658777520082, 1e-15);
    // Dividing by the expected value makes the tolerance relative. Doubles near 2815 are about
    // 4.5e-13 apart, so an absolute limit of 1e-14 would demand an exact match.
    EXPECT_NEAR (r8b::design::besselI0 (10.0) / 2815.716628466254, 1.0, 1e-14);
}
} // namespace
