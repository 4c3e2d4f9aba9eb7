/*
 * Synthesises a whole piece of stereo music in memory and returns it as interleaved float samples.
 * Piece::render walks the beats, asks the arrangement which parts play, and lets each part add its
 * notes to the left and right mix and, for some parts, to a mono reverb send. When all notes are
 * in, the send runs through the reverb into the mix, and master then clips, normalises and
 * interleaves the result. All parts draw from one random generator, so adding, dropping or
 * reordering a draw changes everything after it. render has to run exactly once before master,
 * because it adds to the mix instead of replacing it.
 */
#include "bench/music/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <random>

namespace qm::music
{
namespace
{
constexpr double twoPi = 6.283185307179586;
// One beat lasts about 0.484 s, which is 23225.8 samples at 48000 Hz, so beats don't fall on whole
// samples.
constexpr double beatSeconds = 60.0 / 124.0;

// Note 69 is 440 Hz and 12 notes double the frequency, so 57 gives 220 Hz. Fractions are allowed,
// and pad uses them to detune.
double midiToHertz (double note) { return 440.0 * std::pow (2.0, (note - 69.0) / 12.0); }

// A sawtooth with its jump smoothed by a two-sample polynomial (PolyBLEP): little aliasing.
struct Saw
{
    // Position in the cycle, kept within 0 and 1. The increment is frequency over sample rate and
    // has to stay below 0.5, or the two smoothed zones around the jump would overlap.
    double phase = 0.0;
    double operator() (double increment)
    {
        phase += increment;
        if (phase >= 1.0)
            phase -= 1.0;
        double y = 2.0 * phase - 1.0;
        if (phase < increment)
        {
            // Just after the jump, t runs from 0 to 1 and (1 - t) squared is added: at t = 0 the
            // raw -1 becomes 0, and at t = 1 nothing changes.
            const double t = phase / increment;
            y -= t + t - t * t - 1.0;
        }
        else if (phase > 1.0 - increment)
        {
            // Just before the jump, t runs from -1 to 0 and (1 + t) squared is taken away, so the
            // raw +1 also ends at 0 and both sides meet.
            const double t = (phase - 1.0) / increment;
            y -= t * t + t + t + 1.0;
        }
        return y;
    }
};

// Zero-delay-feedback state-variable filter: low, band and high pass at once.
struct Filter
{
    // The two integrators' memories. They belong to one voice, so each note makes its own filter
    // and calls it once per sample.
    double s1 = 0.0;
    double s2 = 0.0;
    struct Out
    {
        double low, band, high;
    };
    Out operator() (double x, double cutoff, double rate, double q)
    {
        // The tangent grows without bound towards half the sample rate, hence the limit: at a rate
        // of 8000 Hz the hats' 8000 Hz cutoff becomes 3600 Hz.
        const double g = std::tan (3.141592653589793 * std::min (cutoff, 0.45 * rate) / rate);
        const double k = 1.0 / q;
        // Solves high = x - k * band - low for the present sample, with band and low written in
        // terms of high, so the feedback needs no one-sample delay.
        const double high = (x - (k + g) * s1 - s2) / (1.0 + g * (k + g));
        const double band = g * high + s1;
        const double low = g * band + s2;
        // The states are updated only after all three outputs are known, since band and low are
        // computed from the old ones.
        s1 = g * high + band;
        s2 = g * band + low;
        return {low, band, high};
    }
};

// A small stereo reverb: four combs with damping into two all-passes per side.
class Reverb
{
public:
    explicit Reverb (double rate)
    {
        // Delay lengths in samples at 44100 Hz. The second side's lines are 23 or 11 samples
        // longer, which makes left and right differ although the input is mono.
        constexpr std::array<int, 4> combs{1557, 1617, 1491, 1422};
        constexpr std::array<int, 2> passes{556, 225};
        for (int side = 0; side < 2; ++side)
        {
            for (std::size_t i = 0; i < 4; ++i)
                comb[side][i].assign (scaled (combs[i] + 23 * side, rate), 0.0);
            for (std::size_t i = 0; i < 2; ++i)
                pass[side][i].assign (scaled (passes[i] + 11 * side, rate), 0.0);
        }
    }

    std::array<double, 2> operator() (double x)
    {
        std::array<double, 2> out{};
        for (int side = 0; side < 2; ++side)
        {
            double sum = 0.0;
            for (std::size_t i = 0; i < 4; ++i)
            {
                auto& line = comb[side][i];
                // A reference to the oldest sample in the line. It is read first and overwritten
                // below, so the delay is exactly the line's length.
                double& stored = line[position % line.size()];
                // A one-pole low-pass in the loop makes high frequencies die away sooner. Its gain
                // never exceeds 1, so with the 0.84 feedback each round trip is weaker than the
                // last and the tail fades out.
                damp[side][i] = 0.75 * stored + 0.25 * damp[side][i];
                sum += stored;
                stored = x + 0.84 * damp[side][i];
            }
            for (std::size_t i = 0; i < 2; ++i)
            {
                auto& line = pass[side][i];
                double& stored = line[position % line.size()];
                const double y = stored - sum;
                stored = sum + 0.5 * y;
                sum = y;
            }
            out[static_cast<std::size_t> (side)] = 0.25 * sum;
        }
        // Advances once per input sample, after both sides have used it; each line wraps it by its
        // own length.
        ++position;
        return out;
    }

private:
    static std::size_t scaled (int length, double rate)
    {
        // At 48000 Hz, 1557 becomes 1695. The minimum of 1 keeps the modulo by the line's size
        // from dividing by zero.
        return static_cast<std::size_t> (std::max (1.0, std::round (length * rate / 44100.0)));
    }

    std::array<std::array<std::vector<double>, 4>, 2> comb;
    std::array<std::array<double, 4>, 2> damp{};
    std::array<std::array<std::vector<double>, 2>, 2> pass;
    std::size_t position = 0;
};

// Which parts play in a bar: an intro, verse and chorus of eight bars, a breakdown, a last
// chorus, then the same again.
struct Arrangement
{
    bool drums, bass, lead, claps;
    double padLevel;
};

Arrangement arrangementOf (std::size_t bar)
{
    // Works in steps of four bars: bars 0 to 3 are step 0, 4 to 11 are steps 1 and 2, 12 to 19
    // steps 3 and 4. Ten steps make 40 bars, about 77 s, and bar 40 starts over.
    switch ((bar / 4) % 10)
    {
        case 0:
            return {false, false, false, false, 0.7};
        case 1:
        case 2:
            return {true, true, false, false, 0.8};
        case 3:
        case 4:
        case 8:
        case 9:
            return {true, true, true, true, 1.0};
        case 5:
            return {false, true, true, false, 0.9};
        default:
            return {true, true, false, false, 0.85};
    }
}

// A minor, F major, C major, G major: roots and chord tones (MIDI notes).
constexpr std::array<std::array<int, 4>, 4> chords{
    {{45, 57, 60, 64}, {41, 57, 60, 65}, {48, 55, 60, 64}, {43, 55, 59, 62}}};
// The A minor pentatonic from A4 to C6; lead picks from it at random without looking at the chord.
constexpr std::array<int, 7> leadScale{69, 72, 74, 76, 79, 81, 84};

class Piece
{
public:
    Piece (double sampleRate, std::size_t frameCount, unsigned seed)
        : rate (sampleRate)
        , total (frameCount)
        , left (frameCount, 0.0)
        , right (frameCount, 0.0)
        , random (seed)
    {
    }

    void render()
    {
        const auto beat = beatSeconds * rate;
        // The last 3 seconds only let the notes and the reverb ring out.
        const auto lastStart = total > static_cast<std::size_t> (3.0 * rate)
                                   ? total - static_cast<std::size_t> (3.0 * rate)
                                   : total;
        Reverb reverb (rate);
        std::vector<double> send (total, 0.0);
        for (std::size_t b = 0; b * beat < static_cast<double> (lastStart); ++b)
        {
            // Rounded from the beat number instead of adding up rounded lengths, so no drift
            // builds up: at 48000 Hz beat 100 starts at 2322581.
            const auto start = static_cast<std::size_t> (std::llround (b * beat));
            const auto bar = b / 4;
            const auto& chord = chords[bar % chords.size()];
            const auto a = arrangementOf (bar);
            // Pads start once per bar and last 4 beats plus 0.3 s, about 2.24 s, so even one begun
            // just before lastStart finishes within the last 3 seconds.
            if (b % 4 == 0)
                pad (start, static_cast<std::size_t> (4 * beat), chord, a.padLevel, send);
            if (a.bass)
                bass (start, beat, chord[0]);
            if (a.drums)
                drums (start, beat, b, a.claps, send);
            else
                hats (start, beat, 0.5);
            if (a.lead)
                lead (start, beat, send);
        }
        // The reverb runs over every sample in order, silent ones included, because its tail
        // continues after the send has gone quiet.
        for (std::size_t i = 0; i < total; ++i)
        {
            const auto wet = reverb (send[i]);
            left[i] += wet[0];
            right[i] += wet[1];
        }
    }

    std::vector<float> master() const
    {
        // A mix-bus soft clipper, then the peak set to -0.3 dBFS.
        std::vector<double> mixed (2 * total);
        for (std::size_t i = 0; i < total; ++i)
        {
            // Quiet signals are raised by about 1.6, while loud ones bend towards 1 and can't pass
            // it, however many parts pile up.
            mixed[2 * i] = std::tanh (1.6 * left[i]);
            mixed[2 * i + 1] = std::tanh (1.6 * right[i]);
        }
        double peak = 0.0;
        for (double x : mixed)
            peak = std::max (peak, std::abs (x));
        // -0.3 dB is a factor of about 0.966, reached by the loudest sample of either channel. A
        // silent mix gets 0, which avoids dividing by zero.
        const double scale = peak > 0.0 ? std::pow (10.0, -0.3 / 20.0) / peak : 0.0;
        std::vector<float> out (mixed.size());
        for (std::size_t i = 0; i < mixed.size(); ++i)
            out[i] = static_cast<float> (mixed[i] * scale);
        return out;
    }

private:
    void add (std::size_t i, double value, double pan)
    {
        // Notes may run past the end of the piece; what lies beyond is dropped here. Code that
        // writes to the send directly has to make the same test.
        if (i < total)
        {
            // A pan of 0 leaves both sides at full value, and 0.35 gives 0.65 left and 1.35 right.
            left[i] += value * (1.0 - pan);
            right[i] += value * (1.0 + pan);
        }
    }

    // Called per sample by the noise sounds, so the number of draws depends on the sample rate.
    // The same seed at another rate therefore leads to other accents and other skipped notes.
    double noise() { return std::uniform_real_distribution<double> (-1.0, 1.0) (random); }
    // With low = 0 it also serves as a dice roll: velocity (0.0) < 0.3 is true about 30 % of the
    // time.
    double velocity (double low)
    {
        return std::uniform_real_distribution<double> (low, 1.0) (random);
    }

    void pad (std::size_t start, std::size_t length, std::array<int, 4> const& chord, double level,
              std::vector<double>& send)
    {
        // Starts at 1 because entry 0 of a chord is the root, which bass plays.
        for (std::size_t v = 1; v < chord.size(); ++v)
            for (double detune : {-0.07, 0.07})
            {
                Saw saw;
                Filter filter;
                const double increment = midiToHertz (chord[v] + detune) / rate;
                // The two detuned saws of a note sit at -0.5 and 0.5. The middle note swaps them,
                // so the lower-tuned saws don't all end up on the left.
                const double pan = 0.5 * detune / 0.07 * (v == 2 ? -1.0 : 1.0);
                for (std::size_t i = 0; i < length + static_cast<std::size_t> (0.3 * rate); ++i)
                {
                    const double t = static_cast<double> (i) / rate;
                    const double end = static_cast<double> (length) / rate;
                    // Rises over 80 ms, holds, and decays once the bar is over. The extra 0.3 s
                    // overlaps the next bar's pad and hides the chord change.
                    const double envelope =
                        std::min (1.0, t / 0.08) * (t < end ? 1.0 : std::exp (-(t - end) / 0.08));
                    // Swings between 200 and 1600 Hz over 4 s; a note starts at 900, peaks after 1
                    // s and is back at 900 after 2 s.
                    const double cutoff = 900.0 + 700.0 * std::sin (twoPi * 0.25 * t);
                    const double y =
                        0.075 * level * envelope * filter (saw (increment), cutoff, rate, 0.9).low;
                    add (start + i, y, pan);
                    if (start + i < total)
                        send[start + i] += 0.4 * y;
                }
            }
    }

    void bass (std::size_t start, double beat, int root)
    {
        // Eighth notes, the last one of each beat left out now and then.
        for (int eighth = 0; eighth < 2; ++eighth)
        {
            // The first test short-circuits, so the first eighth takes no random draw here.
            if (eighth == 1 && velocity (0.0) < 0.3)
                continue;
            const auto at = start + static_cast<std::size_t> (eighth * beat / 2);
            const double note = root + (eighth == 1 && velocity (0.0) < 0.25 ? 12.0 : 0.0);
            const double increment = midiToHertz (note) / rate;
            Saw saw;
            Filter filter;
            double phase = 0.0;
            // A little under half a beat, which leaves a short gap before the next eighth.
            const auto length = static_cast<std::size_t> (0.45 * beat);
            const double accent = velocity (0.7);
            for (std::size_t i = 0; i < length; ++i)
            {
                const double t = static_cast<double> (i) / rate;
                phase += increment;
                // The last factor fades the final 4 ms to almost nothing; without it the note
                // would stop in mid-decay with a click.
                const double envelope =
                    std::min (1.0, t / 0.004) * std::exp (-t / 0.18) *
                    std::min (1.0, static_cast<double> (length - i) / (0.004 * rate));
                const double body = std::sin (twoPi * phase) +
                                    0.35 * filter (saw (increment), 500.0, rate, 1.2).low;
                add (at + i, 0.42 * accent * envelope * body, 0.0);
            }
        }
    }

    void drums (std::size_t start, double beat, std::size_t b, bool claps,
                std::vector<double>& send)
    {
        kick (start, velocity (0.9));
        // Beats count from 0, so the odd ones are the second and fourth of the bar.
        if (b % 2 == 1)
        {
            snare (start, velocity (0.8), send);
            if (claps)
                clap (start + static_cast<std::size_t> (0.01 * rate), send);
        }
        hats (start, beat, claps ? 1.0 : 0.8);
        if (claps)
            openHat (start + static_cast<std::size_t> (beat / 2));
    }

    void kick (std::size_t start, double accent)
    {
        double phase = 0.0;
        for (std::size_t i = 0; i < static_cast<std::size_t> (0.4 * rate); ++i)
        {
            const double t = static_cast<double> (i) / rate;
            // The pitch falls from 175 towards 45 Hz, about 93 Hz after 25 ms. The phase is summed
            // step by step because the frequency changes with each sample.
            phase += (45.0 + 130.0 * std::exp (-t / 0.025)) / rate;
            const double click = t < 0.002 ? 0.3 * noise() : 0.0;
            add (start + i,
                 accent * (1.1 * std::exp (-t / 0.16) * std::sin (twoPi * phase) + click), 0.0);
        }
    }

    void snare (std::size_t start, double accent, std::vector<double>& send)
    {
        Filter filter;
        for (std::size_t i = 0; i < static_cast<std::size_t> (0.3 * rate); ++i)
        {
            const double t = static_cast<double> (i) / rate;
            const double tone = 0.5 * std::sin (twoPi * 190.0 * t) * std::exp (-t / 0.04);
            const double rattle = filter (noise(), 2500.0, rate, 0.7).band * std::exp (-t / 0.07);
            const double y = 0.65 * accent * (tone + 1.4 * rattle);
            add (start + i, y, -0.05);
            if (start + i < total)
                send[start + i] += 0.5 * y;
        }
    }

    void clap (std::size_t start, std::vector<double>& send)
    {
        Filter filter;
        for (std::size_t i = 0; i < static_cast<std::size_t> (0.25 * rate); ++i)
        {
            const double t = static_cast<double> (i) / rate;
            // Three bursts of 10 ms, each 4 ms at full level and 6 ms at 0.2, imitate several
            // hands; then comes one decaying tail.
            const double bursts = t < 0.03 ? (std::fmod (t, 0.01) < 0.004 ? 1.0 : 0.2)
                                           : std::exp (-(t - 0.03) / 0.05);
            const double y = 0.4 * bursts * filter (noise(), 1200.0, rate, 1.5).band;
            add (start + i, y, 0.15);
            if (start + i < total)
                send[start + i] += 0.6 * y;
        }
    }

    void hats (std::size_t start, double beat, double level)
    {
        for (int sixteenth = 0; sixteenth < 4; ++sixteenth)
        {
            Filter filter;
            const auto at = start + static_cast<std::size_t> (sixteenth * beat / 4);
            // Sixteenths 0 and 2 draw from 0.7 to 1 and the others from 0.3 to 1, which stresses
            // the eighths.
            const double accent = level * (sixteenth % 2 == 0 ? velocity (0.7) : velocity (0.3));
            for (std::size_t i = 0; i < static_cast<std::size_t> (0.05 * rate); ++i)
            {
                const double t = static_cast<double> (i) / rate;
                const double y = 0.22 * accent * std::exp (-t / 0.012) *
                                 filter (noise(), 8000.0, rate, 0.8).high;
                add (at + i, y, 0.35);
            }
        }
    }

    void openHat (std::size_t start)
    {
        Filter filter;
        // Lasts 0.3 s from the half beat, which is longer than the 0.24 s left, so it rings into
        // the next beat.
        for (std::size_t i = 0; i < static_cast<std::size_t> (0.3 * rate); ++i)
        {
            const double t = static_cast<double> (i) / rate;
            const double y = 0.12 * std::exp (-t / 0.08) * filter (noise(), 6500.0, rate, 0.7).high;
            add (start + i, y, -0.3);
        }
    }

    void lead (std::size_t start, double beat, std::vector<double>& send)
    {
        for (int eighth = 0; eighth < 2; ++eighth)
        {
            if (velocity (0.0) < 0.35)
                continue;
            const auto note = leadScale[std::uniform_int_distribution<std::size_t> (
                0, leadScale.size() - 1) (random)];
            const auto at = start + static_cast<std::size_t> (eighth * beat / 2);
            // Half of the notes last 0.9 beat, longer than the eighth they start on, so they can
            // overlap the next note.
            const auto length =
                static_cast<std::size_t> ((velocity (0.0) < 0.5 ? 0.45 : 0.9) * beat);
            Saw a;
            Saw b;
            Filter filter;
            for (std::size_t i = 0; i < length; ++i)
            {
                const double t = static_cast<double> (i) / rate;
                // The vibrato swings 5.5 times a second and grows to 0.4 % over the first 0.2 s,
                // about 1.8 Hz either way at 440 Hz.
                const double vibrato =
                    1.0 + 0.004 * std::sin (twoPi * 5.5 * t) * std::min (1.0, t / 0.2);
                const double increment = midiToHertz (note) * vibrato / rate;
                // The difference of two saws is a pulse wave. Both start in phase and cancel; the
                // second runs 0.3 % faster, so the pulse widens during the note. At 440 Hz they
                // are half a cycle apart after about 0.38 s.
                const double square = a (increment) - b (increment * 1.003);
                const double envelope =
                    std::min (1.0, t / 0.01) *
                    std::min (1.0, static_cast<double> (length - i) / (0.02 * rate));
                const double y = 0.1 * envelope * filter (square, 3200.0, rate, 0.8).low;
                add (at + i, y, 0.25);
                if (at + i < total)
                    send[at + i] += 0.7 * y;
            }
        }
    }

    double rate;
    std::size_t total;
    std::vector<double> left;
    std::vector<double> right;
    std::mt19937 random;
};
} // namespace

std::vector<float> makePiece (double rate, double seconds, unsigned seed)
{
    // The length is rounded to whole frames: 60 s at 48000 Hz are 2880000 frames, returned as
    // twice as many floats, left first.
    Piece piece (rate, static_cast<std::size_t> (std::llround (rate * seconds)), seed);
    piece.render();
    return piece.master();
}
} // namespace qm::music
