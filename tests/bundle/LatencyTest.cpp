/*
 * Checks that the latency the plug-in reports is the delay its audio really has, both with the
 * limiter running and in bypass. An impulse measures the delay of the active path. Noise, compared
 * sample for sample with its own delayed copy, does so for the two kinds of bypass. The final test
 * turns the plug-in's own bypass on through the state between two runs, so the old audio is still
 * in the plug-in when the switch happens.
 */
#include "tests/bundle/BundleFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace qm::bundletest;

// Looks at the left channel alone. The strict comparison keeps the first of equally loud frames,
// and an empty signal gives 0.
std::size_t loudestFrame (const Stereo& s)
{
    std::size_t at = 0;
    for (std::size_t i = 0; i < s.size(); ++i)
    {
        if (std::abs (s.left[i]) > std::abs (s.left[at]))
            at = i;
    }
    return at;
}

class BundleLatency : public ::testing::TestWithParam<double>
{
};

TEST_P (BundleLatency, EqualsTheMeasuredDelayOfAnImpulse)
{
    const double rate = GetParam();
    auto plugin = makePlugin();
    prepare (*plugin, rate, 512, kSample64);
    const auto latency = plugin->latencySamples();
    EXPECT_GT (latency, 0u) << "oversampling and look-ahead delay the signal";

    // An impulse below the threshold passes the limiter unchanged in level.
    constexpr std::size_t impulseAt = 1000;
    // The input runs on past the expected output position, so the delayed impulse and the ringing
    // around it fit in the output. Frame 1000 lies at offset 488 of the second 512-frame block,
    // away from a block edge.
    Stereo input = silence (impulseAt + latency + 8192);
    input.left[impulseAt] = 0.5;
    input.right[impulseAt] = 0.5;
    const auto output = run (*plugin, input, 512, kSample64);
    const auto found = loudestFrame (output);
    // No tolerance: a host shifts tracks by whole frames, so an error of one frame would misalign
    // them.
    EXPECT_EQ (found, impulseAt + latency);
    // Band-limiting by the resamplers lowers an impulse's peak, more so at high rates.
    EXPECT_GT (output.left[found], 0.3);
    // The input impulse is 0.5, so this bound catches an unwanted gain.
    EXPECT_LT (output.left[found], 0.55);
    EXPECT_TRUE (output.left == output.right) << "identical channels stay identical";
}

// The cast to int gives names such as "44100Hz"; a double would print a decimal point, which
// GoogleTest does not accept in a test name.
INSTANTIATE_TEST_SUITE_P (HostRates, BundleLatency,
                          ::testing::Values (44100.0, 48000.0, 96000.0, 32000.0, 192000.0),
                          [] (const auto& info)
                          { return std::to_string (static_cast<int> (info.param)) + "Hz"; });

enum class BypassKind
{
    own,  // the plug-in's bypass, kept in its state
    host, // the host's bypass parameter, served by the framework
};

// Both kinds run at both sample sizes, since each pair has to be bit-exact.
struct BypassCase
{
    BypassKind kind;
    Steinberg::int32 sampleSize;
};

class BundleBypass : public ::testing::TestWithParam<BypassCase>
{
};

TEST_P (BundleBypass, GivesTheInputDelayedByExactlyTheLatency)
{
    const auto [kind, sampleSize] = GetParam();
    auto plugin = makePlugin();
    qm::render::RenderSettings settings;
    // The plug-in's own bypass is part of the settings that prepare() applies, while the host's
    // bypass is set as a parameter afterwards.
    settings.bypass = kind == BypassKind::own;
    // Settings that would change the sound audibly if the limiter ran.
    settings.parameters = {{"drive", 12.0}, {"threshold", -12.0}, {"Sr1:saturate", 50.0}};
    prepare (*plugin, 48000.0, 480, sampleSize, settings);
    if (kind == BypassKind::host)
    {
        // The id 65536 belongs to the host bypass parameter, which follows the six limiter
        // parameters in the list.
        ASSERT_TRUE (plugin->setParameter (65536, 1.0));
    }
    const auto latency = plugin->latencySamples();

    // The noise is representable in float, so even the 32-bit run can be compared with ==.
    const auto input = noise (48000, 0.99, 11);
    const auto output = run (*plugin, input, 480, sampleSize);
    std::size_t mismatches = 0;
    for (std::size_t i = 0; i < output.size(); ++i)
    {
        // Output frame i must equal input frame i - latency, and the frames before that must be
        // exactly zero.
        const double expectedLeft = i < latency ? 0.0 : input.left[i - latency];
        const double expectedRight = i < latency ? 0.0 : input.right[i - latency];
        // Mismatches are counted, so a failure prints one number instead of thousands of lines.
        if (output.left[i] != expectedLeft || output.right[i] != expectedRight)
            ++mismatches;
    }
    EXPECT_EQ (mismatches, 0u) << "latency " << latency;
}

INSTANTIATE_TEST_SUITE_P (Kinds, BundleBypass,
                          ::testing::Values (BypassCase{BypassKind::own, kSample64},
                                             BypassCase{BypassKind::own, kSample32},
                                             BypassCase{BypassKind::host, kSample64},
                                             BypassCase{BypassKind::host, kSample32}),
                          [] (const auto& info)
                          {
                              return std::string (info.param.kind == BypassKind::own ? "Own"
                                                                                     : "Host") +
                                     (info.param.sampleSize == kSample64 ? "64" : "32");
                          });

// Switching the plug-in's own bypass on clears its delay: silence for the latency, then the
// input delayed by the latency, with no audio from before the switch.
TEST (BundleOwnBypassSwitch, StartsWithSilenceForTheLatencyThenTheDelayedInput)
{
    auto plugin = makePlugin();
    prepare (*plugin, 44100.0, 256, kSample64);
    const auto latency = plugin->latencySamples();
    const auto before = noise (22050, 0.9, 21);
    // Fills the plug-in with audio from before the switch. The output is dropped, since just what
    // stays inside matters here.
    run (*plugin, before, 256, kSample64);

    qm::render::StateEdits bypassOn;
    bypassOn.bypassed = true;
    // The current state is read, edited and loaded back without stopping the plug-in, so the
    // bypass changes between two process calls.
    plugin->setState (qm::render::editState (plugin->getState(), bypassOn));
    // Another seed gives different noise, so a leftover of the first run would count as a
    // mismatch.
    const auto after = noise (22050, 0.9, 22);
    const auto output = run (*plugin, after, 256, kSample64);
    std::size_t mismatches = 0;
    for (std::size_t i = 0; i < output.size(); ++i)
    {
        const double expected = i < latency ? 0.0 : after.left[i - latency];
        if (output.left[i] != expected)
            ++mismatches;
    }
    EXPECT_EQ (mismatches, 0u);
}
} // namespace
