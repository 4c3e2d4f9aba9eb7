/*
 * Loads the plug-in module, creates instances from it, makes test signals and drives them through
 * process() block by block. A test calls makePlugin(), then prepare(), then run(), and run() needs
 * the sample size that prepare() was given. Signals travel as pairs of double vectors, and runAs()
 * converts them to the buffer type and widens the output back. The module is shared by the whole
 * program, while plug-in instances belong to the caller.
 */
#include "tests/bundle/BundleFixture.h"

#include "tools/lumenfold-render/DemoSignal.h"

#include <algorithm>
#include <cmath>

namespace qm::bundletest
{
using namespace Steinberg;
using namespace Steinberg::Vst;

vst3host::Module& module()
{
    // A function-local static is opened on the first call. If the constructor throws, the static
    // stays uninitialised and the next call tries again.
    static vst3host::Module opened (bundlePath);
    return opened;
}

std::unique_ptr<vst3host::Plugin> makePlugin()
{
    return std::make_unique<vst3host::Plugin> (
        module(), vst3host::Plugin::findAudioClass (module(), "Lumenfold"), "bundle_tests");
}

Stereo silence (std::size_t frames)
{
    return {std::vector<double> (frames), std::vector<double> (frames)};
}

Stereo noise (std::size_t frames, double gain, unsigned seed)
{
    // One generator feeds both channels in turn, left before right, so the channels differ but the
    // same seed repeats the same signal.
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    Stereo s = silence (frames);
    for (std::size_t i = 0; i < frames; ++i)
    {
        // The product is computed in double and then rounded to float, so a 32-bit run receives
        // exactly the value that a test later compares with.
        s.left[i] = static_cast<float> (gain * uniform (random));
        s.right[i] = static_cast<float> (gain * uniform (random));
    }
    return s;
}

Stereo demo (double rate, double seconds)
{
    const auto frames = render::makeDemoSignal (rate, seconds);
    // The demo signal is interleaved, left at 2 * i and right at 2 * i + 1, hence half as many
    // frames as values.
    Stereo s = silence (frames.size() / 2);
    for (std::size_t i = 0; i < s.size(); ++i)
    {
        // Rounded to float so that 32- and 64-bit runs see the same input.
        s.left[i] = static_cast<float> (frames[2 * i]);
        s.right[i] = static_cast<float> (frames[2 * i + 1]);
    }
    return s;
}

void prepare (vst3host::Plugin& plugin, double rate, int block, int32 sampleSize,
              const render::RenderSettings& settings)
{
    // A refusal throws, so a test cannot go on with a bus layout it did not ask for.
    if (! plugin.setBusArrangements ({SpeakerArr::kStereo}, {SpeakerArr::kStereo}))
        throw vst3host::HostError ("stereo buses refused");
    plugin.setup (rate, block, sampleSize);
    render::applySettings (plugin, settings);
    plugin.start();
}

namespace
{
template <typename Sample>
Stereo runAs (vst3host::Plugin& plugin, const Stereo& input, int block)
{
    Stereo output = silence (input.size());
    const auto frames = static_cast<std::size_t> (block);
    std::vector<Sample> inL (frames), inR (frames), outL (frames), outR (frames);
    for (std::size_t at = 0; at < input.size(); at += frames)
    {
        // The last block takes what is left: 1000 frames in blocks of 512 give 512 and then 488.
        // The block size must be above zero, because the loop advances by it.
        const std::size_t n = std::min (frames, input.size() - at);
        for (std::size_t i = 0; i < n; ++i)
        {
            inL[i] = static_cast<Sample> (input.left[at + i]);
            inR[i] = static_cast<Sample> (input.right[at + i]);
        }
        Sample* in[] = {inL.data(), inR.data()};
        Sample* out[] = {outL.data(), outR.data()};
        if (plugin.process (std::span<Sample* const> (in), std::span<Sample* const> (out),
                            static_cast<int> (n)) != kResultOk)
        {
            throw vst3host::HostError ("process failed");
        }
        // The buffers are reused between blocks, so just the n frames processed now are copied.
        std::copy_n (outL.begin(), n, output.left.begin() + static_cast<std::ptrdiff_t> (at));
        std::copy_n (outR.begin(), n, output.right.begin() + static_cast<std::ptrdiff_t> (at));
    }
    return output;
}
} // namespace

Stereo run (vst3host::Plugin& plugin, const Stereo& input, int block, int32 sampleSize)
{
    return sampleSize == kSample32 ? runAs<float> (plugin, input, block)
                                   : runAs<double> (plugin, input, block);
}

double peak (const Stereo& signal, std::size_t from)
{
    // Starting at zero makes the peak 0.0 when `from` is at or past the end.
    double p = 0.0;
    for (std::size_t i = from; i < signal.size(); ++i)
        p = std::max ({p, std::abs (signal.left[i]), std::abs (signal.right[i])});
    return p;
}

// A linear value of 0 gives minus infinity, so a silent output fails a lower bound in decibels.
double toDecibels (double linear) { return 20.0 * std::log10 (linear); }
} // namespace qm::bundletest
