// lumenfold-snapshot [--theme T] [--scale S] [--out file.png] [--resources DIR]
// Renders Lumenfold's editor, as the plug-in lays it out and opens it, to a PNG while the
// built-in demo piece plays through the plug-in (meters and oscilloscopes show it).

#include "platform/iplug/igraphics/IGraphics.h"
#include "src/Params.h"
#include "tools/lumenfold-snapshot/OffscreenEditor.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>

namespace
{
// Writes to stderr, which keeps stdout for the result line of a successful run.
void usage()
{
    std::fprintf (stderr,
                  "usage: lumenfold-snapshot [--theme T] [--scale S] [--out file.png] "
                  "[--resources DIR]\n"
                  "  --theme T        0 to 8 or a theme's name, e.g. \"teal (dark)\" (default 0, "
                  "blue)\n"
                  "  --scale S        one of the editor's scales: 0.75 0.8 1 1.15 1.3 1.5 "
                  "(default 1)\n"
                  "  --out file.png   output file (default lumenfold-editor.png)\n"
                  "  --resources DIR  folder of fonts and logo (default: the build's)\n");
}

// Accepts a label spelled exactly as in the table, case included, or the plain decimal index: "3"
// matches, "03" does not. Without a match the result is empty.
std::optional<int> themeIndex (std::string const& text)
{
    auto const& labels = qm::params::ThemeLabels;
    for (std::size_t i = 0; i < labels.size(); ++i)
        if (text == labels[i] || text == std::to_string (i))
            return static_cast<int> (i);
    return {};
}

// Compares the number and not the text, so "1" and "1.0" both give index 2. The two checks after
// strtof reject text without a number and text with anything behind it, such as "1x". A valid
// number that is not in the table, such as 1.2, also gives an empty result.
std::optional<int> scaleIndex (std::string const& text)
{
    char* end = nullptr;
    float const factor = std::strtof (text.c_str(), &end);
    if (end == text.c_str() || *end != '\0')
        return {};
    auto const& scales = qm::params::Scales;
    for (std::size_t i = 0; i < scales.size(); ++i)
        if (factor == scales[i])
            return static_cast<int> (i);
    return {};
}
} // namespace

// Exit codes: 0 for success or help, 1 when rendering or writing fails, 2 for a bad command line.
// The options replace only theme and scale; the other settings stay as demoLook() gives them.
int main (int argc, char** argv)
{
    auto look = lumenfold::snapshot::demoLook();
    std::string out = "lumenfold-editor.png";
    std::string resources = LUMENFOLD_DEFAULT_RESOURCES;
    for (int i = 1; i < argc; ++i)
    {
        std::string const arg = argv[i];
        // An option in last place has no value, fails its test below and ends in the usage text
        // with code 2.
        bool const hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h")
        {
            usage();
            return 0;
        }
        if (arg == "--theme" && hasValue)
        {
            // The increment consumes the value, so argv[i] in the message below is the rejected
            // name itself.
            auto const theme = themeIndex (argv[++i]);
            if (! theme)
            {
                std::fprintf (stderr, "lumenfold-snapshot: no theme \"%s\"\n", argv[i]);
                return 2;
            }
            look.theme = *theme;
        }
        else if (arg == "--scale" && hasValue)
        {
            auto const scale = scaleIndex (argv[++i]);
            if (! scale)
            {
                std::fprintf (stderr,
                              "lumenfold-snapshot: the scale is one of 0.75 0.8 1 1.15 1.3 1.5\n");
                return 2;
            }
            look.scale = *scale;
        }
        else if (arg == "--out" && hasValue)
            out = argv[++i];
        else if (arg == "--resources" && hasValue)
            resources = argv[++i];
        else
        {
            usage();
            return 2;
        }
    }

    try
    {
        // Failures in setting up the plug-in or opening its editor arrive as exceptions and end in
        // the handler below with code 1.
        lumenfold::snapshot::OffscreenEditor editor (look, resources);
        // Three seconds of music: the oscilloscopes' whole window is filled.
        editor.play (180);
        auto const& g = editor.graphics();
        // Written after play() has returned, so the image shows the state after the last of the
        // 180 frames.
        if (! g.WritePNG (out))
        {
            std::fprintf (stderr, "lumenfold-snapshot: cannot write %s\n", out.c_str());
            return 1;
        }
        // Both indexes are valid here: they come from a match in themeIndex and scaleIndex or are
        // Look's defaults.
        std::printf ("%s: %d x %d pixels, theme \"%s\", scale %s\n", out.c_str(), g.WidthPixels(),
                     g.HeightPixels(),
                     qm::params::ThemeLabels[static_cast<std::size_t> (look.theme)],
                     qm::params::ScaleLabels[static_cast<std::size_t> (look.scale)]);
    }
    catch (std::exception const& e)
    {
        std::fprintf (stderr, "lumenfold-snapshot: %s\n", e.what());
        return 1;
    }
    return 0;
}
