#include "tests/plugin/TestHost.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <utility>
#include <vector>

namespace
{
using qm::Lumenfold;
using qm::test::ParamChanges;
using qm::test::TestHost;

std::vector<double> noise (std::size_t frames, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> value (-1.5, 1.5);
    std::vector<double> v (frames);
    for (auto& x : v)
        x = value (rng);
    return v;
}

// What Ardour does on reloading a session: its main thread sets the instance up, then tells
// the controller the values it keeps (normalised in single precision, so 0 dB of "compensate"
// arrives as 2.98e-7 dB), and its audio thread then hands the processor the exact saved values.
// The processor must end with the values the parameters hold after the last change, whichever
// thread queued the earlier ones: the output is that of an instance that only ever had them.
TEST (ParameterThreads, LastValueSetWinsWhicheverThreadSetItBefore)
{
    auto const left = noise (48000, 3);
    auto const right = noise (48000, 4);
    auto render = [&] (TestHost& host)
    {
        // Every parameter at its default, as the session saved them.
        ParamChanges exact;
        for (int i = 0; i < Lumenfold::NumParams; ++i)
            exact.add (static_cast<Steinberg::Vst::ParamID> (i),
                       host->GetParam (i)->GetDefault (true));
        std::vector<double> l (512, 0.0), r (512, 0.0);
        host.process (l, r, &exact);
        return host.run (left, right, 512);
    };

    TestHost fresh;
    fresh.start (48000.0, 512);
    auto const expected = render (fresh);

    TestHost reloaded;
    // The main thread queues its commands first (set-up, recall, the controller's values) ...
    std::thread mainThread (
        [&]
        {
            reloaded.start (48000.0, 512);
            for (int i :
                 {Lumenfold::ParamDrive, Lumenfold::ParamNormalize, Lumenfold::ParamCompensate})
            {
                auto const single = static_cast<float> (reloaded->GetParam (i)->GetNormalized());
                reloaded->setParamNormalized (static_cast<Steinberg::Vst::ParamID> (i), single);
            }
        });
    mainThread.join();
    // ... the audio thread (this one) queues the exact values after them.
    auto const output = render (reloaded);
    EXPECT_EQ (output.first, expected.first);
    EXPECT_EQ (output.second, expected.second);
}
} // namespace
