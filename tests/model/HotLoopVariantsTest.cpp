// Every hot loop is built for the x86-64 baseline and for x86-64-v3; both builds must give the
// same bits on the same input, or the output would depend on the processor it runs on.
#include "platform/cpu/HotLoop.h"
#include "platform/r8b/Simd.h"
#include "source/dsp/DetectorLoops.h"
#include "source/dsp/MultiChannelBuffer.h"
#include "src/dsp/ModelLoops.h"
#include "src/dsp/Saturation.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
using qm::dsp::MultiChannelBuffer;

// Not a multiple of any vector width, so every loop also runs its remainder.
constexpr std::size_t N = 1037;

// Lets a run be repeated or varied through the environment variable SEED; without it 977 is used.
// Text that does not start with a number becomes 0, as strtoul defines.
std::uint32_t seed()
{
    char const* text = std::getenv ("SEED");
    return text ? static_cast<std::uint32_t> (std::strtoul (text, nullptr, 10)) : 977u;
}

// Audio-like values across many magnitudes, with signed zeros, values at the threshold and,
// where asked, a few that are not numbers or infinite.
std::vector<double> samples (std::size_t n, std::uint32_t salt, bool special = false)
{
    // Each call starts a fresh generator, so the same n and salt return the same values within a
    // run, while another salt gives another sequence.
    std::mt19937 random (seed() + salt);
    std::uniform_real_distribution<double> unit (-1.0, 1.0);
    std::uniform_int_distribution<int> exponent (-30, 3);
    std::vector<double> v (n);
    for (auto& x : v)
        x = std::ldexp (unit (random), exponent (random));
    // The fixed positions need n of at least 7, or at least 10 with special values.
    v[3] = 0.0;
    v[4] = -0.0;
    v[5] = 0.5;
    v[6] = -0.5;
    if (special)
    {
        v[7] = std::numeric_limits<double>::quiet_NaN();
        v[8] = std::numeric_limits<double>::infinity();
        v[9] = -std::numeric_limits<double>::infinity();
        // Places one NaN near the end: for N = 1037 it is index 1035, which a loop taking eight
        // elements at a time leaves to its remainder, 1032 to 1036.
        v[n - 2] = std::numeric_limits<double>::quiet_NaN();
    }
    return v;
}

// Compares bytes rather than values, because == would accept 0.0 for -0.0 and reject a NaN that
// equals its counterpart bit for bit. T must have no padding, as holds for double and for an array
// of two doubles. A failed ASSERT leaves only this function, so the calling test goes on to its
// next loop.
template <typename T>
void expectSameBits (std::vector<T> const& baseline, std::vector<T> const& v3, char const* loop)
{
    ASSERT_EQ (baseline.size(), v3.size()) << loop;
    for (std::size_t i = 0; i < baseline.size(); ++i)
        ASSERT_EQ (std::memcmp (&baseline[i], &v3[i], sizeof (T)), 0)
            << loop << ": element " << i << " differs";
}

// Lines the channels up one after the other, so with two channels of N samples element N + i is
// sample i of the second.
std::vector<double> flatten (MultiChannelBuffer<double> const& buffer)
{
    std::vector<double> all;
    for (std::size_t c = 0; c < buffer.numChannels(); ++c)
        all.insert (all.end(), buffer.channel (c).begin(), buffer.channel (c).end());
    return all;
}

// The second channel uses salt + 1, so the channels differ. Callers keep their salts apart by more
// than that to avoid repeating data.
MultiChannelBuffer<double> stereo (std::uint32_t salt, bool special)
{
    MultiChannelBuffer<double> buffer (2, N);
    for (std::size_t c = 0; c < 2; ++c)
    {
        auto const v = samples (N, salt + static_cast<std::uint32_t> (c), special);
        std::copy (v.begin(), v.end(), buffer.channel (c).begin());
    }
    return buffer;
}

// The V3 functions may use instructions that a baseline processor lacks and would stop the program
// there. Skipping in SetUp keeps the test body from running at all, so each test that calls a V3
// build has to use this fixture.
class HotLoopVariants : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! qm::cpu::hasX86_64_V3())
            GTEST_SKIP() << "this processor runs only the baseline build";
    }
};
} // namespace

TEST_F (HotLoopVariants, ResamplerFirBlockAndSpectrumSums)
{
    auto const taps = samples (97, 1);
    // Each output needs as many inputs as there are taps, so N outputs read N + 96 samples.
    auto const x = samples (N + taps.size() - 1, 2);
    for (bool accumulate : {false, true})
    {
        // Both outputs start from the same non-zero contents, so whatever a build adds to or
        // leaves of the old values can be compared too.
        auto baseline = samples (N, 3);
        auto v3 = baseline;
        r8b::simd::firBlockBaseline (taps.data(), taps.size(), x.data(), baseline.data(), N,
                                     accumulate);
        r8b::simd::firBlockV3 (taps.data(), taps.size(), x.data(), v3.data(), N, accumulate);
        expectSameBits (baseline, v3, "firBlock");
    }

    std::array<std::vector<double>, 12> spectra;
    for (std::size_t i = 0; i < spectra.size(); ++i)
        spectra[i] = samples (N, 10 + static_cast<std::uint32_t> (i));
    // The products hold pointers into spectra, four consecutive vectors each: k = 2 uses 8 to 11.
    // The vectors must not be resized while the products are in use.
    std::vector<r8b::simd::SpectrumProduct> products;
    for (std::size_t k = 0; k < 3; ++k)
        products.push_back ({spectra[4 * k].data(), spectra[4 * k + 1].data(),
                             spectra[4 * k + 2].data(), spectra[4 * k + 3].data()});
    // The sums fill two doubles for each of the N elements, hence the double length.
    std::vector<double> baseline (2 * N), v3 (2 * N);
    r8b::simd::sumOfProductsBaseline (products.data(), products.size(), baseline.data(), N);
    r8b::simd::sumOfProductsV3 (products.data(), products.size(), v3.data(), N);
    expectSameBits (baseline, v3, "sumOfProducts");
}

TEST_F (HotLoopVariants, DetectorPasses)
{
    // NaN and infinities sit at the same indices in both channels, so the choice of the louder one
    // has to agree for them as well.
    auto const input = stereo (20, true);
    std::vector<double> baseline (N), v3 (N);
    qm::dsp::loops::loudestMagnitudesBaseline (input, baseline.data(), N);
    qm::dsp::loops::loudestMagnitudesV3 (input, v3.data(), N);
    expectSameBits (baseline, v3, "loudestMagnitudes");

    for (double t : {0.5, 0.891250938, 1e-3})
    {
        // The ratios replace the magnitudes in place, so each threshold starts again from copies.
        // Both copies come from the baseline result, which keeps a difference in the previous loop
        // out of this comparison.
        auto ratiosBaseline = baseline;
        auto ratiosV3 = baseline;
        qm::dsp::loops::overThresholdRatiosBaseline (ratiosBaseline.data(), N, t);
        qm::dsp::loops::overThresholdRatiosV3 (ratiosV3.data(), N, t);
        expectSameBits (ratiosBaseline, ratiosV3, "overThresholdRatios");

        std::vector<double> gainsBaseline (N), gainsV3 (N);
        qm::dsp::loops::reciprocalsBaseline (ratiosBaseline.data(), gainsBaseline.data(), N);
        // Reads the baseline ratios too, so that only the reciprocal loop is compared here.
        qm::dsp::loops::reciprocalsV3 (ratiosBaseline.data(), gainsV3.data(), N);
        expectSameBits (gainsBaseline, gainsV3, "reciprocals");
    }
}

TEST_F (HotLoopVariants, ModelPasses)
{
    // Only left carries NaN and infinities; they meet ordinary values from right, side and gains.
    auto const left = samples (N, 30, true);
    auto const right = samples (N, 31);
    std::vector<std::array<double, 2>> framesBaseline (N), framesV3 (N);
    qm::dsp::loops::interleaveBaseline (left.data(), right.data(), framesBaseline.data(), N);
    qm::dsp::loops::interleaveV3 (left.data(), right.data(), framesV3.data(), N);
    expectSameBits (framesBaseline, framesV3, "interleave");

    // The product overwrites its first operand, so each build needs a copy of its own.
    auto productBaseline = left;
    auto productV3 = left;
    qm::dsp::loops::multiplyInPlaceBaseline (productBaseline.data(), right.data(), N);
    qm::dsp::loops::multiplyInPlaceV3 (productV3.data(), right.data(), N);
    expectSameBits (productBaseline, productV3, "multiplyInPlace");

    auto const side = samples (N, 32);
    auto const gains = samples (N, 33);
    // The lower threshold is exceeded by many more samples, so clipped and unclipped elements mix
    // differently in the vectors.
    for (double t : {0.5, 1e-4})
    {
        std::vector<double> baseline (N), v3 (N);
        qm::dsp::loops::clipAndScaleBaseline (left.data(), side.data(), baseline.data(), N, t,
                                              1.2345678901234567);
        qm::dsp::loops::clipAndScaleV3 (left.data(), side.data(), v3.data(), N, t,
                                        1.2345678901234567);
        expectSameBits (baseline, v3, "clipAndScale");
        qm::dsp::loops::clipAndShapeBaseline (left.data(), side.data(), gains.data(),
                                              baseline.data(), N, t);
        qm::dsp::loops::clipAndShapeV3 (left.data(), side.data(), gains.data(), v3.data(), N, t);
        expectSameBits (baseline, v3, "clipAndShape");
    }
}

TEST_F (HotLoopVariants, Saturation)
{
    // Drives of the whole "Sr1:saturate" range (amount x 2.3 + 0.1) at low and high thresholds.
    for (double drive : {0.2, 1.25, 2.4})
        for (double t : {0.1, 0.891250938})
        {
            // Samples and gains are changed in place. Calling stereo twice with the same salt
            // rebuilds identical input for each build, and for each pair of drive and threshold.
            auto bufferBaseline = stereo (40, false);
            auto bufferV3 = stereo (40, false);
            std::vector<double> gainsBaseline (N, 1.0), gainsV3 (N, 1.0);
            qm::dsp::saturateLinkedBaseline (bufferBaseline, gainsBaseline, N, t, drive);
            qm::dsp::saturateLinkedV3 (bufferV3, gainsV3, N, t, drive);
            expectSameBits (gainsBaseline, gainsV3, "saturateLinked gains");
            // The gains alone would not show a difference in the audio, so both channels are
            // compared as well.
            expectSameBits (flatten (bufferBaseline), flatten (bufferV3), "saturateLinked samples");
        }
}
