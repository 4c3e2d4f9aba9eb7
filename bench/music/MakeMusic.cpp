// make_music: writes a synthesised piece of stereo music (CC0, made here from oscillators and
// noise) as a 32-bit float WAV, for the render benchmarks and the ceiling measurements.
//
//   make_music [--rate HZ] [--seconds S] [--seed N] OUT.wav
//
// A 124 bpm arrangement in eight-bar sections (pads; bass and drums; a lead on top; a
// breakdown), detuned band-limited saws through resonant filters, a sine-and-saw bass, kick,
// snare, claps and hi-hats of shaped noise, a small reverb, a mix-bus soft clipper, and a
// fade-out whose reverb tail decays into silence. Peaks reach -0.3 dBFS, loud enough that a
// limiter at -1 dBFS works on every beat. The same arguments give the same samples.
#include "bench/music/Synth.h"

#include <sndfile.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main (int argc, char** argv)
{
    double rate = 48000.0;
    double seconds = 60.0;
    unsigned seed = 1;
    std::string out;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--rate" && i + 1 < argc)
            rate = std::atof (argv[++i]);
        else if (arg == "--seconds" && i + 1 < argc)
            seconds = std::atof (argv[++i]);
        else if (arg == "--seed" && i + 1 < argc)
            seed = static_cast<unsigned> (std::strtoul (argv[++i], nullptr, 10));
        else if (! arg.empty() && arg[0] != '-' && out.empty())
            out = arg;
        else
        {
            std::fprintf (stderr,
                          "usage: make_music [--rate HZ] [--seconds S] [--seed N] OUT.wav\n");
            return 2;
        }
    }
    if (out.empty() || ! (rate >= 8000.0 && rate <= 384000.0) || ! (seconds > 0.0))
    {
        std::fprintf (stderr, "usage: make_music [--rate HZ] [--seconds S] [--seed N] OUT.wav\n");
        return 2;
    }

    const std::vector<float> frames = qm::music::makePiece (rate, seconds, seed);
    SF_INFO info{};
    info.channels = 2;
    info.samplerate = static_cast<int> (rate);
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open (out.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
    {
        std::fprintf (stderr, "make_music: cannot write %s: %s\n", out.c_str(),
                      sf_strerror (nullptr));
        return 1;
    }
    const auto count = static_cast<sf_count_t> (frames.size() / 2);
    const bool ok = sf_writef_float (file, frames.data(), count) == count;
    if (sf_close (file) != 0 || ! ok)
    {
        std::fprintf (stderr, "make_music: short write to %s\n", out.c_str());
        return 1;
    }
    return 0;
}
