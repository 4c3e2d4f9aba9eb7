// lumenfold-snapshot [--scale S] [--out file.png] [--resources DIR]
// Renders the editor's controls (1040 x 480 units) to a PNG at scale S, with the level meters
// fed for three quarters of a second.

#include "platform/iplug/igraphics/IGraphicsCairo.h"
#include "tools/lumenfold-snapshot/SnapshotEditor.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
void usage()
{
    std::fprintf (stderr,
                  "usage: lumenfold-snapshot [--scale S] [--out file.png] [--resources DIR]\n"
                  "  --scale S        device pixels per unit, 0.1 to 8 (default 1)\n"
                  "  --out file.png   output file (default lumenfold-snapshot.png)\n"
                  "  --resources DIR  folder of fonts and logo (default: the build's)\n");
}
} // namespace

int main (int argc, char** argv)
{
    float scale = 1.f;
    std::string out = "lumenfold-snapshot.png";
    std::string resources = LUMENFOLD_DEFAULT_RESOURCES;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h")
        {
            usage();
            return 0;
        }
        if (arg == "--scale" && hasValue)
        {
            char* end = nullptr;
            scale = std::strtof (argv[++i], &end);
            if (! end || *end != '\0' || ! (scale >= 0.1f && scale <= 8.f))
            {
                std::fprintf (stderr, "lumenfold-snapshot: scale must be a number from 0.1 to 8\n");
                return 2;
            }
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

    lumenfold::snapshot::SnapshotPlugin plugin;
    iplug::igraphics::IGraphicsCairo g (plugin, 1040, 480, 60, scale);
    // A clock of its own: the same picture every time.
    double nowMs = 0.0;
    g.SetClock ([&nowMs] { return nowMs; });
    g.AddResourcePath (resources);
    auto feeds = std::make_unique<lumenfold::snapshot::MeterFeeds>();
    lumenfold::snapshot::buildControls (g, *feeds);
    for (int frame = 0; frame < 45; ++frame)
    {
        feeds->offerFrame (frame);
        g.OnFrame();
        nowMs += 1000.0 / 60.0;
    }
    if (! g.WritePNG (out))
    {
        std::fprintf (stderr, "lumenfold-snapshot: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf ("%s: %d x %d pixels at scale %g\n", out.c_str(), g.WidthPixels(), g.HeightPixels(),
                 static_cast<double> (scale));
    return 0;
}
