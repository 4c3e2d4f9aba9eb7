#pragma once

// Shared helpers of the tests that drive the built Lumenfold.vst3 through the VST3 host.

#include "tools/lumenfold-render/Renderer.h"
#include "tools/lumenfold-render/StateChunk.h"
#include "tools/vst3host/Vst3Host.h"

#include <memory>
#include <random>
#include <vector>

namespace qm::bundletest
{
/** The bundle under test (configured at build time). */
inline constexpr const char* bundlePath = LUMENFOLD_TEST_BUNDLE;

/** The module, opened once for the whole test program. */
vst3host::Module& module();

/** A new, initialised instance of the "Lumenfold" class. */
std::unique_ptr<vst3host::Plugin> makePlugin();

/** Two channels of samples of equal length. */
struct Stereo
{
    std::vector<double> left;
    std::vector<double> right;

    /** Frames per channel. */
    std::size_t size() const noexcept { return left.size(); }
};

/** Silence of `frames` frames. */
Stereo silence (std::size_t frames);
/** Seeded white noise of peak `gain`, different in the two channels, float-representable. */
Stereo noise (std::size_t frames, double gain, unsigned seed);
/** The render tool's demo piece at `rate`, `seconds` long. */
Stereo demo (double rate, double seconds);

/**
 * Stereo buses, setupProcessing (rate, block, sample size) and the settings (parameters,
 * gain mode, own bypass) applied as the render tool applies them, then start().
 */
void prepare (vst3host::Plugin& plugin, double rate, int block, Steinberg::int32 sampleSize,
              const render::RenderSettings& settings = {});

/**
 * Processes `input` in blocks of `block` frames (the last one shorter) with the sample
 * size the plug-in was set up for; returns the output in double.
 */
Stereo run (vst3host::Plugin& plugin, const Stereo& input, int block, Steinberg::int32 sampleSize);

/** Largest absolute sample of both channels from frame `from` on. */
double peak (const Stereo& signal, std::size_t from = 0);

/** 20 log10. */
double toDecibels (double linear);
} // namespace qm::bundletest
