/*
 * Pins down the parameter list that hosts see: ids, titles, ranges, defaults, display texts and
 * the conversion between normalised and plain values. A table drives the checks of the limiter
 * parameters, and the host bypass is checked separately because it is a switch. The remaining
 * tests try single conversions, and requests with an unknown id or index.
 */
#include "tests/bundle/BundleFixture.h"

#include <gtest/gtest.h>

namespace
{
using namespace Steinberg::Vst;
using namespace qm::bundletest;

// Expected data of one parameter. The range and the default are plain values, and the texts are
// what the plug-in shows at the default and at both ends.
struct ExpectedParameter
{
    ParamID id;
    const char* title;
    const char* units;
    double min;
    double max;
    double defaultPlain;
    const char* defaultText;
    const char* minText;
    const char* maxText;
};

// The order matters: entry i is compared with parameter i of the plug-in. Ids and ranges are what
// saved automation relies on, so a change here alters existing sessions.
constexpr ExpectedParameter expectedParameters[] = {
    {0, "drive", "dB", -10.0, 20.0, 0.0, "0.00", "-10.00", "20.00"},
    {1, "threshold", "dB", -20.0, 0.0, -1.0, "-1.00", "-20.00", "0.00"},
    {2, "normalize", "dB", -20.0, 0.0, -1.0, "-1.00", "-20.00", "0.00"},
    {3, "compensate", "dB", -10.0, 20.0, 0.0, "0.00", "-10.00", "20.00"},
    {4, "Sr1:preserve", "%", 0.0, 100.0, 50.0, "50.0", "0.0", "100.0"},
    {5, "Sr1:saturate", "%", 0.0, 100.0, 0.0, "0.0", "0.0", "100.0"},
};

TEST (BundleParameters, AreTheSixLimiterParametersThenTheHostBypass)
{
    auto plugin = makePlugin();
    const auto parameters = plugin->parameters();
    ASSERT_EQ (parameters.size(), 7u);
    for (std::size_t i = 0; i < std::size (expectedParameters); ++i)
    {
        const auto& e = expectedParameters[i];
        const auto& p = parameters[i];
        SCOPED_TRACE (e.title);
        EXPECT_EQ (p.id, e.id);
        EXPECT_EQ (p.title, e.title);
        EXPECT_EQ (p.units, e.units);
        EXPECT_EQ (p.stepCount, 0) << "continuous";
        EXPECT_EQ (p.flags, ParameterInfo::kCanAutomate);
        // Normalised 0 and 1 must map to the ends of the plain range, which shows the range
        // without a separate query.
        EXPECT_DOUBLE_EQ (plugin->plainValue (p.id, 0.0), e.min);
        EXPECT_DOUBLE_EQ (plugin->plainValue (p.id, 1.0), e.max);
        EXPECT_NEAR (plugin->plainValue (p.id, p.defaultNormalized), e.defaultPlain, 1e-9);
        // For the threshold this is (-1 + 20) / 20 = 0.95.
        EXPECT_NEAR (p.defaultNormalized, (e.defaultPlain - e.min) / (e.max - e.min), 1e-12)
            << "linear shape";
        // A new instance must already hold its defaults, before a state or a setting is applied.
        EXPECT_NEAR (plugin->controller()->getParamNormalized (p.id), p.defaultNormalized, 1e-12);
        EXPECT_EQ (plugin->displayText (p.id, p.defaultNormalized), e.defaultText);
        EXPECT_EQ (plugin->displayText (p.id, 0.0), e.minText);
        EXPECT_EQ (plugin->displayText (p.id, 1.0), e.maxText);
    }

    // Index 6 follows the six limiter parameters. Its id is 65536, so index and id must not be
    // mixed up. A step count of 1 means two positions.
    const auto& bypass = parameters[6];
    EXPECT_EQ (bypass.id, 65536u);
    EXPECT_EQ (bypass.title, "Bypass");
    EXPECT_EQ (bypass.stepCount, 1);
    EXPECT_EQ (bypass.defaultNormalized, 0.0);
    EXPECT_EQ (bypass.flags, ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass);
    EXPECT_EQ (plugin->displayText (bypass.id, 0.0), "off");
    EXPECT_EQ (plugin->displayText (bypass.id, 1.0), "on");
}

TEST (BundleParameters, ConvertLinearlyAndShowTheStepsPrecision)
{
    auto plugin = makePlugin();
    // Threshold: (-6 + 20) / 20 = 0.7. Drive: -10 + 0.5 * 30 = 5.
    EXPECT_NEAR (plugin->normalizedValue (1, -6.0), 0.7, 1e-12);
    EXPECT_NEAR (plugin->plainValue (0, 0.5), 5.0, 1e-12);
    EXPECT_NEAR (plugin->normalizedValue (4, 25.5), 0.255, 1e-12);
    EXPECT_EQ (plugin->displayText (1, 0.7), "-6.00");
    EXPECT_EQ (plugin->displayText (4, 0.255), "25.5");
    // The value 6.004 lies between two displayed steps and is rounded to two decimals.
    EXPECT_EQ (plugin->displayText (0, plugin->normalizedValue (0, 6.004)), "6.00");
    // Out-of-range normalised values are clamped, not extrapolated.
    EXPECT_EQ (plugin->displayText (1, 1.5), "0.00");
}

TEST (BundleParameters, KeepAValueTheHostSetsAndRefuseUnknownIds)
{
    auto plugin = makePlugin();
    auto* controller = plugin->controller();
    EXPECT_EQ (controller->setParamNormalized (1, 0.25), Steinberg::kResultOk);
    EXPECT_DOUBLE_EQ (controller->getParamNormalized (1), 0.25);
    Steinberg::Vst::String128 text{};
    // Texts are requested by id, and no parameter has the id 4711.
    EXPECT_NE (controller->getParamStringByValue (4711, 0.5, text), Steinberg::kResultOk);
    ParameterInfo info{};
    // This call takes an index, not an id. Valid indices are 0 to 6, so 7 is the first one past
    // the end and -1 lies just before the start.
    EXPECT_NE (controller->getParameterInfo (7, info), Steinberg::kResultOk);
    EXPECT_NE (controller->getParameterInfo (-1, info), Steinberg::kResultOk);
}
} // namespace
