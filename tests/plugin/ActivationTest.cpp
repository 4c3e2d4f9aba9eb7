#include "AllocationCounter.h"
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

// A host that deactivates and activates an instance (Ardour does so after every export) must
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

namespace
{
// A host plays a session from its start after the transport idled (and the plug-in heard
// silence) for as long as it happened to: once the models have settled on the silence, the
// sound after it comes out the same, bit for bit, however long it was and however the host
// splits its blocks. Here for one impulse and for loud material, after a reactivation.
TEST (Activation, SoundAfterASettledSilenceDoesNotDependOnItsLengthOrTheBlocks)
{
    auto const impulse = []
    {
        Signal s{std::vector<double> (12000, 0.0), std::vector<double> (12000, 0.0)};
        s.left[0] = 0.9;
        s.right[0] = -0.7;
        return s;
    }();
    auto const material = noise (12000, 9, 1.3);

    for (auto const* sound : {&impulse, &material})
    {
        auto render = [&] (std::size_t silence, std::size_t block)
        {
            TestHost host;
            host.start (48000.0, 1024);
            setNonDefaults (host);
            host.run (noise (4000, 10, 1.0).left, noise (4000, 11, 1.0).right, 500);
            host.stop();
            host.start (48000.0, 1024);
            Signal input{std::vector<double> (silence, 0.0), std::vector<double> (silence, 0.0)};
            input.left.insert (input.left.end(), sound->left.begin(), sound->left.end());
            input.right.insert (input.right.end(), sound->right.begin(), sound->right.end());
            auto output = host.run (input.left, input.right, block);
            output.first.erase (output.first.begin(),
                                output.first.begin() + static_cast<long> (silence));
            output.second.erase (output.second.begin(),
                                 output.second.begin() + static_cast<long> (silence));
            return output;
        };
        auto const reference = render (48000, 1024);
        struct Case
        {
            std::size_t silence, block;
        };
        for (auto const c : {Case{48001, 64}, Case{60333, 1024}, Case{60333, 333}, Case{96000, 97}})
            EXPECT_EQ (render (c.silence, c.block), reference)
                << (sound == &impulse ? "impulse" : "material") << " after " << c.silence
                << " silent frames, blocks of " << c.block;
    }
}
} // namespace

namespace
{
void reactivate (TestHost& host)
{
    host->setProcessing (false);
    host->setActive (false);
    host->setActive (true);
    host->setProcessing (true);
}

// Ardour reactivates from its audio thread, between two blocks: that must be as real-time safe
// as a block. Once this thread has queued a command (a host's automation does), reactivating
// allocates nothing.
TEST (Activation, ReactivationBetweenBlocksAllocatesNothing)
{
    TestHost host;
    host.start (48000.0, 512);
    setNonDefaults (host);
    auto const program = noise (512, 12, 1.2);
    auto* automation = new qm::test::ParamChanges;
    for (Steinberg::Vst::ParamID id = 0; id < Lumenfold::NumParams; ++id)
        automation->add (id, 0.4);
    auto left = program.left;
    auto right = program.right;
    host.process (left, right, automation);
    reactivate (host);

    qm::test::AllocationScope scope;
    for (int cycle = 0; cycle < 5; ++cycle)
    {
        left = program.left;
        right = program.right;
        host.process (left, right, automation);
        reactivate (host);
    }
    EXPECT_EQ (scope.count(), 0u);
    automation->release();
}

// The delay that serves the host's bypass starts again from silence at every activation.
TEST (Activation, HostBypassDelayRestartsFromSilence)
{
    TestHost host;
    host.start (48000.0, 512);
    auto const latency = static_cast<std::size_t> (host->getLatencySamples());
    auto const program = noise (latency + 512, 13, 0.8);
    auto bypassed = [&]
    {
        auto* changes = new qm::test::ParamChanges;
        changes->add (iplug::kBypassParamId, 1.0);
        auto const output = [&]
        {
            std::vector<double> outL;
            for (std::size_t start = 0; start < program.left.size(); start += 512)
            {
                auto const end = std::min (program.left.size(), start + 512);
                std::vector<double> l (program.left.begin() + long (start),
                                       program.left.begin() + long (end));
                std::vector<double> r (l);
                host.process (l, r, changes);
                outL.insert (outL.end(), l.begin(), l.end());
            }
            return outL;
        }();
        changes->release();
        return output;
    };
    bypassed();
    reactivate (host);
    auto const output = bypassed();
    for (std::size_t i = 0; i < output.size(); ++i)
        ASSERT_EQ (output[i], i < latency ? 0.0 : program.left[i - latency]) << i;
}
} // namespace
