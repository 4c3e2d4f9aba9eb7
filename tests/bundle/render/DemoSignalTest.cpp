/*
 * Pins down the signal makeDemoSignal generates, an interleaved stereo vector of doubles. The
 * first test gathers peak, energy, channel difference and loud frames in one pass and checks them
 * against level limits; the second covers repeatability, length and the arguments that must throw.
 */
#include "tools/lumenfold-render/DemoSignal.h"
#include "tools/lumenfold-render/TruePeakMeter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using qm::render::makeDemoSignal;

TEST (DemoSignal, IsLoudStereoMaterialPeakingAtMinusATenthDecibel)
{
    const auto frames = makeDemoSignal (48000.0, 6.0);
    // 48000 frames per second for 6 seconds make 288000 frames, stored as two samples apiece.
    ASSERT_EQ (frames.size(), 2u * 288000u);
    double peak = 0.0;
    double sumSquares = 0.0;
    double sideSquares = 0.0;
    std::size_t aboveMinusOneDb = 0;
    for (std::size_t i = 0; i < frames.size(); i += 2)
    {
        peak = std::max ({peak, std::abs (frames[i]), std::abs (frames[i + 1])});
        sumSquares += frames[i] * frames[i] + frames[i + 1] * frames[i + 1];
        sideSquares += (frames[i] - frames[i + 1]) * (frames[i] - frames[i + 1]);
        // 0.891 is about -1 dB (10^(-1/20)); a frame counts once even when both channels exceed
        // it.
        if (std::max (std::abs (frames[i]), std::abs (frames[i + 1])) > 0.891)
            ++aboveMinusOneDb;
    }
    EXPECT_NEAR (qm::render::TruePeakMeter::toDecibels (peak), -0.1, 1e-9);
    // The sum covers both channels, so it is divided by samples, not frames; 10 log10 of the mean
    // square equals 20 log10 of the RMS.
    const double rmsDb = 10.0 * std::log10 (sumSquares / static_cast<double> (frames.size()));
    EXPECT_GT (rmsDb, -20.0) << "music-like loudness, not a sparse click track";
    EXPECT_GT (aboveMinusOneDb, 100u) << "transients above the default threshold";
    EXPECT_GT (sideSquares, 0.0) << "left and right differ";
    EXPECT_EQ (frames.front(), 0.0);
}

TEST (DemoSignal, IsTheSameOnEveryCallAndScalesWithTheRate)
{
    EXPECT_EQ (makeDemoSignal (44100.0, 1.0), makeDemoSignal (44100.0, 1.0));
    EXPECT_EQ (makeDemoSignal (96000.0, 0.5).size(), 2u * 48000u);
    EXPECT_THROW (makeDemoSignal (0.0, 1.0), std::invalid_argument);
    EXPECT_THROW (makeDemoSignal (48000.0, -1.0), std::invalid_argument);
}
} // namespace
