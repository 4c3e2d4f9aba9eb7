/*
 * Checks that the plug-in's process call makes no heap allocation, by counting allocations inside
 * a scope around it. The first test shows that the counter sees what the plug-in allocates,
 * without which a count of zero in the second would prove nothing. The second runs blocks of
 * varying length in both sample formats while parameters and bypass change.
 */
#include "tests/bundle/BundleFixture.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

namespace
{
using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace qm::bundletest;

// The counter only sees the plug-in's allocations if the loaded .so binds operator new to
// the test program's replacement rather than to a copy of its own.
TEST (BundleAllocation, ThePluginsAllocationsReachTheTestProgramsCounter)
{
    const auto info = qm::vst3host::Plugin::findAudioClass (module(), "Lumenfold");
    void* object = nullptr;
    std::size_t counted = 0;
    {
        // Only the plug-in's code runs inside the scope.
        qm::test::AllocationScope scope;
        module().factory()->createInstance (info.classId.data, IComponent::iid, &object);
        counted = scope.count();
    }
    // Checked after the scope has closed, so that the test framework's own allocations are not
    // counted.
    ASSERT_NE (object, nullptr);
    static_cast<IComponent*> (object)->release();
    EXPECT_GT (counted, 0u) << "the .so allocates through its own operator new";
}

class BundleAllocationFree : public ::testing::TestWithParam<int32>
{
};

TEST_P (BundleAllocationFree, ProcessAllocatesNothingAfterSetupEvenWhileAutomated)
{
    const int32 sampleSize = GetParam();
    auto plugin = makePlugin();
    prepare (*plugin, 48000.0, 512, sampleSize);

    // Buffers for both formats are allocated here, outside any counting scope, and filled with the
    // same noise.
    std::vector<double> left64 (512), right64 (512), outL64 (512), outR64 (512);
    std::vector<float> left32 (512), right32 (512), outL32 (512), outR32 (512);
    const auto input = noise (512, 0.99, 3);
    std::copy (input.left.begin(), input.left.end(), left64.begin());
    std::copy (input.right.begin(), input.right.end(), right64.begin());
    std::copy (input.left.begin(), input.left.end(), left32.begin());
    std::copy (input.right.begin(), input.right.end(), right32.begin());
    double* in64[] = {left64.data(), right64.data()};
    double* out64[] = {outL64.data(), outR64.data()};
    float* in32[] = {left32.data(), right32.data()};
    float* out32[] = {outL32.data(), outR32.data()};
    auto block = [&] (int frames)
    {
        return sampleSize == kSample64
                   ? plugin->process (std::span<double* const> (in64), out64, frames)
                   : plugin->process (std::span<float* const> (in32), out32, frames);
    };
    auto automate = [&] (int step)
    {
        // Values run from 0.1 to 0.85 and differ between consecutive steps for every parameter: at
        // step 1, id 0 gets 0.15 and id 5 gets 0.4.
        for (ParamID id = 0; id < 6; ++id)
            plugin->setParameter (id, 0.1 + 0.05 * ((step + static_cast<int> (id)) % 16));
    };

    // Warm-up: the audio thread's first push into each command queue registers it once.
    automate (0);
    ASSERT_EQ (block (512), kResultOk);

    std::size_t allocations = 0;
    for (int step = 1; step <= 40; ++step)
    {
        automate (step);
        if (step == 20)
            plugin->setParameter (65536, 1.0); // host bypass on for a while
        if (step == 30)
            plugin->setParameter (65536, 0.0);
        // The first match wins, so step 35 runs 1 frame, not 0. Steps 20 and 30, where bypass is
        // switched, run empty blocks.
        const int frames = step % 7 == 0 ? 1 : step % 5 == 0 ? 0 : step % 3 == 0 ? 200 : 512;
        // Opened after the parameters are set and read before the assertion, so the count covers
        // the block call alone.
        qm::test::AllocationScope scope;
        const auto result = block (frames);
        allocations += scope.count();
        ASSERT_EQ (result, kResultOk);
    }
    EXPECT_EQ (allocations, 0u);
}

INSTANTIATE_TEST_SUITE_P (SampleSizes, BundleAllocationFree,
                          ::testing::Values (kSample64, kSample32),
                          [] (const auto& info)
                          { return info.param == kSample64 ? "Double" : "Float"; });
} // namespace
