/*
 * Compares the converter with resamplers built directly from the same rates and filter settings,
 * then checks what it does when channel counts, block lengths and output sizes don't match or are
 * zero. Each run fills buffers with sines or a marker value, wraps them in a ProcessingContext
 * with the input sample count and hands that to process(). The resamplers carry filter state from
 * call to call, so a reference has to receive the same blocks in the same order as the converter.
 */
#include <gtest/gtest.h>

#include <vector>

#include "AllocationCounter.h"
#include "source/dsp/MultiChannelBuffer.h"
#include "source/dsp/SampleRateConverter.h"
#include "tests/r8b/SignalHelpers.h"

namespace
{
using qm::dsp::MultiChannelBuffer;
using qm::dsp::ProcessingContext;
using qm::dsp::SampleRateConverter;

void fill (MultiChannelBuffer<double>& buffer, double value)
{
    for (std::size_t c = 0; c < buffer.numChannels(); ++c)
    {
        for (auto& x : buffer.channel (c))
            x = value;
    }
}

// The offset is the index of the block's first sample in the whole signal, so passing b * block
// keeps the sines continuous from block to block. Channel 0 gets 1000 Hz and channel 1 gets 1700
// Hz, so mixed-up channels can't pass for one another.
void writeSines (MultiChannelBuffer<double>& buffer, double rate, std::size_t offset)
{
    for (std::size_t c = 0; c < buffer.numChannels(); ++c)
    {
        auto channel = buffer.channel (c);
        for (std::size_t i = 0; i < channel.size(); ++i)
            channel[i] = std::sin (2.0 * M_PI * (1000.0 + 700.0 * c) * (i + offset) / rate);
    }
}

TEST (SampleRateConverter, TransitionBandFollowsCutoffAndLowerRate)
{
    struct Case
    {
        double rate;
        double factor;
        double cutoff;
        double band;
    };
    // The band is the part of the lower Nyquist range left above the cut-off: for 44100 Hz and
    // 20500 Hz it is (1 - 41000 / 44100) * 100 = 7.0295. The tolerance of 5e-5 is half a unit in
    // the last decimal listed.
    for (const auto [rate, factor, cutoff, band] :
         {Case{32000.0, 8.0, 15840.0, 1.0}, Case{44100.0, 4.0, 20500.0, 7.0295},
          Case{48000.0, 4.0, 21000.0, 12.5}, Case{88200.0, 2.0, 28000.0, 36.5079},
          Case{96000.0, 2.0, 30000.0, 37.5}, Case{192000.0, 1.0, 30000.0, 68.75}})
    {
        EXPECT_NEAR (SampleRateConverter::transitionBandPercent (cutoff, rate, rate * factor), band,
                     5e-5);
        // Swapping the rates must not change the result, because the lower of the two sets the
        // band whether it is the input or the output.
        EXPECT_NEAR (SampleRateConverter::transitionBandPercent (cutoff, rate * factor, rate), band,
                     5e-5);
    }
    // Here the cut-off lies above half the lower rate: (1 - 41000 / 40000) * 100 is -2.5.
    EXPECT_LE (SampleRateConverter::transitionBandPercent (20500.0, 40000.0, 160000.0), 0.0);
}

// Each channel runs through its own resampler and the whole nominal count is copied.
TEST (SampleRateConverter, ConvertsEveryChannelLikeItsOwnResampler)
{
    constexpr std::size_t block = 128;
    SampleRateConverter converter (48000.0, 192000.0, 21000.0, 2, block);
    ASSERT_EQ (converter.resamplers.size(), 2u);
    std::vector<std::unique_ptr<r8b::CDSPResampler>> reference;
    // The band of 12.5 % is what the converter derives from 21000 Hz at 48000 Hz. The results are
    // compared bit for bit, so these arguments have to agree with the converter's own.
    for (int c = 0; c < 2; ++c)
        reference.push_back (
            std::make_unique<r8b::CDSPResampler> (48000.0, 192000.0, 128, 12.5, 184.48));
    MultiChannelBuffer<double> input (2, block);
    MultiChannelBuffer<double> output (2, block * 4);
    for (std::size_t b = 0; b < 40; ++b)
    {
        writeSines (input, 48000.0, b * block);
        converter.process (ProcessingContext<double>{block, &input, &output, nullptr});
        for (std::size_t c = 0; c < 2; ++c)
        {
            auto source = input.channel (c);
            // The reference works on a copy, so it can't disturb the buffer that the converter was
            // given.
            std::vector<double> copy (source.begin(), source.end());
            double* expected = nullptr;
            // The full count of 128 * 4 = 512 is due from the very first block, with the filter
            // delay showing up as leading samples and not as a shorter result. The pointer set
            // here is read before the same resampler runs again.
            ASSERT_EQ (reference[c]->process (copy.data(), block, expected), 512);
            const auto result = output.channel (c);
            for (std::size_t i = 0; i < result.size(); ++i)
                ASSERT_EQ (result[i], expected[i]) << "block " << b << " channel " << c;
        }
    }
}

TEST (SampleRateConverter, InputWithoutChannelsLeavesOutputAlone)
{
    SampleRateConverter converter (44100.0, 176400.0, 20500.0, 2, 64);
    MultiChannelBuffer<double> input (0, 64);
    MultiChannelBuffer<double> output (2, 256);
    // The marker 7.0 lies outside the -1 to 1 range of the sines, so an untouched sample can't be
    // mistaken for a converted one.
    fill (output, 7.0);
    converter.process (ProcessingContext<double>{64, &input, &output, nullptr});
    for (std::size_t c = 0; c < 2; ++c)
    {
        for (const double x : output.channel (c))
            EXPECT_EQ (x, 7.0);
    }
}

// A short block fills only the start of a longer output channel; the rest keeps its content.
TEST (SampleRateConverter, SamplesBeyondTheConvertedCountKeepTheirContent)
{
    SampleRateConverter converter (176400.0, 44100.0, 20500.0, 2, 512);
    MultiChannelBuffer<double> input (2, 512);
    MultiChannelBuffer<double> output (2, 128);
    writeSines (input, 176400.0, 0);
    fill (output, 7.0);
    // Only 200 of the 512 input samples are announced. At a quarter of the rate they give 50
    // outputs, so indices 50 to 127 must still hold the marker.
    converter.process (ProcessingContext<double>{200, &input, &output, nullptr});
    for (std::size_t c = 0; c < 2; ++c)
    {
        const auto channel = output.channel (c);
        for (std::size_t i = 50; i < channel.size(); ++i)
            EXPECT_EQ (channel[i], 7.0) << i;
    }
}

TEST (SampleRateConverter, OutputShorterThanTheCountIsNotOverrun)
{
    SampleRateConverter converter (48000.0, 192000.0, 21000.0, 1, 64);
    MultiChannelBuffer<double> input (1, 64);
    MultiChannelBuffer<double> output (1, 100);
    writeSines (input, 48000.0, 0);
    // 64 inputs make 256 converted samples, but the output channel has room for 100.
    converter.process (ProcessingContext<double>{64, &input, &output, nullptr});
    r8b::CDSPResampler reference (48000.0, 192000.0, 64, 12.5, 184.48);
    auto source = input.channel (0);
    std::vector<double> copy (source.begin(), source.end());
    double* expected = nullptr;
    ASSERT_EQ (reference.process (copy.data(), 64, expected), 256);
    const auto result = output.channel (0);
    // The comparison ends with the output channel, so it covers the first 100 of the reference's
    // 256 samples.
    EXPECT_TRUE (std::equal (result.begin(), result.end(), expected));
}

TEST (SampleRateConverter, EqualRatesCopyTheInput)
{
    SampleRateConverter converter (192000.0, 192000.0, 30000.0, 2, 256);
    // No input is needed ahead of output 0, so equal rates add no latency and the cut-off of 30000
    // Hz has no effect.
    EXPECT_EQ (converter.resamplers[0]->getInLenBeforeOutPos (0), 0);
    MultiChannelBuffer<double> input (2, 256);
    MultiChannelBuffer<double> output (2, 256);
    // Starting at offset 3 makes sample 0 non-zero in both channels, so the first sample is a real
    // check too.
    writeSines (input, 192000.0, 3);
    converter.process (ProcessingContext<double>{256, &input, &output, nullptr});
    for (std::size_t c = 0; c < 2; ++c)
    {
        const auto in = input.channel (c);
        const auto out = output.channel (c);
        EXPECT_TRUE (std::equal (in.begin(), in.end(), out.begin()));
    }
}

TEST (SampleRateConverter, ZeroChannelsGiveNoResamplers)
{
    SampleRateConverter converter (48000.0, 192000.0, 21000.0, 0, 64);
    EXPECT_TRUE (converter.resamplers.empty());
    MultiChannelBuffer<double> input (2, 64);
    MultiChannelBuffer<double> output (2, 256);
    fill (output, 7.0);
    // Both buffers have two channels, but without resamplers there is nothing to run and the
    // marker survives.
    converter.process (ProcessingContext<double>{64, &input, &output, nullptr});
    EXPECT_EQ (output.channel (0)[0], 7.0);
}

// Host rates of 40000 to 41000 Hz give a band of 0 % or less; the converter still builds.
TEST (SampleRateConverter, BuildsWithZeroBlockAndNonPositiveBand)
{
    // The cut-off and rate give a band of -2.5 %, and the block length of zero is passed on top of
    // that.
    SampleRateConverter converter (40000.0, 160000.0, 20500.0, 2, 0);
    ASSERT_EQ (converter.resamplers.size(), 2u);
    MultiChannelBuffer<double> input (2, 0);
    MultiChannelBuffer<double> output (2, 0);
    converter.process (ProcessingContext<double>{0, &input, &output, nullptr});
    // The equal-rate converter reports 0 here; a positive value shows that a real filter was built
    // despite the odd settings.
    EXPECT_GT (converter.resamplers[0]->getInLenBeforeOutPos (0), 0);
}

TEST (SampleRateConverter, ProcessAllocatesNothing)
{
    SampleRateConverter up (32000.0, 256000.0, 15840.0, 2, 512);
    SampleRateConverter down (256000.0, 32000.0, 15840.0, 2, 4096);
    MultiChannelBuffer<double> input (2, 512);
    MultiChannelBuffer<double> oversampled (2, 4096);
    MultiChannelBuffer<double> output (2, 512);
    writeSines (input, 32000.0, 0);
    // Counting starts only after the converters and buffers exist. The first process() calls are
    // included, so neither direction may put off an allocation until it first runs.
    qm::test::AllocationScope scope;
    for (int b = 0; b < 10; ++b)
    {
        up.process (ProcessingContext<double>{512, &input, &oversampled, nullptr});
        down.process (ProcessingContext<double>{4096, &oversampled, &output, nullptr});
    }
    EXPECT_EQ (scope.count(), 0u);
}
} // namespace
