/*
 * Synthesises a stereo piece by adding voices into one zeroed buffer and then shaping its level as
 * a whole. The chord layer goes in first over the full length; a loop over the beats then adds a
 * kick on each beat, a toned noise hit on odd beats and a short bright hit halfway between beats.
 * The voices write through Stereo, which drops frames past the end, so tails need no trimming. The
 * noise hits share one random generator, so changing their order or length changes the later hits
 * too. Edge fades, a normalise, tanh and a second normalise follow in that order.
 */
#include "tools/lumenfold-render/DemoSignal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <stdexcept>

namespace qm::render
{
namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr double beatSeconds = 0.5;                // 120 beats per minute
constexpr double peakLinear = 0.98855309465693886; // -0.1 dBFS

// Equal temperament around note 69 = 440 Hz: note 57 gives 440 * 2^-1 = 220 Hz.
double midiToHertz (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }

// A bright tone: the first eight harmonics of a sawtooth.
double sawtooth (double phase)
{
    double y = 0.0;
    for (int k = 1; k <= 8; ++k)
        y += std::sin (k * phase) / k;
    return y;
}

struct Stereo
{
    // A reference, so passing Stereo by value still mixes into the caller's vector, which must
    // outlive it.
    std::vector<double>& frames;
    void add (std::size_t frame, double left, double right)
    {
        // For 10 samples (5 frames) frame 4 passes because 9 < 10, while frame 5 would need index
        // 11 and is dropped.
        if (2 * frame + 1 < frames.size())
        {
            frames[2 * frame] += left;
            frames[2 * frame + 1] += right;
        }
    }
};

void addChords (Stereo out, double rate, std::size_t total)
{
    // C major, A minor, F major, G major: one chord per bar of four beats.
    constexpr std::array<std::array<int, 4>, 4> chords{
        {{48, 60, 64, 67}, {45, 57, 60, 64}, {41, 57, 60, 65}, {43, 55, 59, 62}}};
    // At 48000 Hz this is 96000 frames. The rate check in makeDemoSignal keeps it above zero,
    // which the division and remainder below rely on.
    const auto barFrames = static_cast<std::size_t> (4 * beatSeconds * rate);
    for (std::size_t i = 0; i < total; ++i)
    {
        const std::size_t bar = i / barFrames;
        const auto& chord = chords[bar % chords.size()];
        const double t = static_cast<double> (i) / rate;
        const double inBar = static_cast<double> (i % barFrames) / rate;
        // A 20 ms linear attack from 0, then a decay from 1.0 towards 0.6; one second into the bar
        // it is about 0.75.
        const double envelope = std::min (1.0, inBar / 0.02) * (0.6 + 0.4 * std::exp (-inBar));
        double left = 0.0;
        double right = 0.0;
        for (std::size_t v = 0; v < chord.size(); ++v)
        {
            // The first note of a chord is its lowest and gets about twice the gain of the others,
            // which makes it the bass line.
            const double f = midiToHertz (chord[v]);
            // Slightly detuned copies left and right give the chord some width.
            const double gain = v == 0 ? 0.35 : 0.18;
            left += gain * sawtooth (twoPi * f * 0.998 * t);
            right += gain * sawtooth (twoPi * f * 1.002 * t);
        }
        out.add (i, envelope * left, envelope * right);
    }
}

void addKick (Stereo out, double rate, std::size_t start)
{
    const auto length = static_cast<std::size_t> (0.35 * rate);
    double phase = 0.0;
    for (std::size_t i = 0; i < length; ++i)
    {
        const double t = static_cast<double> (i) / rate;
        const double f = 45.0 + 110.0 * std::exp (-t / 0.03);
        // The pitch falls from 155 Hz towards 45 Hz, so the phase is summed step by step;
        // multiplying the current f by t would bend the pitch wrongly.
        phase += twoPi * f / rate;
        const double y = 1.6 * std::exp (-t / 0.12) * std::sin (phase);
        out.add (start + i, y, y);
    }
}

void addNoiseHit (Stereo out, double rate, std::size_t start, std::mt19937& noise, double gain,
                  double decaySeconds, double pan, double toneHertz)
{
    // Six time constants: the tail is cut where exp(-6) leaves about 0.25 % of the level. A decay
    // of 0.05 s at 48000 Hz gives 14400 frames.
    const auto length = static_cast<std::size_t> (6 * decaySeconds * rate);
    double previous = 0.0;
    for (std::size_t i = 0; i < length; ++i)
    {
        const double t = static_cast<double> (i) / rate;
        // The generator yields 0 to 4294967295; dividing by half of that and subtracting 1 maps it
        // onto -1 to 1.
        const double white = static_cast<double> (noise()) / 2147483647.5 - 1.0;
        // The first difference tilts the noise towards the highs.
        const double bright = toneHertz > 0.0 ? white : white - previous;
        previous = white;
        // A toneHertz of 0 doubles as a switch: no sine, and the differenced noise above instead
        // of the plain one.
        const double tone = toneHertz > 0.0 ? 0.6 * std::sin (twoPi * toneHertz * t) : 0.0;
        const double y = gain * std::exp (-t / decaySeconds) * (bright + tone);
        // A pan of 0.4 scales left by 0.6 and right by 1.4; 0 keeps both equal.
        out.add (start + i, y * (1.0 - pan), y * (1.0 + pan));
    }
}
} // namespace

std::vector<double> makeDemoSignal (double sampleRate, double seconds)
{
    // Written as negated comparisons so that NaN, for which each comparison is false, is rejected
    // too.
    if (! (sampleRate >= 8000.0 && sampleRate <= 384000.0) || ! (seconds > 0.0))
        throw std::invalid_argument ("demo signal: sample rate or length out of range");
    const auto total = static_cast<std::size_t> (std::llround (seconds * sampleRate));
    std::vector<double> frames (2 * total, 0.0);
    Stereo out{frames};
    std::mt19937 noise (20261219u);

    addChords (out, sampleRate, total);
    const auto beatFrames = static_cast<std::size_t> (beatSeconds * sampleRate);
    for (std::size_t beat = 0; beat * beatFrames < total; ++beat)
    {
        const std::size_t start = beat * beatFrames;
        addKick (out, sampleRate, start);
        // Beats count from 0, so the odd ones are the second and fourth of a bar.
        if (beat % 2 == 1)
            addNoiseHit (out, sampleRate, start, noise, 0.9, 0.05, 0.0, 190.0);
        addNoiseHit (out, sampleRate, start + beatFrames / 2, noise, 0.35, 0.012, 0.4, 0.0);
    }

    // Short fades keep the ends free of clicks.
    const auto fade = std::min (total / 2, static_cast<std::size_t> (0.005 * sampleRate));
    // The length is capped at half the piece so that the two fades cannot overlap. At i = 0 the
    // outermost frame on either side becomes exactly 0; with a fade of 0 frames the loop and its
    // division are skipped.
    for (std::size_t i = 0; i < fade; ++i)
    {
        const double g = static_cast<double> (i) / static_cast<double> (fade);
        for (std::size_t ch = 0; ch < 2; ++ch)
        {
            frames[2 * i + ch] *= g;
            frames[2 * (total - 1 - i) + ch] *= g;
        }
    }
    // A gentle tanh stage, as on a loud mix bus: many transients sit close to the peak.
    auto normalise = [&frames] (double target)
    {
        double peak = 0.0;
        for (double x : frames)
            peak = std::max (peak, std::abs (x));
        // An all-zero buffer stays as it is instead of being divided by zero.
        if (peak > 0.0)
        {
            for (double& x : frames)
                x *= target / peak;
        }
    };
    // A peak of exactly 1 fixes how hard tanh is driven: 1.0 becomes 0.964 while 0.5 becomes
    // 0.762, so quieter samples move closer to the peak. The second call then sets the final
    // level.
    normalise (1.0);
    for (double& x : frames)
        x = std::tanh (2.0 * x);
    normalise (peakLinear);
    return frames;
}
} // namespace qm::render
