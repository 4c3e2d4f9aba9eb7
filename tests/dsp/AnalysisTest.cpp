/*
 * Feeds short hand-made signals to the small analysis and filter classes and compares what they
 * report with values worked out beforehand. Most tests build their own object and push samples
 * through it one at a time, because the results depend on the samples seen before. The filters are
 * also measured with a sine through a shared helper, and the denormal guard is checked by reading
 * the processor's floating-point control register before, during and after its life.
 */
#include "source/dsp/AbsMinMax.h"
#include "source/dsp/DCBlocker.h"
#include "source/dsp/DenormalStopper.h"
#include "source/dsp/MinMax.h"
#include "source/dsp/SilenceDetector.h"
#include "source/dsp/StateVariableFilter.h"
#include "source/dsp/ZeroCrossing.h"
#include "source/utils/QmDefs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>
#include <xmmintrin.h>

namespace
{
using namespace qm::dsp;

// With zero required samples the condition is met before any quiet sample arrives, so even
// full-scale input counts as silent.
TEST (SilenceDetector, NoRequiredSamplesMeansAlwaysSilent)
{
    SilenceDetector detector (0, 1e-4);
    EXPECT_TRUE (detector.detect (1.0));
    EXPECT_TRUE (detector.detect (-1.0));
}

// Three quiet samples in a row are needed, and the third one already reports silence. The
// comparison uses the magnitude, so -1e-4 is measured like 1e-4. The loud 2e-4 sets the count back
// to zero.
TEST (SilenceDetector, CountsQuietSamplesUpToTheThresholdAndRestartsOnALoudOne)
{
    SilenceDetector detector (3, 1e-4);
    EXPECT_FALSE (detector.detect (0.0));
    EXPECT_FALSE (detector.detect (5e-5));
    EXPECT_TRUE (detector.detect (-1e-4)); // equal to the threshold is quiet
    EXPECT_TRUE (detector.detect (0.0));
    EXPECT_FALSE (detector.detect (2e-4));
    EXPECT_FALSE (detector.detect (0.0));
    // NaN counts as quiet. After the loud sample, 0.0 is the first quiet one, NaN the second, and
    // the 0.0 that follows is the third and reports silence.
    EXPECT_FALSE (detector.detect (std::numeric_limits<double>::quiet_NaN()));
    EXPECT_TRUE (detector.detect (0.0));

    // After the reset one quiet sample is again too few for a requirement of three. The new
    // requirement and the new threshold then apply from the next sample on.
    detector.reset();
    EXPECT_FALSE (detector.detect (0.0));
    detector.setRequiredSamples (1);
    EXPECT_TRUE (detector.detect (0.0));
    detector.setThreshold (0.5);
    EXPECT_TRUE (detector.detect (0.4));
}

struct CrossingCase
{
    ZeroCrossingDirection direction;
    std::vector<std::size_t> crossings;
};

class ZeroCrossingDirections : public ::testing::TestWithParam<CrossingCase>
{
};

// Runs a fresh detector over the input and collects the positions at which it reports a crossing.
// At each of them the detector's own index must equal the loop index, so it has to count samples
// from zero since construction.
template <typename T>
std::vector<std::size_t> crossingsOf (ZeroCrossingDirection direction, std::vector<T> const& input)
{
    ZeroCrossingDetector<T> detector (direction);
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < input.size(); ++i)
    {
        if (detector.findZeroCrossing (input[i]))
        {
            found.push_back (i);
            EXPECT_EQ (detector.getIndexOfCrossing(), i);
        }
    }
    return found;
}

// The signs of the input are + + - - + -, so it falls at index 2 and 5 and rises at index 4. Float
// and double must agree.
TEST_P (ZeroCrossingDirections, FindsTheCrossingsOfItsDirectionInDoubleAndFloat)
{
    auto const& [direction, expected] = GetParam();
    EXPECT_EQ (crossingsOf<double> (direction, {1, 0.5, -0.5, -1, 0.5, -0.2}), expected);
    EXPECT_EQ (crossingsOf<float> (direction, {1, 0.5f, -0.5f, -1, 0.5f, -0.2f}), expected);
}

// The last case casts 3 to the direction type; with it each sample is reported, including the
// first, which has no predecessor.
INSTANTIATE_TEST_SUITE_P (Directions, ZeroCrossingDirections,
                          ::testing::Values (CrossingCase{ZeroCrossingDirection::Falling, {2, 5}},
                                             CrossingCase{ZeroCrossingDirection::Rising, {4}},
                                             CrossingCase{ZeroCrossingDirection::Both, {2, 4, 5}},
                                             CrossingCase{static_cast<ZeroCrossingDirection> (3),
                                                          {0, 1, 2, 3, 4, 5}}));

TEST (ZeroCrossingDetector, SignBitDecidesSoNegativeZeroFallsAndAFirstNegativeSampleIsNoCrossing)
{
    // 0.0 and -0.0 compare equal, so a detector that tested for "less than zero" would miss this
    // fall.
    EXPECT_EQ (crossingsOf<double> (ZeroCrossingDirection::Falling, {0.0, -0.0}),
               (std::vector<std::size_t>{1}));
    for (auto direction : {ZeroCrossingDirection::Rising, ZeroCrossingDirection::Falling,
                           ZeroCrossingDirection::Both})
        EXPECT_TRUE (crossingsOf<double> (direction, {-1.0}).empty());

    ZeroCrossingDetector<double> fresh (ZeroCrossingDirection::Both);
    EXPECT_FALSE (fresh.getIndexOfCrossing().has_value());
}

TEST (DCBlocker, CoefficientFollowsTheCutoffAndConstantInputDecays)
{
    // The coefficient is 1 - cutoff * 2 * pi / rate, here 1 - 62.83 / 192000 = 0.99967.
    DCBlocker<double, 1> blocker (192000.0, 10.0);
    EXPECT_DOUBLE_EQ (blocker.getCoefficient(), 0.9996727507652511);
    EXPECT_EQ (blocker.getType(), FilterType::HighPass);
    EXPECT_EQ (blocker.processSample (1.0, 0), 1.0);
    double last = 1.0;
    for (int i = 0; i < 192000; ++i)
        last = blocker.processSample (1.0, 0);
    // The first sample of a step passes unchanged, then the output shrinks by the coefficient with
    // each sample. After 192000 samples about 5e-28 is left, well below the limit.
    EXPECT_LT (std::abs (last), 1e-20);

    blocker.reset (48000.0);
    EXPECT_DOUBLE_EQ (blocker.getCoefficient(), 1.0 - 10.0 * qm::constants::Pi2 / 48000.0);
    EXPECT_EQ (blocker.processSample (0.5, 0), 0.5); // states cleared
}

// Measures the gain in decibels for a sine of amplitude 1 lasting one second. Only the second half
// is searched for the peak, once the start-up transient has died away. At 1000 Hz and 48000 Hz
// there are 48 samples per period, so the largest sample is at most 0.019 dB below the true peak,
// which fits the tolerance of 0.02 used by the callers.
double svfGainAt (StateVariableFilter<double, 1>& filter, double frequency, double rate)
{
    filter.reset (rate);
    double peak = 0.0;
    for (int i = 0; i < static_cast<int> (rate); ++i)
    {
        auto const y =
            filter.processSample (std::sin (qm::constants::Pi2 * frequency * i / rate), 0);
        if (i > rate / 2)
            peak = std::max (peak, std::abs (y));
    }
    return 20.0 * std::log10 (peak);
}

TEST (StateVariableFilter, CoefficientAndResponsesAtTheCutoff)
{
    StateVariableFilter<double, 1> lowPass (192000.0, 20.0, FilterType::LowPass);
    // The gain is tan (pi * cutoff / rate), here tan (pi * 20 / 192000).
    EXPECT_NEAR (lowPass.getTanGain(), 0.000327249246430869, 1e-18);
    EXPECT_EQ (lowPass.getDamping(), 0.7071067811865475);

    // Butterworth damping: -3.01 dB at the cut-off for low- and high-pass; the band-pass peaks
    // there at 1 / (2R).
    StateVariableFilter<double, 1> lp (48000.0, 1000.0, FilterType::LowPass);
    StateVariableFilter<double, 1> hp (48000.0, 1000.0, FilterType::HighPass);
    StateVariableFilter<double, 1> bp (48000.0, 1000.0, FilterType::BandPass);
    EXPECT_NEAR (svfGainAt (lp, 1000.0, 48000.0), -3.01, 0.02);
    EXPECT_NEAR (svfGainAt (hp, 1000.0, 48000.0), -3.01, 0.02);
    EXPECT_NEAR (svfGainAt (bp, 1000.0, 48000.0), 20.0 * std::log10 (1.0 / std::sqrt (2.0)), 0.02);
    // A decade away from the cut-off a second-order slope reaches roughly -40 dB, so both limits
    // leave some margin.
    EXPECT_LT (svfGainAt (lp, 10000.0, 48000.0), -25.0);
    EXPECT_LT (svfGainAt (hp, 100.0, 48000.0), -35.0);
}

TEST (StateVariableFilter, UnknownTypeOutputsZeroAndLowPassPassesDc)
{
    StateVariableFilter<double, 1> silent (48000.0, 1000.0, static_cast<FilterType> (0));
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ (silent.processSample (1.0, 0), 0.0);
    StateVariableFilter<double, 1> lowPass (48000.0, 1000.0, FilterType::LowPass);
    double y = 0.0;
    for (int i = 0; i < 48000; ++i)
        y = lowPass.processSample (1.0, 0);
    EXPECT_NEAR (y, 1.0, 1e-9);
}

// The start values are the extremes of double, reversed, so the first sample replaces both and
// 0.25 becomes minimum and maximum at once. NaN changes nothing, since comparisons with it are
// false. The magnitude version can start its maximum at 0.
TEST (MinMax, StartValuesThenStrictFolds)
{
    MinMax<double> empty;
    EXPECT_EQ (empty.result().first, 1.7976931348623157e308);
    EXPECT_EQ (empty.result().second, -1.7976931348623157e308);

    MinMax<double> one;
    one (0.25);
    EXPECT_EQ (one.result(), (std::pair<double, double>{0.25, 0.25}));
    one (std::numeric_limits<double>::quiet_NaN());
    one (-2.0);
    one (3.0);
    EXPECT_EQ (one.result(), (std::pair<double, double>{-2.0, 3.0}));

    AbsMinMax<double> magnitudes;
    EXPECT_EQ (magnitudes.result(), (std::pair<double, double>{1.7976931348623157e308, 0.0}));
    magnitudes (-3.0);
    magnitudes (2.0);
    magnitudes (std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ (magnitudes.result(), (std::pair<double, double>{2.0, 3.0}));
}

TEST (DenormalStopper, FlushesDenormalsAndRestoresTheRegisterExactly)
{
    auto const original = _mm_getcsr();
    // A non-default rounding mode, so that restoring is seen to restore more than the flush bits.
    _mm_setcsr ((original & ~0x6000u) | 0x6000u);
    auto const before = _mm_getcsr();
    {
        DenormalStopper guard;
        // These are the two bits of the control register that flush denormal results to zero and
        // read denormal inputs as zero.
        EXPECT_EQ (_mm_getcsr(), before | 0x8040u);
        // About 4.9e-314, still a denormal, so half of it would be non-zero without the guard. The
        // volatile variables make the multiplication happen at run time, while the changed
        // register is in force.
        volatile double tiny = std::numeric_limits<double>::denorm_min() * 1e10;
        volatile double half = 0.5;
        EXPECT_EQ (tiny * half, 0.0);
        // Other bits changed while the guard lives are undone too.
        _mm_setcsr (_mm_getcsr() & ~0x6000u);
    }
    EXPECT_EQ (_mm_getcsr(), before);
    _mm_setcsr (original);
}
} // namespace
