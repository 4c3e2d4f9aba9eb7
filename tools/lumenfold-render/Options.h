#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace qm::render
{
/** A command line the tool cannot follow; the message names the fault. */
class UsageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/** How the limiter's output gain is chosen (part of the plug-in's state). */
enum class GainMode
{
    compensate = 0,
    normalize = 1,
};

/** Everything the command line asks for. */
struct Options
{
    /** Input file; empty: render the built-in demo piece. */
    std::string input;
    /** Output file; empty: the default next to the input (or "lumenfold-demo.wav"). */
    std::string output;
    /** Bundle (a .vst3 folder or its .so); empty: the default search. */
    std::string bundle;
    /** Frames per process call, 1 to 65536. */
    int blockSize = 512;
    /** Sample rate of the demo piece in Hz (only without an input file). */
    double demoRate = 48000.0;
    /** Plug-in parameter values by the plug-in's parameter name, in command-line order. */
    std::vector<std::pair<std::string, double>> parameters;
    /** Gain mode to put into the plug-in's state; unset keeps the plug-in's own. */
    std::optional<GainMode> gainMode;
    /** The plug-in's own bypass (latency-compensated pass-through). */
    bool bypass = false;
    /** Print the plug-in's parameters and exit. */
    bool listParameters = false;
    /** Print the usage text and exit. */
    bool help = false;
    /** No progress messages on stderr (the report on stdout stays). */
    bool quiet = false;
};

/** Parses the arguments after the program name; throws UsageError. */
Options parseOptions (const std::vector<std::string>& args);

/** The usage text for --help. */
std::string usageText (const std::string& program);

/** The output path used when --out is not given. */
std::string defaultOutputPath (const std::string& input);
} // namespace qm::render
