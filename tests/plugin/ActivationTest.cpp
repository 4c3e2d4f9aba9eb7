#include "tests/plugin/TestHost.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{
using qm::Lumenfold;
using qm::test::TestHost;

struct Signal
{
    std::vector<double> left, right;
};

Signal noise (std::size_t frames, std::uint64_t seed, double amplitude)
{
    std::mt19937_64 rng (seed);
    std::uniform_real_distribution<double> value (-amplitude, amplitude);
    Signal s{std::vector<double> (frames), std::vector<double> (frames)};
    for (std::size_t i = 0; i < frames; ++i)
    {
        s.left[i] = value (rng);
        s.right[i] = value (rng);
    }
    return s;
}

void setNonDefaults (TestHost& host)
{
    host.setParam (Lumenfold::ParamDrive, 3.0);
    host.setParam (Lumenfold::ParamThreshold, -6.0);
    host.setParam (Lumenfold::ParamCompensate, 1.5);
    host.setParam (Lumenfold::ParamPreserve, 30.0);
    host.setParam (Lumenfold::ParamSaturate, 20.0);
}

// A host that deactivates and activates an instance (Ardour does so at every export start) must
// get the output of a fresh instance, bit for bit, whatever ran before.
TEST (Activation, ReactivatedInstanceRendersLikeAFreshOne)
{
    auto const program = noise (48000, 7, 1.2);

    TestHost fresh;
    fresh.start (48000.0, 512);
    setNonDefaults (fresh);
    auto const expected = fresh.run (program.left, program.right, 512);

    TestHost used;
    used.start (48000.0, 512);
    setNonDefaults (used);
    // Audio of a length that leaves every running sum and resampler at an odd phase.
    auto const before = noise (61417, 8, 1.5);
    used.run (before.left, before.right, 333);
    used.run (std::vector<double> (24001, 0.0), std::vector<double> (24001, 0.0), 512);
    used.stop();
    used.start (48000.0, 512);

    auto const output = used.run (program.left, program.right, 512);
    EXPECT_EQ (output.first, expected.first);
    EXPECT_EQ (output.second, expected.second);
}
} // namespace
