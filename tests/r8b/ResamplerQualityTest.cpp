#include <gtest/gtest.h>

#include "platform/r8b/CDSPResampler.h"
#include "tests/r8b/SignalHelpers.h"

namespace
{
constexpr double Attenuation = 184.48;

struct QualityCase
{
    double lowRate;
    int factor;
    double cutoff; // pass-band top in Hz
    double sineHz; // a multiple of 50 Hz, so it falls on a DFT bin
};

// Every factor the limiter model uses, with sines low in the band, at the cut-off and (for
// the decimator) in the stop band just above half the low rate and far above it.
const QualityCase Cases[] = {
    {44100.0, 4, 20500.0, 1000.0},
    {44100.0, 4, 20500.0, 20500.0},
    {44100.0, 4, 20500.0, 22100.0},
    {44100.0, 4, 20500.0, 60000.0},
    {48000.0, 4, 21000.0, 50.0},
    {48000.0, 4, 21000.0, 21000.0},
    {48000.0, 4, 21000.0, 24050.0},
    {32000.0, 8, 15840.0, 15800.0},
    {32000.0, 8, 15840.0, 7000.0},
    {32000.0, 8, 15840.0, 16050.0},
    {32000.0, 8, 15840.0, 100000.0},
    {88200.0, 2, 28000.0, 28000.0},
    {88200.0, 2, 28000.0, 44150.0},
    {96000.0, 2, 30000.0, 30000.0},
    {96000.0, 2, 30000.0, 48050.0},
    {96000.0, 2, 30000.0, 90000.0},
    // 40000 Hz asks for a band of 0 %; the resampler's 1 % puts the cut-off at 19800 Hz.
    {40000.0, 4, 19800.0, 19800.0},
    {40000.0, 4, 19800.0, 20050.0},
};

void PrintTo (const QualityCase& c, std::ostream* os)
{
    *os << c.lowRate << " Hz x" << c.factor << ", sine " << c.sineHz << " Hz";
}

double bandPercent (const QualityCase& c) { return (1.0 - 2.0 * c.cutoff / c.lowRate) * 100.0; }

class ResamplerQuality : public ::testing::TestWithParam<QualityCase>
{
};

// The output spectrum holds the sine at its own bin, flat within 0.001 dB, and nothing else
// above -180 dB; every bin at or above half the low rate is stop band.
TEST_P (ResamplerQuality, InterpolatorIsFlatInPassBandAndRejectsImages)
{
    const auto c = GetParam();
    if (c.sineHz > c.cutoff)
        GTEST_SKIP() << "only pass-band sines feed the interpolator";
    const double high = c.lowRate * c.factor;
    r8b::CDSPResampler up (c.lowRate, high, 512, bandPercent (c), Attenuation);
    const auto window = static_cast<std::size_t> (high / 50.0); // 50 Hz bins
    const std::size_t skip = 2 * up.getGroupDelay() + 64;
    const std::size_t inputs = (skip + window) / static_cast<std::size_t> (c.factor) + 1;
    const auto out = r8btest::runInBlocks (up, r8btest::sine (c.sineHz, c.lowRate, inputs), 512, 7);
    const auto spectrum = r8btest::magnitudes (out, skip, window);
    const auto bin = static_cast<std::size_t> (c.sineHz / 50.0);
    EXPECT_NEAR (r8btest::toDb (spectrum[bin]), 0.0, 0.001);
    double worst = 0.0;
    for (std::size_t k = 0; k < spectrum.size(); ++k)
    {
        if (k != bin)
            worst = std::max (worst, spectrum[k]);
    }
    EXPECT_LT (r8btest::toDb (worst), -180.0) << "sine " << c.sineHz << " Hz";
}

TEST_P (ResamplerQuality, DecimatorIsFlatInPassBandAndRejectsAliases)
{
    const auto c = GetParam();
    const double high = c.lowRate * c.factor;
    if (c.sineHz > c.cutoff && c.sineHz < 0.5 * c.lowRate)
        GTEST_SKIP() << "transition band";
    r8b::CDSPResampler down (high, c.lowRate, 512 * c.factor, bandPercent (c), Attenuation);
    const auto window = static_cast<std::size_t> (c.lowRate / 50.0);
    const std::size_t skip = 2 * down.getGroupDelay() / static_cast<std::size_t> (c.factor) + 64;
    const std::size_t inputs = (skip + window) * static_cast<std::size_t> (c.factor);
    const auto out = r8btest::runInBlocks (down, r8btest::sine (c.sineHz, high, inputs),
                                           512 * c.factor, 11, c.factor);
    const auto spectrum = r8btest::magnitudes (out, skip, window);
    const bool passBand = c.sineHz <= c.cutoff;
    const auto bin = static_cast<std::size_t> (c.sineHz / 50.0);
    if (passBand)
    {
        EXPECT_NEAR (r8btest::toDb (spectrum[bin]), 0.0, 0.001);
    }
    double worst = 0.0;
    for (std::size_t k = 0; k < spectrum.size(); ++k)
    {
        if (! passBand || k != bin)
            worst = std::max (worst, spectrum[k]);
    }
    EXPECT_LT (r8btest::toDb (worst), -180.0) << "sine " << c.sineHz << " Hz";
}

INSTANTIATE_TEST_SUITE_P (ModelRatios, ResamplerQuality, ::testing::ValuesIn (Cases));
} // namespace
