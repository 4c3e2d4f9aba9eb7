/*
 * Measures where the output peaks settle in each gain mode, and checks that the mode survives in
 * the saved state. The ceiling test drives demo music into the limiter, skips the silent lead-in
 * and the latency, and compares the peak with the ceiling listed for the case. The state test
 * applies settings, reads them back from the state and the controller, and then looks at the
 * restart flags the plug-in raised.
 */
#include "tests/bundle/BundleFixture.h"

#include <gtest/gtest.h>

namespace
{
using namespace Steinberg::Vst;
using namespace qm::bundletest;
using qm::render::GainMode;

// One setting of the limiter with the ceiling it must give. In compensate mode the ceiling is
// threshold plus compensate, so -9 and 3 give -6. In normalize mode it is the normalize value,
// whatever the threshold is.
struct CeilingCase
{
    const char* name;
    GainMode mode;
    double threshold;
    double compensate;
    double normalize;
    double ceiling; // dBFS the output peaks reach and never exceed
};

class BundleGainMode : public ::testing::TestWithParam<CeilingCase>
{
};

// Sample peaks after the downsampler may pass the oversampled clip level by this much.
constexpr double overshootDecibels = 0.1;

TEST_P (BundleGainMode, PutsTheOutputCeilingWhereTheModeSays)
{
    const auto c = GetParam();
    auto plugin = makePlugin();
    qm::render::RenderSettings settings;
    settings.gainMode = c.mode;
    // The 6 dB of drive pushes the music into the limiter, so that its peaks reach the ceiling and
    // the lower bound can hold.
    settings.parameters = {{"drive", 6.0},
                           {"threshold", c.threshold},
                           {"compensate", c.compensate},
                           {"normalize", c.normalize}};
    prepare (*plugin, 48000.0, 512, kSample64, settings);
    // Read after prepare(), when the rate and the settings are in place.
    const auto latency = plugin->latencySamples();

    // Half a second of silence first: the output gain glides to its target over about 73 ms
    // after the set-up, as a host's pre-roll would let it.
    constexpr std::size_t preRoll = 24000;
    const auto music = demo (48000.0, 3.0);
    Stereo input = silence (preRoll);
    input.left.insert (input.left.end(), music.left.begin(), music.left.end());
    input.right.insert (input.right.end(), music.right.begin(), music.right.end());
    const auto output = run (*plugin, input, 512, kSample64);
    // The first music frame enters at preRoll and leaves latency frames later, so the peak search
    // starts there.
    const double peakDb = toDecibels (peak (output, preRoll + latency));
    // With the overshoot allowance, a ceiling of -6 accepts peaks from -6.5 to -5.9 dBFS.
    EXPECT_LE (peakDb, c.ceiling + overshootDecibels);
    EXPECT_GE (peakDb, c.ceiling - 0.5) << "the limiter is driven into its ceiling";
}

// The "Ignores" cases set the unused parameter far from the ceiling, so a mode that read it would
// miss the accepted range by several decibels.
INSTANTIATE_TEST_SUITE_P (
    Modes, BundleGainMode,
    ::testing::Values (
        CeilingCase{"CompensateAtDefaults", GainMode::compensate, -1.0, 0.0, -1.0, -1.0},
        CeilingCase{"CompensateRaises", GainMode::compensate, -9.0, 3.0, -1.0, -6.0},
        CeilingCase{"CompensateIgnoresNormalize", GainMode::compensate, -6.0, 0.0, -15.0, -6.0},
        CeilingCase{"NormalizeToMinusTwo", GainMode::normalize, -10.0, 0.0, -2.0, -2.0},
        CeilingCase{"NormalizeIgnoresCompensate", GainMode::normalize, -3.0, 10.0, -8.0, -8.0},
        CeilingCase{"NormalizeBelowThreshold", GainMode::normalize, -2.0, 0.0, -12.0, -12.0}),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (BundleGainModeState, IsReadBackFromTheStateAndKeepsTheHostsLatencyValid)
{
    auto plugin = makePlugin();
    plugin->setup (44100.0, 512, kSample64);
    const auto latencyBefore = plugin->latencySamples();
    // Drops flags raised so far, so that the check at the end sees just those caused by
    // applySettings().
    plugin->handler().takeRestartFlags();
    qm::render::RenderSettings settings;
    settings.gainMode = GainMode::normalize;
    settings.parameters = {{"threshold", -7.5}};
    qm::render::applySettings (*plugin, settings);

    // The state stores the threshold in plain decibels, while the controller holds it normalised:
    // -7.5 in -20 to 0 is 12.5 / 20 = 0.625. Both must follow the new settings.
    const auto payload = qm::render::decodeStatePayload (plugin->getState());
    EXPECT_EQ (payload["internal"]["gain_mode"], 1);
    EXPECT_EQ (payload["automation"]["threshold"], -7.5);
    EXPECT_NEAR (plugin->controller()->getParamNormalized (1), plugin->normalizedValue (1, -7.5),
                 1e-12);
    // Ardour reads the latency again only after restartComponent(kLatencyChanged).
    const auto flags = plugin->handler().takeRestartFlags();
    // The flag is required just when the latency really changed; an unchanged latency makes no
    // demand.
    if (plugin->latencySamples() != latencyBefore)
    {
        EXPECT_NE (flags & kLatencyChanged, 0);
    }
}
} // namespace
