// lumenfold-render: renders an audio file (or a demo piece) through the Lumenfold VST3 bundle.

#include "tools/lumenfold-render/AudioFile.h"
#include "tools/lumenfold-render/DemoSignal.h"
#include "tools/lumenfold-render/Options.h"
#include "tools/lumenfold-render/OutputTarget.h"
#include "tools/lumenfold-render/Progress.h"
#include "tools/lumenfold-render/Renderer.h"
#include "tools/lumenfold-render/TruePeakMeter.h"
#include "tools/vst3host/Vst3Host.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#ifndef LUMENFOLD_DEFAULT_BUNDLE
#define LUMENFOLD_DEFAULT_BUNDLE ""
#endif

namespace fs = std::filesystem;
using namespace qm::render;

namespace
{
// main returns 2 for a UsageError and 1 for every other std::exception.
constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

// Adapts AudioFileReader to the interface that render() pulls blocks from; the reader is a member
// and lives as long as the source.
class FileSource final : public FrameSource
{
public:
    explicit FileSource (const std::string& path)
        : reader (path)
    {
    }
    int channels() const override { return reader.channels(); }
    double sampleRate() const override { return reader.sampleRate(); }
    std::int64_t frames() const override { return reader.frames(); }
    std::size_t read (double* out, std::size_t count) override { return reader.read (out, count); }

private:
    AudioFileReader reader;
};

// Adapts AudioFileWriter to the interface that render() writes to. close() is not part of
// FrameSink, so run() keeps the concrete type and calls it itself once the render has returned.
class FileSink final : public FrameSink
{
public:
    // The writer works on the target's descriptor, so the target has to outlive the sink; run()
    // declares it first for that reason.
    FileSink (const OutputTarget& target, const std::string& name, int channels, double rate)
        : writer (target.descriptor(), name, channels, rate)
    {
    }
    void write (const double* frames, std::size_t count) override { writer.write (frames, count); }
    void close() { writer.close(); }

private:
    AudioFileWriter writer;
};

// Returns an explicitly requested path without looking at the disk. Otherwise the built-in default
// is tried before the one under HOME, and the first whose library exists wins; if none does, the
// HostError lists each path tried.
std::string findBundle (const std::string& requested)
{
    if (! requested.empty())
        return requested;
    std::vector<std::string> candidates;
    if (std::string (LUMENFOLD_DEFAULT_BUNDLE).size() > 0)
        candidates.emplace_back (LUMENFOLD_DEFAULT_BUNDLE);
    if (const char* home = std::getenv ("HOME"))
        candidates.push_back (std::string (home) + "/.vst3/Lumenfold.vst3");
    std::string tried;
    for (const auto& candidate : candidates)
    {
        // With an error code, exists() returns false instead of throwing, so a candidate that
        // cannot be examined is passed over and the next one is tried.
        std::error_code error;
        if (fs::exists (qm::vst3host::Module::libraryPathOf (candidate), error))
            return candidate;
        tried += "\n  " + candidate;
    }
    throw qm::vst3host::HostError ("no Lumenfold.vst3 bundle found (give --bundle PATH); tried:" +
                                   tried);
}

// Formats a linear peak with an explicit sign and two decimals: 0.5 gives 20 log10 0.5 = -6.0206,
// printed as "-6.02 dBFS". Zero has no finite level and prints as "-inf".
std::string decibels (double linear, const char* unit)
{
    const double db = TruePeakMeter::toDecibels (linear);
    char text[48];
    if (std::isinf (db))
        std::snprintf (text, sizeof (text), "-inf %s", unit);
    else
        std::snprintf (text, sizeof (text), "%+.2f %s", db, unit);
    return text;
}

// The input is never overwritten, not even through another spelling or a hard link.
void refuseSameFile (const std::string& input, const std::string& output)
{
    std::error_code error;
    // Comparing canonical paths catches other spellings and symbolic links, even when the output
    // does not exist yet. Hard links have different canonical paths, so equivalent() compares the
    // files themselves, which needs an existing output.
    const bool same = fs::weakly_canonical (input, error) == fs::weakly_canonical (output, error) ||
                      (fs::exists (output, error) && fs::equivalent (input, output, error));
    if (same)
        throw UsageError ("the output '" + output + "' is the input file; choose another --out");
    if (fs::is_directory (output, error))
        throw UsageError ("the output '" + output + "' is a folder");
}

void refuseMissingFolder (const std::string& output)
{
    std::error_code error;
    // A bare name such as "out.wav" has an empty parent path, which would fail the folder test;
    // making it absolute first yields the current folder.
    const auto folder = fs::absolute (output, error).parent_path();
    if (! fs::is_directory (folder, error))
        throw std::runtime_error ("cannot write '" + output + "': no folder '" + folder.string() +
                                  "'");
}

// Prints one line per parameter. The range comes from converting the normalized ends 0 and 1 to
// plain values, and the default is stored normalized, so the plug-in's own display text is used
// for it.
void listParameters (const qm::vst3host::Plugin& plugin)
{
    for (const auto& p : plugin.parameters())
    {
        std::printf ("%6u  %-14s %8.2f .. %-8.2f default %-10s %s\n", p.id, p.title.c_str(),
                     plugin.plainValue (p.id, 0.0), plugin.plainValue (p.id, 1.0),
                     plugin.displayText (p.id, p.defaultNormalized).c_str(), p.units.c_str());
    }
}

// Carries out one invocation and returns 0 on success; failures leave as exceptions, which main
// turns into exit codes.
int run (const Options& options, const std::string& program)
{
    if (options.help)
    {
        std::cout << usageText (program);
        return 0;
    }

    // Listing needs just the bundle, so it comes before the input and output checks and works
    // without either.
    if (options.listParameters)
    {
        qm::vst3host::Module module (findBundle (options.bundle));
        qm::vst3host::Plugin plugin (
            module, qm::vst3host::Plugin::findAudioClass (module, "Lumenfold"), "lumenfold-render");
        listParameters (plugin);
        return 0;
    }

    std::unique_ptr<FrameSource> source;
    if (options.input.empty())
    {
        // The demo signal is interleaved stereo, hence the channel count of 2.
        source = std::make_unique<MemorySource> (makeDemoSignal (options.demoRate, demoSeconds), 2,
                                                 options.demoRate);
    }
    else
    {
        std::error_code error;
        if (! fs::is_regular_file (options.input, error))
            throw std::runtime_error ("cannot read '" + options.input + "': no such file");
        source = std::make_unique<FileSource> (options.input);
        // A file may hold any number of channels, but FrameSource promises 1 or 2, so others are
        // turned away before render() sees them.
        if (source->channels() != 1 && source->channels() != 2)
        {
            throw std::runtime_error ("'" + options.input + "' has " +
                                      std::to_string (source->channels()) +
                                      " channels; only mono and stereo files are supported");
        }
    }

    const std::string output =
        options.output.empty() ? defaultOutputPath (options.input) : options.output;
    // This also covers a default output path derived from the input; the demo piece has no input
    // file to protect.
    if (! options.input.empty())
        refuseSameFile (options.input, output);
    // Checked before the plug-in is loaded, so a mistyped folder fails at once and not after a
    // long render.
    refuseMissingFolder (output);

    const std::string bundle = findBundle (options.bundle);
    // The module is declared before the plug-in, so it is destroyed after it and the library
    // outlasts the object created from it.
    qm::vst3host::Module module (bundle);
    qm::vst3host::Plugin plugin (module, qm::vst3host::Plugin::findAudioClass (module, "Lumenfold"),
                                 "lumenfold-render");
    RenderSettings settings;
    settings.blockSize = options.blockSize;
    settings.parameters = options.parameters;
    settings.gainMode = options.gainMode;
    settings.bypass = options.bypass;

    // A regular file is replaced only once the render is complete; a device or a FIFO is
    // written into.
    RenderReport report;
    {
        // If anything below throws, commit() is not reached. Destruction runs in reverse order:
        // progress, then the sink, then the target whose descriptor the sink uses.
        OutputTarget target (output);
        // The output takes the source's channel count and rate, because the render delivers one
        // output frame for each input frame.
        FileSink sink (target, output, source->channels(), source->sampleRate());
        Progress progress (stderr, ! options.quiet, "lumenfold-render:");
        report = render (plugin, *source, sink, settings,
                         [&progress] (double fraction) { progress.update (fraction); });
        // Closing comes before the commit so that the writer has finished with the file when it
        // takes its final place; an exception from close() skips the commit as well.
        sink.close();
        target.commit();
        char summary[96];
        std::snprintf (summary, sizeof (summary), "rendered %lld frames (%.2f s of audio)",
                       static_cast<long long> (report.frames),
                       static_cast<double> (report.frames) / source->sampleRate());
        progress.finish (summary);
    }

    // These notes wait until after the render because, without --gain-mode, the mode in effect is
    // known only from the plug-in's state.
    for (const auto& [name, value] : options.parameters)
    {
        if (name == "normalize" && report.gainMode != GainMode::normalize)
            std::cerr << "note: --normalize acts only in normalize mode (--gain-mode normalize)\n";
        if (name == "compensate" && report.gainMode != GainMode::compensate)
            std::cerr << "note: --compensate acts only in compensate mode\n";
    }

    const double rate = source->sampleRate();
    std::printf ("input:       %s (%d ch, %.0f Hz, %.3f s)\n",
                 options.input.empty() ? "demo piece" : options.input.c_str(), source->channels(),
                 rate, static_cast<double> (report.frames) / rate);
    std::printf ("non-finite:  %lld input samples (NaN or infinity; processed as silence)\n",
                 static_cast<long long> (report.nonFiniteInputSamples));
    // Samples become milliseconds at the source's rate: 240 samples at 48000 Hz print as 5.00 ms.
    std::printf ("latency:     %u samples (%.2f ms), compensated in the output\n",
                 report.latencySamples, 1000.0 * report.latencySamples / rate);
    std::printf ("input peak:  %s sample, %s true\n",
                 decibels (report.inputSamplePeak, "dBFS").c_str(),
                 decibels (report.inputTruePeak, "dBTP").c_str());
    std::printf ("output peak: %s sample, %s true\n",
                 decibels (report.outputSamplePeak, "dBFS").c_str(),
                 decibels (report.outputTruePeak, "dBTP").c_str());
    // The ceiling is unset when the plug-in lacks the parameters behind it, and under bypass it
    // does not apply to the output.
    if (report.ceilingDecibels && ! options.bypass)
    {
        const bool normalize = report.gainMode == GainMode::normalize;
        std::printf ("ceiling:     %+.2f dBFS (%s)\n", *report.ceilingDecibels,
                     normalize ? "normalize mode: normalize"
                               : "compensate mode: threshold + compensate");
        // Both levels are in decibels, so their difference is the excess: a peak of -0.98 against
        // a ceiling of -1.00 gives 0.02 and prints the note. Silent output gives minus infinity
        // and prints none.
        const double over =
            TruePeakMeter::toDecibels (report.outputSamplePeak) - *report.ceilingDecibels;
        // An excess below half of the last printed digit would show as 0.00 dB, so it is not
        // reported.
        if (over > 0.005)
            std::printf ("note:        the output's sample peak is %.2f dB above the ceiling\n",
                         over);
    }
    std::printf ("output:      %s\n", output.c_str());
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    const std::string program =
        argc > 0 ? fs::path (argv[0]).filename().string() : "lumenfold-render";
    // Option parsing sits inside the try so that a bad option is reported like any other failure.
    // Handlers are tried in order, so UsageError stands before std::exception to keep its own exit
    // code.
    try
    {
        const Options options = parseOptions (std::vector<std::string> (argv + 1, argv + argc));
        return run (options, program);
    }
    catch (const UsageError& e)
    {
        std::cerr << program << ": " << e.what() << "\n";
        return exitUsage;
    }
    catch (const std::exception& e)
    {
        std::cerr << program << ": " << e.what() << "\n";
        return exitFailure;
    }
}
