/*
 * Exercises the command-line parser of the render tool: parseOptions turns a list of arguments,
 * without the program name, into an options structure or throws UsageError. The tests cover the
 * mapping to parameter names, defaults and flags, and the messages for rejected input. Two helpers
 * that need no parsing, the default output path and the usage text, are checked directly.
 */
#include "tools/lumenfold-render/Options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using qm::render::GainMode;
using qm::render::parseOptions;
using qm::render::UsageError;

TEST (RenderOptions, MapsEveryParameterOptionToThePluginsParameterName)
{
    const auto options =
        parseOptions ({"in.wav", "--threshold", "-3", "--drive", "+6", "--preserve=30",
                       "--saturate", "20", "--normalize", "-2", "--compensate", "1.5"});
    EXPECT_EQ (options.input, "in.wav");
    // The vectors are compared element by element, so the parameters must keep the order of the
    // command line. Preserve and saturate carry the prefix \"Sr1:\", the others do not. The input
    // also mixes the spellings \"--name value\" and \"--name=value\", and a leading plus sign must
    // parse.
    const std::vector<std::pair<std::string, double>> expected{
        {"threshold", -3.0},    {"drive", 6.0},      {"Sr1:preserve", 30.0},
        {"Sr1:saturate", 20.0}, {"normalize", -2.0}, {"compensate", 1.5}};
    EXPECT_EQ (options.parameters, expected);
}

TEST (RenderOptions, ReadsModesFlagsAndDefaults)
{
    const auto defaults = parseOptions ({});
    EXPECT_TRUE (defaults.input.empty());
    EXPECT_EQ (defaults.blockSize, 512);
    // An absent gain mode stays distinguishable from an explicitly chosen one.
    EXPECT_FALSE (defaults.gainMode.has_value());
    EXPECT_FALSE (defaults.bypass);

    // The argument after \"--\" is taken as the input even though it starts with a dash; without
    // the separator it would look like an option.
    const auto options =
        parseOptions ({"--gain-mode", "normalize", "--bypass", "--block=64", "-o", "out.wav",
                       "--bundle", "/b/Lumenfold.vst3", "-q", "--", "-odd-name.wav"});
    EXPECT_EQ (options.gainMode, GainMode::normalize);
    EXPECT_TRUE (options.bypass);
    EXPECT_TRUE (options.quiet);
    EXPECT_EQ (options.blockSize, 64);
    EXPECT_EQ (options.output, "out.wav");
    EXPECT_EQ (options.bundle, "/b/Lumenfold.vst3");
    EXPECT_EQ (options.input, "-odd-name.wav");
    EXPECT_EQ (parseOptions ({"--gain-mode=compensate"}).gainMode, GainMode::compensate);
}

TEST (RenderOptions, RefusesMalformedCommandLinesWithAMessageNamingTheFault)
{
    // Each pair holds the arguments and a fragment the message must contain, so the rest of the
    // wording is free to change. Some cases lie close to valid input: \"-3dB\" begins with a
    // number, \"nan\" is something common number parsers accept, and 12.5 is a number within the
    // block range but not a whole one.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"--threshold"}, "--threshold needs a value"},
        {{"--threshold", "loud"}, "needs a number"},
        {{"--threshold", "-3dB"}, "needs a number"},
        {{"--drive", "nan"}, "needs a number"},
        {{"--block", "0"}, "from 1 to 65536"},
        {{"--block", "12.5"}, "whole number"},
        {{"--gain-mode", "loudest"}, "'compensate' or 'normalize'"},
        {{"--bypass=yes"}, "takes no value"},
        {{"a.wav", "b.wav"}, "more than one input"},
        {{"--out="}, "--out needs a file name"},
    };
    for (const auto& [args, message] : cases)
    {
        try
        {
            parseOptions (args);
            ADD_FAILURE() << "accepted: " << args.front();
        }
        catch (const UsageError& e)
        {
            EXPECT_NE (std::string (e.what()).find (message), std::string::npos)
                << "message '" << e.what() << "' lacks '" << message << "'";
        }
    }
}

TEST (RenderOptions, PutsTheDefaultOutputBesideTheInput)
{
    // The extension is replaced and the folder kept; an empty input path gives the fixed demo
    // name.
    EXPECT_EQ (qm::render::defaultOutputPath ("/music/song.flac"), "/music/song-lumenfold.wav");
    EXPECT_EQ (qm::render::defaultOutputPath ("take.wav"), "take-lumenfold.wav");
    EXPECT_EQ (qm::render::defaultOutputPath (""), "lumenfold-demo.wav");
}

TEST (RenderOptions, HelpMentionsLatencyCompensation)
{
    const auto text = qm::render::usageText ("lumenfold-render");
    EXPECT_NE (text.find ("latency is compensated"), std::string::npos);
    EXPECT_TRUE (parseOptions ({"--help"}).help);
}
} // namespace
