/*
 * Compares TruePeakMeter with a plain double-precision implementation of the BS.1770 interpolation
 * filter and with known levels of sines. Test signals go through measured, which feeds a mono
 * meter in blocks and finishes it, or through a meter driven by hand for stereo. The reference
 * runs over the whole signal at once, so agreement at several block sizes shows that filter
 * history is carried across calls. The last tests compare the two builds of the inner kernel bit
 * for bit and check the decibel conversion.
 */
#include "tools/lumenfold-render/TruePeakMeter.h"

#include "platform/cpu/HotLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
using qm::render::TruePeakMeter;

constexpr double pi = 3.141592653589793;

// ITU-R BS.1770-4, Annex 2: the interpolating filter's four phases.
constexpr double Annex[4][12] = {
    {0.0017089843750, 0.0109863281250, -0.0196533203125, 0.0332031250000, -0.0594482421875,
     0.1373291015625, 0.9721679687500, -0.1022949218750, 0.0476074218750, -0.0266113281250,
     0.0148925781250, -0.0083007812500},
    {-0.0291748046875, 0.0292968750000, -0.0517578125000, 0.0891113281250, -0.1665039062500,
     0.4650878906250, 0.7797851562500, -0.2003173828125, 0.1015625000000, -0.0582275390625,
     0.0330810546875, -0.0189208984375},
    {-0.0189208984375, 0.0330810546875, -0.0582275390625, 0.1015625000000, -0.2003173828125,
     0.7797851562500, 0.4650878906250, -0.1665039062500, 0.0891113281250, -0.0517578125000,
     0.0292968750000, -0.0291748046875},
    {-0.0083007812500, 0.0148925781250, -0.0266113281250, 0.0476074218750, -0.1022949218750,
     0.9721679687500, 0.1373291015625, -0.0594482421875, 0.0332031250000, -0.0196533203125,
     0.0109863281250, 0.0017089843750},
};

// The Annex's meter written out plainly: the signal, preceded and followed by silence,
// through the phases `step` apart; the largest magnitude.
double referenceTruePeak (std::vector<double> const& x, int step)
{
    // The filter has 12 taps and looks back 11 samples. The 11 leading zeros keep the index n - k
    // from going below zero at the first real sample; the 11 trailing ones let the last sample
    // pass through the remaining taps, where the peak may lie.
    std::vector<double> padded (11, 0.0);
    padded.insert (padded.end(), x.begin(), x.end());
    padded.insert (padded.end(), 11, 0.0);
    double peak = 0.0;
    // A step of 1 visits phases 0 to 3, for four-times oversampling; a step of 2 visits phases 0
    // and 2, for two-times.
    for (std::size_t n = 11; n < padded.size(); ++n)
        for (int p = 0; p < 4; p += step)
        {
            double y = 0.0;
            for (int k = 0; k < 12; ++k)
                y += Annex[p][k] * padded[n - static_cast<std::size_t> (k)];
            peak = std::max (peak, std::abs (y));
        }
    return peak;
}

// A sine with raised-cosine fades of 400 samples: an abrupt start or end would overshoot.
std::vector<double> sine (double cyclesPerSample, double phase, std::size_t frames, double gain)
{
    constexpr std::size_t fade = 400;
    std::vector<double> x (frames);
    for (std::size_t i = 0; i < frames; ++i)
    {
        // Distance to the nearer end, which makes the fades symmetric: the envelope is 0 at the
        // first and last sample, 0.5 at 200 samples in, and 1 from 400 on. Signals shorter than
        // 800 frames would not reach full gain for long, if at all.
        const std::size_t edge = std::min (i, frames - 1 - i);
        const double envelope =
            edge >= fade ? 1.0 : 0.5 - 0.5 * std::cos (pi * static_cast<double> (edge) / fade);
        x[i] = envelope * gain *
               std::sin (2.0 * pi * cyclesPerSample * static_cast<double> (i) + phase);
    }
    return x;
}

// Runs a mono signal through a new meter in pieces of `block` frames, the last one shorter if need
// be. The block must not be zero, or the loop would not advance. Calling finish after the last
// push brings in the filter's tail, so the peaks returned include what follows the final sample.
TruePeakMeter measured (std::vector<double> const& mono, double rate, std::size_t block)
{
    TruePeakMeter meter (1, rate);
    for (std::size_t at = 0; at < mono.size(); at += block)
        meter.pushInterleaved (mono.data() + at, std::min (block, mono.size() - at));
    meter.finish();
    return meter;
}
} // namespace

TEST (TruePeakMeter, OversamplesFourTimesUpTo48kHzTwiceAt96kHzAndNotAt192kHz)
{
    struct Case
    {
        double rate;
        int factor;
    };
    // 44.1 and 88.2 kHz belong to the same steps as 48 and 96 kHz, and 176.4 kHz already needs no
    // oversampling.
    for (auto const c : {Case{32000, 4}, Case{44100, 4}, Case{48000, 4}, Case{88200, 2},
                         Case{96000, 2}, Case{176400, 1}, Case{192000, 1}})
    {
        EXPECT_EQ (TruePeakMeter::oversamplingFor (c.rate), c.factor) << c.rate;
        EXPECT_EQ (TruePeakMeter (2, c.rate).oversampling(), c.factor) << c.rate;
    }
}

TEST (TruePeakMeter, IsTheAnnexFilterOnAnySignalAndBlockSplit)
{
    // A unit impulse reads the filter's largest coefficient.
    EXPECT_EQ (measured ({1.0}, 48000.0, 1).truePeak(), 0.9721679687500);
    // Phases 0 and 2 are used here, and 0.972 sits in phase 0, so the reading matches that at 48
    // kHz. Without oversampling, the impulse itself is read.
    EXPECT_EQ (measured ({1.0}, 96000.0, 1).truePeak(), 0.9721679687500);
    EXPECT_EQ (measured ({1.0}, 192000.0, 1).truePeak(), 1.0);

    // A fixed seed repeats the same noise on every run.
    std::mt19937 random (11);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    std::vector<double> x (5000);
    for (auto& v : x)
        v = noise (random);
    // 1 and 7 are shorter than the filter, 1024 and 1025 straddle a power of two, and 5000 passes
    // the signal in one call.
    for (std::size_t block : {1u, 7u, 512u, 1024u, 1025u, 5000u})
    {
        // Single-precision interpolation: within a few parts in 10^7 of the double reference.
        EXPECT_NEAR (measured (x, 48000.0, block).truePeak(), referenceTruePeak (x, 1), 1e-6)
            << block;
        EXPECT_NEAR (measured (x, 96000.0, block).truePeak(), referenceTruePeak (x, 2), 1e-6)
            << block;
        auto const at192k = measured (x, 192000.0, block);
        EXPECT_EQ (at192k.truePeak(), at192k.samplePeak());
    }
}

TEST (TruePeakMeter, FullScaleSinesReadWithinTheTrueLevelTolerance)
{
    // The tolerance of a true-peak meter on sines, +0.2 / -0.4 dB, wherever the samples fall.
    struct Case
    {
        double hertz, phase;
    };
    for (auto const c : {Case{997.0, 0.3}, Case{6000.0, pi / 8.0}, Case{12000.0, pi / 4.0},
                         Case{18000.0, 0.1}, Case{19997.0, 1.0}})
    {
        // 9600 frames leave 8800 at full gain between the two fades, so the steady sine sets the
        // reading.
        auto const meter = measured (sine (c.hertz / 48000.0, c.phase, 9600, 1.0), 48000.0, 512);
        auto const db = TruePeakMeter::toDecibels (meter.truePeak());
        EXPECT_LE (db, 0.2) << c.hertz;
        EXPECT_GE (db, -0.4) << c.hertz;
    }
    // Samples at +-0.707 of a full-scale sine at a quarter of the rate: 3 dB between them.
    auto const quarter = measured (sine (0.25, pi / 4.0, 4800, 1.0), 48000.0, 512);
    // With a phase of pi/4 and four samples per cycle, each sample falls at 45 degrees from a
    // crest, giving 0.7071 or -0.7071 before the fade.
    EXPECT_NEAR (quarter.samplePeak(), std::sqrt (0.5), 1e-9);
    EXPECT_GT (TruePeakMeter::toDecibels (quarter.truePeak()), -0.4);
}

TEST (TruePeakMeter, KeepsChannelsApartAndGivesTheLargerPeak)
{
    // Both channels have the same shape, but the right one has twice the gain. Mixing them up
    // would give a sample peak other than 0.5 x 0.7071 = 0.3536.
    const auto left = sine (0.25, pi / 4.0, 2000, 0.25);
    const auto right = sine (0.25, pi / 4.0, 2000, 0.5);
    std::vector<double> frames;
    for (std::size_t i = 0; i < left.size(); ++i)
    {
        frames.push_back (left[i]);
        frames.push_back (right[i]);
    }
    TruePeakMeter meter (2, 44100.0);
    // Positions and counts are in frames, so the data pointer moves by two samples per frame. 37
    // does not divide 2000, which leaves a last block of 2 frames.
    for (std::size_t at = 0; at < left.size(); at += 37)
        meter.pushInterleaved (frames.data() + 2 * at,
                               std::min<std::size_t> (37, left.size() - at));
    meter.finish();
    EXPECT_NEAR (meter.samplePeak(), 0.5 * std::sqrt (0.5), 1e-9);
    EXPECT_NEAR (meter.truePeak(), referenceTruePeak (right, 1), 1e-6);
}

TEST (TruePeakMeter, FindsThePeakAfterTheLastSampleAndMeasuresNonFiniteAsSilence)
{
    // Two full-scale samples of opposite sign overshoot between them and after them.
    EXPECT_NEAR (measured ({1.0, -1.0}, 48000.0, 2).truePeak(), referenceTruePeak ({1.0, -1.0}, 1),
                 1e-6);
    // Where the two samples meet taps of opposite sign they add up: in phase 0, 0.9722 + 0.1023 =
    // 1.0745, more than either sample.
    EXPECT_GT (measured ({1.0, -1.0}, 48000.0, 2).truePeak(), 1.0);
    EXPECT_EQ (measured ({}, 48000.0, 1).truePeak(), 0.0);

    auto const nan = std::numeric_limits<double>::quiet_NaN();
    auto const inf = std::numeric_limits<double>::infinity();
    // A NaN would otherwise spoil the filter sums and an infinity would become the peak. Comparing
    // with zeros in the same positions shows that the bad samples are replaced, not dropped, since
    // dropping them would move 0.25 next to 0.5.
    auto const withBad = measured ({0.5, nan, -inf, inf, 0.25}, 48000.0, 5);
    auto const silenced = measured ({0.5, 0.0, 0.0, 0.0, 0.25}, 48000.0, 5);
    EXPECT_EQ (withBad.samplePeak(), 0.5);
    EXPECT_EQ (withBad.truePeak(), silenced.truePeak());
}

TEST (TruePeakMeter, BothBuildsOfTheKernelGiveTheSameBits)
{
    // The V3 build uses instructions that an older processor lacks, so calling it there would
    // crash.
    if (! qm::cpu::hasX86_64_V3())
        GTEST_SKIP() << "this processor runs only the baseline build";
    std::mt19937 random (5);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    // The extra 11 samples give a 12-tap window room at 1037 positions. That count is odd, so it
    // does not fill whole vectors and leaves a remainder to be handled.
    std::vector<float> x (1037 + 11);
    for (auto& v : x)
        v = noise (random);
    for (std::size_t step : {1u, 2u})
    {
        float baseline = 0.0f;
        float v3 = 0.0f;
        qm::render::loops::largestInterpolatedBaseline (x.data(), 1037, step, &baseline);
        qm::render::loops::largestInterpolatedV3 (x.data(), 1037, step, &v3);
        // Comparing bytes is stricter than comparing values: 0.0 and -0.0 would count as
        // different.
        EXPECT_EQ (std::memcmp (&baseline, &v3, sizeof baseline), 0) << step;
    }
}

TEST (TruePeakMeter, ConvertsToDecibels)
{
    EXPECT_DOUBLE_EQ (TruePeakMeter::toDecibels (1.0), 0.0);
    EXPECT_NEAR (TruePeakMeter::toDecibels (0.5), -6.0206, 1e-4);
    // Silence converts to minus infinity, which the next check tells apart from plus infinity.
    EXPECT_TRUE (std::isinf (TruePeakMeter::toDecibels (0.0)));
    EXPECT_LT (TruePeakMeter::toDecibels (0.0), 0.0);
}
