#pragma once

// Runs a frame source through a hosted plug-in into a frame sink, latency-compensated.

#include "tools/lumenfold-render/Options.h"
#include "tools/vst3host/Plugin.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qm::render
{
/** Interleaved frames to render, read block by block. */
class FrameSource
{
public:
    virtual ~FrameSource() = default;
    /** Channels per frame: 1 or 2. */
    virtual int channels() const = 0;
    /** Frames per second. */
    virtual double sampleRate() const = 0;
    /** Frames in the whole source. */
    virtual std::int64_t frames() const = 0;
    /** Reads up to `count` frames into `out`; returns the frames read, 0 at the end. */
    virtual std::size_t read (double* out, std::size_t count) = 0;
};

/** Where rendered interleaved frames go. */
class FrameSink
{
public:
    virtual ~FrameSink() = default;
    /** Appends `count` frames of the source's channel count. */
    virtual void write (const double* frames, std::size_t count) = 0;
};

/** A source over frames held in memory. */
class MemorySource final : public FrameSource
{
public:
    /** `interleaved` holds whole frames of `channelCount` channels. */
    MemorySource (std::vector<double> interleaved, int channelCount, double rate);
    int channels() const override { return channelCount; }
    double sampleRate() const override { return rate; }
    std::int64_t frames() const override;
    std::size_t read (double* out, std::size_t count) override;

private:
    std::vector<double> samples;
    int channelCount;
    double rate;
    std::size_t position = 0;
};

/** What the plug-in should be set to before rendering. */
struct RenderSettings
{
    /** Frames per process call (at least 1). */
    int blockSize = 512;
    /** Plain parameter values by parameter title. */
    std::vector<std::pair<std::string, double>> parameters;
    /** Gain mode to put into the plug-in's state; unset keeps the plug-in's own. */
    std::optional<GainMode> gainMode;
    /** The plug-in's own bypass. */
    bool bypass = false;
};

/** What a render found. */
struct RenderReport
{
    std::uint32_t latencySamples = 0;
    std::int64_t frames = 0;
    double inputSamplePeak = 0.0;
    double inputTruePeak = 0.0;
    double outputSamplePeak = 0.0;
    double outputTruePeak = 0.0;
    /** Input samples that were NaN or infinite (the plug-in processes them as silence). */
    std::int64_t nonFiniteInputSamples = 0;
    /** The gain mode in effect (from the plug-in's state). */
    GainMode gainMode = GainMode::compensate;
    /**
     * The output ceiling the parameters set, in dBFS: threshold + compensate in the
     * compensate mode, normalize in the normalize mode; unset when the plug-in lacks them.
     */
    std::optional<double> ceilingDecibels;
};

/**
 * Applies `settings` to `plugin` (stereo buses, set-up at the source's rate for offline
 * processing, state and parameters), starts it, renders the whole source and stops it.
 * Half a second of silence runs first, so that the plug-in's parameter smoothing has
 * settled when the input starts; that pre-roll and the first `latency` output frames are
 * dropped, and the input is followed by `latency` frames of silence, so the sink receives
 * exactly frames() frames aligned with the input.
 * Mono sources feed both plug-in channels; the sink then gets the left output channel.
 * `progress` (optional) gets the fraction done, 0..1, after each block.
 * Throws UsageError for an unknown parameter or a value outside its range, HostError when
 * the plug-in refuses a step, and whatever the source or sink throws.
 */
RenderReport render (vst3host::Plugin& plugin, FrameSource& source, FrameSink& sink,
                     const RenderSettings& settings,
                     const std::function<void (double)>& progress = {});

/**
 * Sets the plug-in's parameters and state (gain mode, bypass) from `settings` without
 * processing; the plug-in should be set up but not started. Returns the gain mode in effect.
 * Throws as render() does.
 */
GainMode applySettings (vst3host::Plugin& plugin, const RenderSettings& settings);
} // namespace qm::render
