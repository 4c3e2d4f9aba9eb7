/*
 * Feeds a source through the plug-in block by block and writes the aligned result to a sink while
 * metering both sides. render() sets up buses and processing, lets applySettings edit the
 * plug-in's state, starts it and only then reads the latency that the alignment depends on. Four
 * counters drive the loop: silence still to feed, input still to read, output still to drop and
 * output still to write. The work is done in double precision, with float copies for plug-ins that
 * cannot process 64-bit samples. MemorySource serves audio that is already in memory.
 */
#include "tools/lumenfold-render/Renderer.h"

#include "tools/lumenfold-render/StateChunk.h"
#include "tools/lumenfold-render/TruePeakMeter.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace qm::render
{
using namespace Steinberg;
using namespace Steinberg::Vst;

MemorySource::MemorySource (std::vector<double> interleaved, int channels, double sampleRate)
    : samples (std::move (interleaved))
    , channelCount (channels)
    , rate (sampleRate)
{
}

std::int64_t MemorySource::frames() const
{
    // Integer division ignores an incomplete last frame: 5 samples in stereo are 2 frames. The
    // channel count must not be 0.
    return static_cast<std::int64_t> (samples.size() / static_cast<std::size_t> (channelCount));
}

std::size_t MemorySource::read (double* out, std::size_t count)
{
    const auto width = static_cast<std::size_t> (channelCount);
    // position counts frames, not samples. It grows only by the clamped n, so the subtraction
    // cannot wrap, and at the end read() returns 0.
    const std::size_t available = samples.size() / width - position;
    const std::size_t n = std::min (count, available);
    std::copy_n (samples.begin() + static_cast<std::ptrdiff_t> (position * width), n * width, out);
    position += n;
    return n;
}

namespace
{
constexpr double preRollSeconds = 0.5;

std::string formatValue (double value)
{
    // Default stream formatting drops trailing zeros, so -6.0 appears as "-6" in the messages.
    std::ostringstream text;
    text << value;
    return text.str();
}
} // namespace

// Checks the names and ranges in full before setting the state, so a UsageError leaves the
// plug-in's state as it was.
GainMode applySettings (vst3host::Plugin& plugin, const RenderSettings& settings)
{
    StateEdits edits;
    edits.gainMode = settings.gainMode;
    edits.bypassed = settings.bypass;
    std::vector<std::pair<ParamID, double>> changes;
    for (const auto& [name, value] : settings.parameters)
    {
        const auto parameter = plugin.findParameter (name);
        if (! parameter)
            throw UsageError ("the plug-in has no parameter '" + name + "'");
        // The range is asked of the plug-in by converting both ends of the normalized scale.
        // Taking min and max below also covers a parameter whose scale runs downwards.
        const double low = plugin.plainValue (parameter->id, 0.0);
        const double high = plugin.plainValue (parameter->id, 1.0);
        if (value < std::min (low, high) || value > std::max (low, high))
        {
            throw UsageError (name + " " + formatValue (value) + " is outside its range " +
                              formatValue (low) + " to " + formatValue (high) + " " +
                              parameter->units);
        }
        edits.automation.emplace_back (name, value);
        // The state edit takes the plain value, the parameter change the normalized one.
        changes.emplace_back (parameter->id, plugin.normalizedValue (parameter->id, value));
    }

    // The gain mode and the plug-in's own bypass live only in the state, so the state is
    // edited and restored; the parameter values travel with it and, as a host automates
    // them, also as changes at the start of the first block.
    const auto state = editState (plugin.getState(), edits);
    plugin.setState (state);
    for (const auto& [id, normalized] : changes)
        plugin.setParameter (id, normalized);
    // Read back from the edited state, so without --gain-mode the report still names the mode the
    // plug-in already had.
    return gainModeOf (decodeStatePayload (state));
}

namespace
{
// Asks the controller, so it shows the settings only after applySettings has run.
std::optional<double> currentValue (const vst3host::Plugin& plugin, const char* title)
{
    const auto parameter = plugin.findParameter (title);
    if (! parameter)
        return std::nullopt;
    return plugin.plainValue (parameter->id,
                              plugin.controller()->getParamNormalized (parameter->id));
}

// In compensate mode a threshold of -6 dB and a compensate of 5 dB give a ceiling of -1 dB. If a
// parameter is missing the result is empty and the render still goes on.
std::optional<double> ceilingOf (const vst3host::Plugin& plugin, GainMode mode)
{
    if (mode == GainMode::normalize)
        return currentValue (plugin, "normalize");
    const auto threshold = currentValue (plugin, "threshold");
    const auto compensate = currentValue (plugin, "compensate");
    if (! threshold || ! compensate)
        return std::nullopt;
    return *threshold + *compensate;
}
} // namespace

RenderReport render (vst3host::Plugin& plugin, FrameSource& source, FrameSink& sink,
                     const RenderSettings& settings, const std::function<void (double)>& progress)
{
    const int channels = source.channels();
    if (channels != 1 && channels != 2)
        throw UsageError ("only mono and stereo are supported, not " + std::to_string (channels) +
                          " channels");
    // A block of 0 frames would never lower toWrite, and the loop below would not end.
    const int block = std::max (1, settings.blockSize);

    // Stereo for mono sources too; their one channel is fed to both sides below.
    if (! plugin.setBusArrangements ({SpeakerArr::kStereo}, {SpeakerArr::kStereo}))
        throw vst3host::HostError ("the plug-in refuses stereo buses");
    const int32 sampleSize =
        plugin.processor()->canProcessSampleSize (kSample64) == kResultTrue ? kSample64 : kSample32;
    plugin.setup (source.sampleRate(), block, sampleSize, kOffline);

    RenderReport report;
    report.gainMode = applySettings (plugin, settings);
    report.ceilingDecibels = ceilingOf (plugin, report.gainMode);
    plugin.start();
    // A plug-in that reports a new latency after the state restore is restarted, as hosts do.
    if ((plugin.handler().takeRestartFlags() & kLatencyChanged) != 0)
    {
        plugin.stop();
        plugin.start();
    }
    // Read only after the possible restart, since a stale value would shift the output against the
    // input.
    report.latencySamples = plugin.latencySamples();

    const auto width = static_cast<std::size_t> (channels);
    const auto frames = static_cast<std::size_t> (block);
    std::vector<double> interleavedIn (frames * width);
    std::vector<double> interleavedOut (frames * width);
    std::vector<double> left64 (frames), right64 (frames), outLeft64 (frames), outRight64 (frames);
    std::vector<float> left32 (frames), right32 (frames), outLeft32 (frames), outRight32 (frames);
    TruePeakMeter inputMeter (channels, source.sampleRate());
    TruePeakMeter outputMeter (channels, source.sampleRate());

    // Silence before the input lets the plug-in's parameter smoothers settle, so the first
    // frames of the input already meet the configured gains and ceiling.
    const auto preRoll =
        static_cast<std::int64_t> (std::llround (preRollSeconds * source.sampleRate()));
    const std::int64_t total = source.frames();
    std::int64_t silenceBefore = preRoll;
    std::int64_t toRead = total;
    // Example with 48000 Hz, latency 64, block 512 and 1000 input frames: 24064 frames are to be
    // dropped. After 46 silent blocks, block 47 holds 448 frames of silence and 64 of input and is
    // dropped whole. Block 48 writes 512 frames, and block 49 reads the last 424 and writes the
    // remaining 488.
    std::int64_t toSkip = preRoll + report.latencySamples;
    std::int64_t toWrite = total;
    // Runs on output, not input, so blocks continue after the input is used up until the delayed
    // tail is out. An empty source processes nothing.
    while (toWrite > 0)
    {
        // Each block: pre-roll silence, then input, then the silence that flushes the latency.
        const auto leading =
            static_cast<std::size_t> (std::min<std::int64_t> (silenceBefore, block));
        silenceBefore -= static_cast<std::int64_t> (leading);
        std::size_t got = 0;
        if (toRead > 0 && leading < frames)
        {
            // The rest of the block is filled with zeros, so a source has to deliver the full
            // request or a gap appears in the signal.
            got = source.read (interleavedIn.data(),
                               static_cast<std::size_t> (std::min<std::int64_t> (
                                   toRead, static_cast<std::int64_t> (frames - leading))));
            // frames() promised more than the source delivered; going on would pass off silence as
            // input.
            if (got == 0)
                throw std::runtime_error ("the input ended early");
            toRead -= static_cast<std::int64_t> (got);
            // Counts samples, not frames: a stereo frame with NaN on both sides adds 2.
            report.nonFiniteInputSamples += static_cast<std::int64_t> (
                std::count_if (interleavedIn.begin(),
                               interleavedIn.begin() + static_cast<std::ptrdiff_t> (got * width),
                               [] (double x) { return ! std::isfinite (x); }));
            inputMeter.pushInterleaved (interleavedIn.data(), got);
        }
        for (std::size_t i = 0; i < frames; ++i)
        {
            const bool isInput = i >= leading && i < leading + got;
            // Wraps around for i below leading, which is harmless because k is used only when
            // isInput is true.
            const std::size_t k = i - leading;
            const double l = isInput ? interleavedIn[k * width] : 0.0;
            // width - 1 picks the second channel in stereo and the same sample again in mono.
            const double r = isInput ? interleavedIn[k * width + width - 1] : 0.0;
            left64[i] = l;
            right64[i] = r;
            left32[i] = static_cast<float> (l);
            right32[i] = static_cast<float> (r);
        }

        tresult result = kResultOk;
        if (sampleSize == kSample64)
        {
            double* in[] = {left64.data(), right64.data()};
            double* out[] = {outLeft64.data(), outRight64.data()};
            result = plugin.process (std::span<double* const> (in), out, block);
        }
        else
        {
            float* in[] = {left32.data(), right32.data()};
            float* out[] = {outLeft32.data(), outRight32.data()};
            result = plugin.process (std::span<float* const> (in), out, block);
            // Widened back to double so that the code below handles one format.
            std::copy (outLeft32.begin(), outLeft32.end(), outLeft64.begin());
            std::copy (outRight32.begin(), outRight32.end(), outRight64.begin());
        }
        if (result != kResultOk)
            throw vst3host::HostError ("process failed (result " + std::to_string (result) + ")");

        // Dropping comes before keeping: a block that straddles the boundary loses its first skip
        // frames and yields the rest, up to what is still to be written.
        const auto skip = static_cast<std::size_t> (std::min<std::int64_t> (toSkip, block));
        toSkip -= static_cast<std::int64_t> (skip);
        const auto keep = static_cast<std::size_t> (
            std::min<std::int64_t> (toWrite, static_cast<std::int64_t> (frames - skip)));
        for (std::size_t i = 0; i < keep; ++i)
        {
            interleavedOut[i * width] = outLeft64[skip + i];
            // Mono output takes the left plug-in channel alone.
            if (width == 2)
                interleavedOut[i * width + 1] = outRight64[skip + i];
        }
        if (keep > 0)
        {
            sink.write (interleavedOut.data(), keep);
            outputMeter.pushInterleaved (interleavedOut.data(), keep);
        }
        toWrite -= static_cast<std::int64_t> (keep);
        // The callback may be empty. The fraction follows frames written, so it stays at 0 during
        // the pre-roll.
        if (progress)
            progress (total > 0 ? 1.0 - static_cast<double> (toWrite) / static_cast<double> (total)
                                : 1.0);
    }
    plugin.stop();

    // Both meters are finished before their peaks are read below.
    inputMeter.finish();
    outputMeter.finish();
    report.frames = total;
    report.inputSamplePeak = inputMeter.samplePeak();
    report.inputTruePeak = inputMeter.truePeak();
    report.outputSamplePeak = outputMeter.samplePeak();
    report.outputTruePeak = outputMeter.truePeak();
    return report;
}
} // namespace qm::render
