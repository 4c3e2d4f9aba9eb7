/*
 * Turns the argument list into an Options value and builds the help text and default output name.
 * Plug-in parameters come from one table that both the parser and the help read, so their spelling
 * and order stay in step. parseOptions makes a single pass from left to right, hands values to the
 * two number parsers and throws UsageError at the first argument it cannot follow. Whether a
 * parameter value lies within the plug-in's range is not checked here; applySettings does that
 * once the plug-in can be asked.
 */
#include "tools/lumenfold-render/Options.h"

#include "src/Parameters.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace qm::render
{
namespace
{
// One row per parameter. The index subscripts qm::params::Parameters without a check, so it has to
// follow any reordering of that table.
struct ParameterOption
{
    const char* option;
    /** Index of the parameter in the plug-in's table. */
    std::size_t parameter;
    const char* valueName;
    const char* help;
};

// Command-line names of the plug-in's parameters, in the order --help lists them.
constexpr std::array<ParameterOption, qm::params::ParameterCount> parameterOptions{{
    {"--threshold", 1, "DB", "limiter threshold"},
    {"--drive", 0, "DB", "input gain"},
    {"--normalize", 2, "DB", "output ceiling in normalize mode"},
    {"--compensate", 3, "DB", "output gain in compensate mode"},
    {"--preserve", 4, "PCT", "transient preservation"},
    {"--saturate", 5, "PCT", "soft saturation"},
}};

// "  --threshold DB    limiter threshold, -20..0 dB" for each parameter option.
std::string parameterHelp()
{
    std::string text;
    for (const auto& o : parameterOptions)
    {
        const auto& p = qm::params::Parameters[o.parameter];
        // snprintf cuts at 159 characters plus the terminator, so a long help text is shortened
        // and cannot overrun the buffer.
        char line[160];
        std::snprintf (line, sizeof (line), "      %s %s", o.option, o.valueName);
        std::string entry = line;
        // Pads to column 24, where the descriptions in usageText start: "      --threshold DB" has
        // 20 characters and gets 4 spaces. An entry of 24 or more still gets one space.
        entry.resize (std::max<std::size_t> (entry.size() + 1, 24), ' ');
        // %g drops trailing zeros, so a limit of -20.0 reads as -20.
        std::snprintf (line, sizeof (line), "%s, %g..%g %s\n", o.help, p.minValue, p.maxValue,
                       p.label);
        text += entry + line;
    }
    return text;
}

double parseNumber (const std::string& option, const std::string& text)
{
    double value = 0.0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    // std::from_chars accepts a minus sign but no plus sign, so "+3" has its sign skipped first.
    if (begin != end && *begin == '+')
        ++begin;
    // from_chars ignores the locale: the decimal separator is a point on any system.
    const auto [ptr, error] = std::from_chars (begin, end, value);
    // The ptr test rejects trailing text such as "3dB". The isfinite test is needed because
    // from_chars itself accepts "inf" and "nan".
    if (error != std::errc() || ptr != end || begin == end || ! std::isfinite (value))
        throw UsageError (option + " needs a number, not '" + text + "'");
    return value;
}

// Both limits are inclusive. A number too large for int is reported by from_chars as an error, so
// it gets the same message as one outside the limits. Unlike parseNumber, this accepts no leading
// plus.
int parseInteger (const std::string& option, const std::string& text, int low, int high)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars (text.data(), end, value);
    if (error != std::errc() || ptr != end || text.empty() || value < low || value > high)
    {
        throw UsageError (option + " needs a whole number from " + std::to_string (low) + " to " +
                          std::to_string (high) + ", not '" + text + "'");
    }
    return value;
}
} // namespace

// Repeating a single-value option overwrites the earlier value, while repeated plug-in parameters
// are all appended in order.
Options parseOptions (const std::vector<std::string>& args)
{
    Options options;
    bool onlyFiles = false;
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        // A copy, because an inline value is cut off it below.
        std::string arg = args[i];
        // The empty test has to come before arg[0]. A lone "-" counts as a file name, not as an
        // option.
        if (onlyFiles || arg.empty() || arg[0] != '-' || arg == "-")
        {
            // An empty input means that none was given, so this test can tell a second file from
            // the first; that is also why an empty name is refused.
            if (! options.input.empty())
                throw UsageError ("more than one input file: '" + options.input + "' and '" + arg +
                                  "'");
            if (arg.empty())
                throw UsageError ("empty input file name");
            options.input = arg;
            continue;
        }
        if (arg == "--")
        {
            // From here on "--quiet", or even another "--", is taken as a file name.
            onlyFiles = true;
            continue;
        }

        // --name=value and --name value are both accepted.
        std::optional<std::string> inlineValue;
        // Only names with two dashes are split, and only at the first '=': "--out=a=b.wav" gives
        // "--out" and "a=b.wav", while "-o=x" stays whole and ends up as an unknown option.
        if (const auto eq = arg.find ('='); arg.rfind ("--", 0) == 0 && eq != std::string::npos)
        {
            inlineValue = arg.substr (eq + 1);
            arg.resize (eq);
        }
        // Moves i past the argument it takes, so a branch may call it only once. The next argument
        // is taken whatever it looks like: "--threshold -6" works, and "--out --quiet" names a
        // file "--quiet".
        auto value = [&]() -> std::string
        {
            if (inlineValue)
                return *inlineValue;
            if (i + 1 >= args.size())
                throw UsageError (arg + " needs a value");
            return args[++i];
        };
        // Makes "--bypass=0" an error; otherwise it would switch the bypass on.
        auto noValue = [&]
        {
            if (inlineValue)
                throw UsageError (arg + " takes no value");
        };

        if (arg == "-h" || arg == "--help")
        {
            noValue();
            // Parsing goes on after this, so a later bad argument still throws even though help
            // was asked for.
            options.help = true;
        }
        else if (arg == "-o" || arg == "--out")
        {
            options.output = value();
            // An empty string in Options stands for "not given", so an explicit empty value would
            // silently select the default.
            if (options.output.empty())
                throw UsageError ("--out needs a file name");
        }
        else if (arg == "--bundle")
        {
            options.bundle = value();
            if (options.bundle.empty())
                throw UsageError ("--bundle needs a path");
        }
        else if (arg == "--block")
            options.blockSize = parseInteger (arg, value(), 1, 65536);
        else if (arg == "--rate")
            options.demoRate = parseInteger (arg, value(), 8000, 384000);
        else if (arg == "--gain-mode")
        {
            const std::string mode = value();
            if (mode == "compensate")
                options.gainMode = GainMode::compensate;
            else if (mode == "normalize")
                options.gainMode = GainMode::normalize;
            else
                throw UsageError ("--gain-mode is 'compensate' or 'normalize', not '" + mode + "'");
        }
        else if (arg == "--bypass")
        {
            noValue();
            options.bypass = true;
        }
        else if (arg == "--list-params")
        {
            noValue();
            options.listParameters = true;
        }
        else if (arg == "-q" || arg == "--quiet")
        {
            noValue();
            options.quiet = true;
        }
        else
        {
            // The value is fetched only after a name matches, so an unknown option is reported by
            // its own name even when nothing follows it.
            bool known = false;
            for (const auto& p : parameterOptions)
            {
                if (arg == p.option)
                {
                    // Stored under the plug-in's name, not the option's, because applySettings
                    // looks it up by that name. The value stays in plain units such as dB.
                    options.parameters.emplace_back (qm::params::Parameters[p.parameter].name,
                                                     parseNumber (arg, value()));
                    known = true;
                    break;
                }
            }
            if (! known)
                throw UsageError ("unknown option '" + arg + "' (see --help)");
        }
    }
    return options;
}

// "music/take.flac" becomes "music/take-lumenfold.wav". A bare file name has an empty parent path
// and so stays in the current folder.
std::string defaultOutputPath (const std::string& input)
{
    if (input.empty())
        return "lumenfold-demo.wav";
    std::filesystem::path path (input);
    // stem() drops only the last extension: "a.b.wav" keeps "a.b".
    const auto stem = path.stem().string();
    return (path.parent_path() / (stem + "-lumenfold.wav")).string();
}

std::string usageText (const std::string& program)
{
    // The raw strings are printed exactly as they stand, indentation included. The parameter lines
    // are spliced in between, so their limits follow the plug-in's table.
    return "Usage: " + program + R"( [options] [INPUT]

Renders INPUT (WAV, FLAC or any other format libsndfile reads; mono or stereo)
through the Lumenfold VST3 plug-in at the file's own sample rate and writes a
32-bit float WAV file. Mono input is fed to both plug-in channels and written
as mono. Without INPUT a built-in demo piece (6 s of loud stereo music) is
rendered to lumenfold-demo.wav.

The plug-in's latency is compensated: the first LATENCY output frames are
dropped and the tail is flushed with silence, so the output lines up sample
for sample with the input and has its length. Half a second of silence is run
through the plug-in before the input (and dropped), so that its parameter
smoothing has settled when the audio starts.

Prints how many input samples were not finite (NaN or infinity: the plug-in
processes them as silence, and the meters measure them so), the reported
latency and the sample peak (dBFS) and true peak (dBTP) of the input and the
output. The true peak is measured as ITU-R BS.1770-4 Annex 2 specifies, as
loudness meters show it: the largest magnitude of the signal interpolated by
the Annex's 48-tap polyphase filter, four times oversampled below 88.2 kHz
(32, 44.1, 48 kHz); at higher rates the recommendation allows less
oversampling, so 88.2 and 96 kHz are oversampled twice (phases 0 and 2 of the
same filter) and 176.4 kHz and above not at all (the sample peak). The
interpolated points fall between the samples, so the true peak can read up to
about 0.1 dB below the sample peak.

Options:
  -o, --out FILE        output file (default: INPUT-lumenfold.wav beside the
                        input; never the input itself). A regular file is
                        replaced once the render is complete; a device or a
                        FIFO (/dev/null, a pipe) is written into
      --bundle PATH     Lumenfold.vst3 bundle or its .so (default: the build
                        tree's bundle, then ~/.vst3/Lumenfold.vst3)
      --block N         frames per process call, 1..65536 (default 512)
)" + parameterHelp() +
           R"(      --gain-mode MODE  'compensate' (ceiling = threshold + compensate) or
                        'normalize' (ceiling = normalize)
      --bypass          switch on the plug-in's own bypass
      --rate HZ         sample rate of the demo piece (default 48000)
      --list-params     print the plug-in's parameters and exit
  -q, --quiet           no progress messages on stderr
  -h, --help            this text

Exit status: 0 done, 1 failure (file, bundle or plug-in), 2 bad command line.
)";
}
} // namespace qm::render
