/*
 * Runs the same music through two instances, one set up for 32-bit and one for 64-bit samples, and
 * compares the outputs frame by frame. The demo signal is already rounded to float, so both
 * instances start from identical input.
 */
#include "tests/bundle/BundleFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace Steinberg::Vst;
using namespace qm::bundletest;

// The framework processes 32-bit buffers in double, so the two differ only by the final
// rounding to float.
TEST (BundleSampleSize, ThirtyTwoAndSixtyFourBitAgreeToFloatPrecision)
{
    qm::render::RenderSettings settings;
    settings.parameters = {
        {"drive", 9.0}, {"threshold", -4.0}, {"Sr1:saturate", 35.0}, {"Sr1:preserve", 20.0}};
    const auto input = demo (44100.0, 2.0);

    auto single = makePlugin();
    prepare (*single, 44100.0, 441, kSample32, settings);
    auto twice = makePlugin();
    prepare (*twice, 44100.0, 441, kSample64, settings);
    // The frame-by-frame comparison makes sense just when both outputs are delayed equally.
    ASSERT_EQ (single->latencySamples(), twice->latencySamples());

    const auto a = run (*single, input, 441, kSample32);
    const auto b = run (*twice, input, 441, kSample64);
    double largest = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        // Keeps the largest difference seen in either channel.
        largest = std::max (
            {largest, std::abs (a.left[i] - b.left[i]), std::abs (a.right[i] - b.right[i])});
    }
    // The bound 2^-24 is about 6e-8.
    EXPECT_LE (largest, std::ldexp (1.0, -24)) << "half an ulp of float at full scale";
    // Two silent outputs would also agree, so the level is checked too.
    EXPECT_GT (peak (b), 0.1) << "something came out";
}

TEST (BundleSampleSize, BothSizesAreOffered)
{
    auto plugin = makePlugin();
    EXPECT_EQ (plugin->processor()->canProcessSampleSize (kSample32), Steinberg::kResultTrue);
    EXPECT_EQ (plugin->processor()->canProcessSampleSize (kSample64), Steinberg::kResultTrue);
}
} // namespace
