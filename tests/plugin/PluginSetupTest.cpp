/*
 * Checks what a host meets when it sets the plug-in up: the parameters it lists, the feeds and
 * limiter rebuilt by a reset, the settings adopted at construction, and the factory that creates
 * instances. Most tests drive an instance through TestHost, whose start call sets rate and block
 * size and must come before processing. One reset test runs a second thread against the resets,
 * then verifies the final state once that thread has ended.
 */
#include "platform/vst3/CPluginFactory.h"
#include "src/Action.h"
#include "tests/plugin/TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>

extern "C" Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory();

using qm::test::TestHost;

namespace
{
// Keeps only the low byte of each character, which is enough for the plain ASCII texts compared
// here. The text must end with a zero.
std::string narrow (Steinberg::char16 const* text)
{
    std::string out;
    for (; *text != 0; ++text)
        out.push_back (static_cast<char> (*text));
    return out;
}
} // namespace

TEST (Parameters, DeclaredWithTheirRangesDefaultsAndDisplay)
{
    struct Case
    {
        char const* name;
        double min, max, defaultValue;
        char const* units;
        char const* defaultText;
    };
    Case const cases[] = {
        {"drive", -10, 20, 0, "dB", "0.00"},       {"threshold", -20, 0, -1, "dB", "-1.00"},
        {"normalize", -20, 0, -1, "dB", "-1.00"},  {"compensate", -10, 20, 0, "dB", "0.00"},
        {"Sr1:preserve", 0, 100, 50, "%", "50.0"}, {"Sr1:saturate", 0, 100, 0, "%", "0.0"},
    };
    TestHost host;
    // Six parameters of its own plus the host bypass, which comes last at index 6.
    ASSERT_EQ (host->getParameterCount(), 7);
    for (int i = 0; i < 6; ++i)
    {
        auto const& c = cases[i];
        auto const* param = host->GetParam (i);
        EXPECT_STREQ (param->GetName(), c.name);
        EXPECT_EQ (param->GetMin(), c.min);
        EXPECT_EQ (param->GetMax(), c.max);
        EXPECT_EQ (param->Value(), c.defaultValue);

        Steinberg::Vst::ParameterInfo info{};
        ASSERT_EQ (host->getParameterInfo (i, info), Steinberg::kResultOk);
        EXPECT_EQ (info.id, static_cast<Steinberg::Vst::ParamID> (i));
        EXPECT_EQ (narrow (info.title), c.name);
        EXPECT_EQ (narrow (info.units), c.units);
        // A step count of 0 marks a continuous parameter in VST 3.
        EXPECT_EQ (info.stepCount, 0) << c.name;
        EXPECT_TRUE (info.flags & Steinberg::Vst::ParameterInfo::kCanAutomate);
        // The default as a fraction of the range: for the threshold (-1 + 20) / 20 = 0.95, for
        // drive 10 / 30 = 0.333.
        EXPECT_NEAR (info.defaultNormalizedValue, (c.defaultValue - c.min) / (c.max - c.min),
                     1e-12);

        Steinberg::Vst::String128 text{};
        // Goes back from the normalised value to text, so 0.95 has to appear as "-1.00" for the
        // threshold.
        host->getParamStringByValue (info.id, info.defaultNormalizedValue, text);
        EXPECT_EQ (narrow (text), c.defaultText);
    }

    Steinberg::Vst::ParameterInfo bypass{};
    ASSERT_EQ (host->getParameterInfo (6, bypass), Steinberg::kResultOk);
    // Unlike the others, the bypass has an id that is not taken from its index.
    EXPECT_EQ (bypass.id, iplug::kBypassParamId);
    EXPECT_EQ (narrow (bypass.title), "Bypass");
    EXPECT_TRUE (bypass.flags & Steinberg::Vst::ParameterInfo::kIsBypass);
    Steinberg::Vst::String128 text{};
    host->getParamStringByValue (iplug::kBypassParamId, 0.0, text);
    EXPECT_EQ (narrow (text), "off");
    host->getParamStringByValue (iplug::kBypassParamId, 1.0, text);
    EXPECT_EQ (narrow (text), "on");
}

TEST (Preservation, TimesFollowTheMacroAtTheHostRate)
{
    struct Case
    {
        double percent, rate;
        std::uint64_t attack, release, hold;
    };
    // Fractions of a sample round up: 2 ms at 44100 Hz are 88.2 samples, expected as 89. The times
    // at 25 and 75 % lie midway between their neighbours, as with the release at 48000 Hz: (768 +
    // 6000) / 2 = 3384. The 150 % row equals the 100 % row because the macro is limited.
    Case const cases[] = {
        {0, 44100, 177, 706, 0},     {25, 44100, 144, 3110, 34},  {50, 44100, 111, 5513, 67},
        {75, 44100, 100, 11577, 78}, {100, 44100, 89, 17640, 89}, {0, 48000, 192, 768, 0},
        {25, 48000, 156, 3384, 36},  {50, 48000, 120, 6000, 72},  {75, 48000, 108, 12600, 84},
        {100, 48000, 96, 19200, 96}, {150, 48000, 96, 19200, 96},
    };
    for (auto const& c : cases)
    {
        auto const t = qm::action::SorrelOnePreservation::times (c.percent, c.rate);
        EXPECT_EQ (t.attackSamples, c.attack) << c.percent << " % at " << c.rate;
        EXPECT_EQ (t.releaseSamples, c.release) << c.percent << " % at " << c.rate;
        EXPECT_EQ (t.holdSamples, c.hold) << c.percent << " % at " << c.rate;
    }
}

TEST (Reset, FeedsFollowTheRateAndAnUnchangedSetUpRebuildsNothing)
{
    TestHost host;
    EXPECT_EQ (host->getInputScopeFeed().size(), 556800u);
    EXPECT_EQ (host->getGainReductionFeed().size(), 556800u);
    EXPECT_EQ (host->getOutputMeterFeed().size(), 48000u);

    host.start (44100.0, 512);
    EXPECT_EQ (host->getOutputScopeFeed().size(), 511560u);
    EXPECT_EQ (host->getInputMeterFeed().size(), 44100u);
    EXPECT_EQ (host->getMaxBlockSize(), 512u);
    EXPECT_EQ (host->getSampleRate(), 44100.0);

    std::vector<double> left (100, 0.1), right (100, 0.1);
    host.process (left, right);
    // Nothing drains the feed here, so all frames stay pending: four for each of the 100 samples.
    EXPECT_EQ (host->getInputScopeFeed().getPending(), 400u);
    host.start (44100.0, 512); // unchanged: the queued frames stay
    EXPECT_EQ (host->getInputScopeFeed().getPending(), 400u);
    host.start (32000.0, 512); // changed: fresh feeds
    EXPECT_EQ (host->getInputScopeFeed().getPending(), 0u);
    // Sizes do not simply scale with the rate: 511560 is 11.6 times 44100, but 742400 is 23.2
    // times 32000, and the meter feed grows from one to two entries per sample.
    EXPECT_EQ (host->getInputScopeFeed().size(), 742400u);
    EXPECT_EQ (host->getInputMeterFeed().size(), 64000u);
}

TEST (Reset, MainThreadWorkDuringResetsIsHandedOverSafely)
{
    TestHost host;
    host.start (48000.0, 256);
    std::atomic<bool> done{false};
    // Takes the main thread's part, draining feeds and changing parameters, while the test's own
    // thread resets and processes.
    std::thread mainThread (
        [&]
        {
            double threshold = -1.0;
            while (! done)
            {
                host->getInputScopeFeed().drain (1000, 4);
                host->getGainReductionFeed().drain (1000, 4);
                host->getOutputMeterFeed().drain (100, 1);
                host->GetParam (qm::Lumenfold::ParamThreshold)->Set (threshold);
                host->OnParamChange (qm::Lumenfold::ParamThreshold, iplug::kUI, -1);
                host->OnParamChange (qm::Lumenfold::ParamPreserve, iplug::kUI, -1);
                (void) host->getLatencyForLimiter (0);
                // Sweeps from -1 down to -19.5 in half-decibel steps and starts again, so it stays
                // within the range of -20 to 0.
                threshold = threshold < -19.0 ? -1.0 : threshold - 0.5;
            }
        });
    for (int i = 0; i < 12; ++i)
    {
        // The rate differs from the previous one in every round, so no reset is skipped as
        // unchanged. The block size is 512 or 128, never less than the 128 samples processed
        // below.
        host.start (i % 2 ? 44100.0 : 96000.0, i % 3 ? 128 : 512);
        std::vector<double> left (128, 0.2), right (128, 0.2);
        host.process (left, right);
    }
    // Has to be set before the join, or the other thread would loop forever.
    done = true;
    mainThread.join();

    // A last reset with the main thread's work over: its recall puts the threshold the parameter
    // holds now into the new model...
    host.start (48000.0, 256);
    auto const threshold = host->GetParam (qm::Lumenfold::ParamThreshold)->Value();
    auto const linear = std::pow (10.0, 0.05 * threshold);
    // An exact comparison, so it relies on the model's conversion from decibels rounding just like
    // the expression above.
    EXPECT_EQ (host->getLimiter (0).getThreshold(), linear) << threshold << " dB";
    EXPECT_EQ (host->getLatencySamples(), host->getLatencyForLimiter (0));
    // ...and limits at it: a sine 6 dB over full scale comes out at the threshold (compensate
    // mode, compensate 0 dB), once the output gain's glide is over.
    auto const rate = host->getSampleRate();
    double peak = 0.0;
    for (std::size_t start = 0; start < static_cast<std::size_t> (0.5 * rate); start += 128)
    {
        // Indexing by start + i carries the sine's phase on from block to block; a restart at each
        // block would add jumps to the signal.
        std::vector<double> left (128), right (128);
        for (std::size_t i = 0; i < 128; ++i)
            left[i] = right[i] = 2.0 * std::sin (2.0 * 3.141592653589793 * 997.0 *
                                                 static_cast<double> (start + i) / rate);
        ASSERT_EQ (host.process (left, right), Steinberg::kResultOk);
        // Skips the first quarter second, where the gain may still be moving. At 48000 Hz the
        // first block measured starts at sample 12032.
        if (start > static_cast<std::size_t> (0.25 * rate))
            for (auto x : left)
                peak = std::max (peak, std::abs (x));
    }
    EXPECT_NEAR (20.0 * std::log10 (peak), threshold, 0.1);
}

TEST (SettingsAdoption, ConstructionAdoptsOnlyAValidRecordAndTheMacros)
{
    struct Case
    {
        char const* text;
        int theme;
        double preserve, saturate;
    };
    // Text that does not parse, or a record with an invalid setting such as scale 7, leaves
    // everything at its defaults, valid macros included. Otherwise the theme is taken and the
    // macros are clamped, 150 to 100 and -3 to 0. One macro of the wrong type blocks both: "x" for
    // preserve leaves saturate at 0 despite its 30.
    Case const cases[] = {
        {"", 0, 50, 0},
        {R"({"version":65537,"settings":{"theme_selection":3,"scale_selection":7},
             "automation":{"Sr1:preserve":10,"Sr1:saturate":20}})",
         0, 50, 0},
        {R"({"version":65537,"settings":{"theme_selection":3}})", 3, 50, 0},
        {R"({"version":65537,"settings":{"theme_selection":4},"automation":{"drive":5}})", 4, 50,
         0},
        {R"({"version":65537,"settings":{"theme_selection":5},"automation":{"Sr1:preserve":20}})",
         5, 20, 0},
        {R"({"version":65537,"settings":{"theme_selection":6},
             "automation":{"Sr1:preserve":150,"Sr1:saturate":-3,"threshold":-9}})",
         6, 100, 0},
        {R"({"version":65537,"settings":{"theme_selection":7},
             "automation":{"Sr1:preserve":"x","Sr1:saturate":30}})",
         7, 50, 0},
        {R"({"version":65537,"settings":{"theme_selection":8}} extra)", 0, 50, 0},
        {R"({"version":-2.5,"settings":{"theme_selection":2},
             "automation":{"Sr1:preserve":30,"Sr1:saturate":40}})",
         2, 30, 40},
    };
    for (auto const& c : cases)
    {
        TestHost host (c.text);
        EXPECT_EQ (host->getState().themeSelection.load(), c.theme) << c.text;
        EXPECT_EQ (host->GetParam (qm::Lumenfold::ParamPreserve)->Value(), c.preserve) << c.text;
        EXPECT_EQ (host->GetParam (qm::Lumenfold::ParamSaturate)->Value(), c.saturate) << c.text;
        // The threshold keeps its default even where the text gives -9: of the parameters, only
        // the two macros are adopted.
        EXPECT_EQ (host->GetParam (qm::Lumenfold::ParamThreshold)->Value(), -1.0) << c.text;
    }
}

TEST (Factory, OneClassWithItsIdsAndAStableFactory)
{
    auto* factory = GetPluginFactory();
    ASSERT_NE (factory, nullptr);
    auto* again = GetPluginFactory();
    EXPECT_EQ (again, factory);
    auto* impl = static_cast<Steinberg::CPluginFactory*> (factory);
    // Each call to GetPluginFactory hands out the same object with one more reference, so both
    // must be released: one right below, the other at the end of the test.
    EXPECT_EQ (impl->referenceCount(), 2u);
    again->release();

    Steinberg::PFactoryInfo info;
    ASSERT_EQ (factory->getFactoryInfo (&info), Steinberg::kResultOk);
    EXPECT_STREQ (info.vendor, "Quellmark");
    EXPECT_EQ (info.flags, 16);
    ASSERT_EQ (factory->countClasses(), 1);

    Steinberg::PClassInfo2 cls;
    ASSERT_EQ (impl->getClassInfo2 (0, &cls), Steinberg::kResultOk);
    // Hosts find the plug-in of a saved session by this id, so changing it would orphan existing
    // sessions.
    unsigned char const expected[16] = {0xF2, 0xAE, 0xE7, 0x0D, 0x00, 0xDE, 0x4F, 0x4E,
                                        'Q',  'm',  'r',  'k',  'L',  'm',  'f',  'd'};
    EXPECT_EQ (std::memcmp (cls.cid, expected, 16), 0);
    EXPECT_EQ (cls.cardinality, 0x7FFFFFFF);
    EXPECT_STREQ (cls.category, "Audio Module Class");
    EXPECT_STREQ (cls.name, "Lumenfold");
    EXPECT_EQ (cls.classFlags, 2u);
    EXPECT_STREQ (cls.subCategories, "Fx");
    EXPECT_STREQ (cls.vendor, "");
    EXPECT_STREQ (cls.version, "1.0.1");
    EXPECT_STREQ (cls.sdkVersion, "VST 3.7.1");

    qm::test::TempHome home;
    void* first = nullptr;
    void* second = nullptr;
    ASSERT_EQ (factory->createInstance (cls.cid, Steinberg::Vst::IAudioProcessor::iid, &first),
               Steinberg::kResultOk);
    ASSERT_EQ (factory->createInstance (cls.cid, Steinberg::Vst::IAudioProcessor::iid, &second),
               Steinberg::kResultOk);
    // Unlike the factory, instances are not shared: each call has to create its own.
    EXPECT_NE (first, second);
    // The pointers were requested with the id of IAudioProcessor, so that is the type the void
    // pointers must be cast back to.
    static_cast<Steinberg::Vst::IAudioProcessor*> (first)->release();
    static_cast<Steinberg::Vst::IAudioProcessor*> (second)->release();
    factory->release();
}
