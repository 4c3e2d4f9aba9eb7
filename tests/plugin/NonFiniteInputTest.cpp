#include "tests/plugin/TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using qm::test::TestHost;

namespace
{
constexpr double Rate = 48000.0;
constexpr double Inf = std::numeric_limits<double>::infinity();

std::vector<double> sine (std::size_t n, double amplitude, double hz)
{
    std::vector<double> v (n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = amplitude * std::sin (2.0 * 3.141592653589793 * hz * double (i) / Rate);
    return v;
}

struct Output
{
    std::vector<double> left, right;
    std::uint64_t nonFinite;
};

Output render (std::vector<double> const& left, std::vector<double> const& right,
               double driveDecibels = 0.0, double thresholdDecibels = -1.0)
{
    TestHost host;
    host.start (Rate, 512);
    host.setParam (qm::Lumenfold::ParamDrive, driveDecibels);
    host.setParam (qm::Lumenfold::ParamThreshold, thresholdDecibels);
    auto [outL, outR] = host.run (left, right, 512);
    return {std::move (outL), std::move (outR), host->getNonFiniteInputSamples()};
}

// How many samples at the end of a and b (equal length) are equal.
std::ptrdiff_t equalTail (std::vector<double> const& a, std::vector<double> const& b)
{
    return std::mismatch (a.rbegin(), a.rend(), b.rbegin()).first - a.rbegin();
}

bool allFinite (std::vector<double> const& v)
{
    return std::all_of (v.begin(), v.end(), [] (double x) { return std::isfinite (x); });
}
} // namespace

TEST (NonFiniteInput, IsProcessedExactlyAsSilenceAndCounted)
{
    auto const clean = sine (48000, 0.9, 997.0);
    struct Case
    {
        char const* name;
        double value;
    };
    for (auto const& c : {Case{"NaN", std::numeric_limits<double>::quiet_NaN()}, Case{"+Inf", Inf},
                          Case{"-Inf", -Inf}})
    {
        auto left = clean;
        auto right = clean;
        auto silencedLeft = clean;
        auto silencedRight = clean;
        left[1000] = c.value;
        silencedLeft[1000] = 0.0;
        // A whole stretch of the right channel, across a block boundary.
        std::fill (right.begin() + 5000, right.begin() + 5700, c.value);
        std::fill (silencedRight.begin() + 5000, silencedRight.begin() + 5700, 0.0);

        auto const out = render (left, right);
        auto const expected = render (silencedLeft, silencedRight);
        EXPECT_EQ (out.nonFinite, 701u) << c.name;
        EXPECT_EQ (expected.nonFinite, 0u);
        ASSERT_TRUE (allFinite (out.left) && allFinite (out.right)) << c.name;
        // Bit for bit: the model never saw anything but the silence in its place.
        EXPECT_EQ (out.left, expected.left) << c.name;
        EXPECT_EQ (out.right, expected.right) << c.name;
    }
}

TEST (NonFiniteInput, HugeValuesLeaveTheLimiterFiniteAndItRecovers)
{
    // The largest gains the parameters allow: +20 dB drive into a -20 dB threshold.
    auto const clean = sine (6 * 48000, 0.5, 997.0);
    auto const reference = render (clean, clean, 20.0, -20.0);
    for (double huge : {1e30, 3.4e38, 1e300, std::numeric_limits<double>::max()})
    {
        auto left = clean;
        left[1000] = huge;
        left[1001] = -huge;
        auto const out = render (left, clean, 20.0, -20.0);
        EXPECT_EQ (out.nonFinite, 0u);
        ASSERT_TRUE (allFinite (out.left) && allFinite (out.right)) << huge;
        auto const peak = std::abs (*std::max_element (out.left.begin(), out.left.end(),
                                                       [] (double a, double b)
                                                       { return std::abs (a) < std::abs (b); }));
        EXPECT_LT (peak, 0.11) << huge; // ceiling -20 dB plus the downsampler's overshoot
        // The release from a peak of any size ends: after it the output is the one without the
        // peak, bit for bit (here within 3.5 s; the last 1.5 s are checked).
        EXPECT_GE (equalTail (out.left, reference.left), 72000) << huge;
        EXPECT_GE (equalTail (out.right, reference.right), 72000) << huge; // stereo-linked
    }
}

TEST (NonFiniteInput, OwnBypassPassesSilenceInItsPlace)
{
    TestHost host;
    host.start (Rate, 256);
    host->getState().bypassed = true;
    auto const latency = static_cast<std::size_t> (host->getLatencySamples());
    auto left = sine (latency + 2000, 0.5, 440.0);
    auto const clean = left;
    left[300] = std::numeric_limits<double>::quiet_NaN();
    left[301] = -Inf;
    auto const [outL, outR] = host.run (left, left, 256);
    for (std::size_t i = latency; i < outL.size(); ++i)
    {
        auto const source = i - latency;
        auto const expected = source == 300 || source == 301 ? 0.0 : clean[source];
        ASSERT_EQ (outL[i], expected) << i;
        ASSERT_EQ (outR[i], expected) << i;
    }
    EXPECT_EQ (host->getNonFiniteInputSamples(), 4u);
}
