/*
 * Checks what callers of r8b::CDSPResampler rely on: output counts, untouched input, no allocation
 * while processing, independence from block lengths, clearing, argument limits and construction on
 * several threads. The parameterised tests run over the Ratios table, and the plain ones pin down
 * single cases. A process() call takes a block, points `out` at the result and returns its length;
 * tests that compare samples copy them before calling the same resampler again.
 */
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "platform/r8b/CDSPResampler.h"
#include "tests/r8b/SignalHelpers.h"

namespace
{
struct Ratio
{
    double source;
    double destination;
};

// Factors 4, 8 and 2 in both directions, plus equal rates, where the factor is 1.
const Ratio Ratios[] = {
    {44100.0, 176400.0}, {176400.0, 44100.0}, {48000.0, 192000.0},
    {192000.0, 48000.0}, {32000.0, 256000.0}, {256000.0, 32000.0},
    {96000.0, 192000.0}, {192000.0, 96000.0}, {192000.0, 192000.0},
};

// GoogleTest finds this through argument-dependent lookup, so it has to share Ratio's namespace.
// Without it a parameter would be printed as raw bytes.
void PrintTo (const Ratio& r, std::ostream* os) { *os << r.source << " to " << r.destination; }

std::vector<double> noise (std::size_t n, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<double> value (-1.0, 1.0);
    std::vector<double> x (n);
    for (auto& v : x)
        v = value (random);
    return x;
}

class ResamplerRatio : public ::testing::TestWithParam<Ratio>
{
};

// From the very first call the count is the nominal one, so a caller never sees a gap.
TEST_P (ResamplerRatio, EveryCallReturnsNominalCountFromTheFirst)
{
    const auto [source, destination] = GetParam();
    // Larger rate over smaller, so 48000 to 192000 and 192000 to 48000 both give 4.
    const int factor =
        static_cast<int> (std::max (source, destination) / std::min (source, destination));
    const bool up = destination > source;
    const int maxBlock = 1024;
    r8b::CDSPResampler resampler (source, destination, maxBlock, 10.0, 184.48);
    auto input = noise (static_cast<std::size_t> (maxBlock), 3);
    std::mt19937 random (5);
    // Lengths are drawn at the lower of the two rates. At factor 4 that is 0 to 256; for
    // downsampling it is multiplied by 4, so the input divides evenly and stays within 1024. Zero
    // is a possible length.
    std::uniform_int_distribution<int> blocks (0, maxBlock / factor);
    for (int call = 0; call < 50; ++call)
    {
        const int n = blocks (random) * (up ? 1 : factor);
        // Reset for each call, so the check below shows that process() sets the pointer even when
        // it returns no samples.
        double* out = nullptr;
        const int produced = resampler.process (input.data(), n, out);
        EXPECT_EQ (produced, up ? n * factor : n / factor) << "call " << call;
        EXPECT_NE (out, nullptr);
    }
}

TEST_P (ResamplerRatio, NeverWritesToItsInput)
{
    const auto [source, destination] = GetParam();
    r8b::CDSPResampler resampler (source, destination, 4096, 10.0, 184.48);
    auto input = noise (4096, 9);
    const auto copy = input;
    double* out = nullptr;
    // Repeated, because later calls work on a resampler that already holds samples.
    for (int call = 0; call < 4; ++call)
        resampler.process (input.data(), 4096, out);
    EXPECT_EQ (input, copy);
}

TEST_P (ResamplerRatio, ProcessAllocatesNothing)
{
    const auto [source, destination] = GetParam();
    r8b::CDSPResampler resampler (source, destination, 2048, 1.0, 184.48);
    auto input = noise (2048, 4);
    double* out = nullptr;
    // Opened after construction, which is free to allocate. There is no warm-up call, so the first
    // process() has to manage without allocating too.
    qm::test::AllocationScope scope;
    for (int call = 0; call < 20; ++call)
        resampler.process (input.data(), 2048, out);
    EXPECT_EQ (scope.count(), 0u);
}

// Odd block lengths must not shift the decimator's output phase.
TEST_P (ResamplerRatio, BlockLengthsDoNotChangeTheOutput)
{
    const auto [source, destination] = GetParam();
    const auto input = noise (20000, 21);
    r8b::CDSPResampler whole (source, destination, 20000, 10.0, 184.48);
    r8b::CDSPResampler pieces (source, destination, 777, 10.0, 184.48);
    double* out = nullptr;
    // process() gets this copy, so the second rendering starts from samples the first could not
    // have changed.
    auto copy = input;
    const int produced = whole.process (copy.data(), 20000, out);
    const std::vector<double> expected (out, out + produced);
    // At factor 4 a block of 777 holds 194 whole groups and one sample over. The decimator has to
    // count that sample towards the next block, or later outputs would be taken from shifted
    // positions.
    const auto result = r8btest::runInBlocks (pieces, input, 777, 13);
    // Fatal, since the loop below indexes both vectors by one length.
    ASSERT_EQ (result.size(), expected.size());
    for (std::size_t i = 0; i < result.size(); ++i)
        ASSERT_NEAR (result[i], expected[i], 1e-13) << "sample " << i;
}

// A host that restarts processing gets a resampler that forgets everything it held, in
// place: what follows comes out as from a new one, in its first blocks too.
TEST_P (ResamplerRatio, ClearedResamplerRendersLikeANewOne)
{
    const auto [source, destination] = GetParam();
    // 9001 leaves a remainder of 1 for factors 2, 4 and 8, so the used decimator is cleared in the
    // middle of a group.
    const auto before = noise (9001, 31);
    const auto after = noise (6000, 32);
    for (double band : {1.0, 12.5})
    {
        r8b::CDSPResampler used (source, destination, 512, band, 184.48);
        r8b::CDSPResampler fresh (source, destination, 512, band, 184.48);
        r8btest::runInBlocks (used, before, 512, 37);
        // The count is read straight after clear(), before the renderings below build their result
        // vectors.
        qm::test::AllocationScope scope;
        used.clear();
        EXPECT_EQ (scope.count(), 0u);
        EXPECT_EQ (r8btest::runInBlocks (used, after, 512, 64),
                   r8btest::runInBlocks (fresh, after, 512, 64))
            << band << " %";
    }
}

// Tests of this suite that are defined further down are instantiated too, because GoogleTest
// combines tests and parameters at start-up.
INSTANTIATE_TEST_SUITE_P (ModelRatios, ResamplerRatio, ::testing::ValuesIn (Ratios));

TEST (Resampler, EqualRatesPassSamplesThroughWithoutDelay)
{
    r8b::CDSPResampler resampler (176400.0, 176400.0, 256, 68.75, 184.48);
    EXPECT_EQ (resampler.getInLenBeforeOutPos (0), 0);
    EXPECT_EQ (resampler.getGroupDelay(), 0u);
    auto input = noise (256, 1);
    double* out = nullptr;
    ASSERT_EQ (resampler.process (input.data(), 256, out), 256);
    EXPECT_EQ (std::vector<double> (out, out + 256), input);
    // Even unchanged samples come back at an address other than the caller's, so writing to the
    // output leaves the input alone.
    EXPECT_NE (out, input.data());
}

// Bands outside 1..45 % (host rates of 40000 to 41000 Hz give 0 % or less) act as the
// nearest bound instead of failing.
TEST (Resampler, TransitionBandOutsideRangeIsClamped)
{
    struct Case
    {
        double given;
        double clamped;
    };
    for (const auto [given, clamped] :
         {Case{0.0, 1.0}, Case{-2.5, 1.0}, Case{68.75, 45.0}, Case{400.0, 45.0}})
    {
        // `a` gets the band outside the range and `b` the bound it should act as. Equal input
        // needs and equal samples show that both behave alike.
        r8b::CDSPResampler a (40000.0, 160000.0, 256, given, 184.48);
        r8b::CDSPResampler b (40000.0, 160000.0, 256, clamped, 184.48);
        EXPECT_EQ (a.getInLenBeforeOutPos (0), b.getInLenBeforeOutPos (0)) << given;
        auto input = noise (256, 2);
        double* outA = nullptr;
        double* outB = nullptr;
        const int n = a.process (input.data(), 256, outA);
        // The counts have to agree before `outB` is read for `n` samples.
        ASSERT_EQ (n, b.process (input.data(), 256, outB));
        EXPECT_EQ (std::vector<double> (outA, outA + n), std::vector<double> (outB, outB + n));
    }
}

// The plug-in builds its model with block size 0 before the host sets up processing.
TEST (Resampler, ZeroLargestInputIsAcceptedAndIgnoresLongerBlocks)
{
    for (const auto [source, destination] :
         {Ratio{48000.0, 192000.0}, Ratio{192000.0, 48000.0}, Ratio{48000.0, 48000.0}})
    {
        r8b::CDSPResampler resampler (source, destination, 0, 12.5, 184.48);
        EXPECT_EQ (resampler.getMaxInLen(), 0);
        std::vector<double> input (64, 0.5);
        double* out = nullptr;
        // A null input is accepted together with a count of zero.
        EXPECT_EQ (resampler.process (nullptr, 0, out), 0);
        // All 64 samples exceed the limit of 0, so nothing is produced, yet `out` still has to be
        // set.
        EXPECT_EQ (resampler.process (input.data(), 64, out), 0);
        EXPECT_NE (out, nullptr);
    }
}

TEST (Resampler, BlocksLongerThanLargestInputAreCutToIt)
{
    r8b::CDSPResampler resampler (44100.0, 176400.0, 100, 7.0, 184.48);
    std::vector<double> input (300, 0.25);
    double* out = nullptr;
    // Just 100 of the 300 samples are taken, giving 100 * 4 = 400 outputs.
    EXPECT_EQ (resampler.process (input.data(), 300, out), 400);
    // A negative length counts as an empty block.
    EXPECT_EQ (resampler.process (input.data(), -5, out), 0);
}

TEST (Resampler, RejectsRatiosItCannotBuild)
{
    struct Case
    {
        double source;
        double destination;
    };
    // Ratios of about 1.09 and 3 are not powers of two, a zero or negative rate gives no usable
    // ratio, and 32 is a power of two but too large.
    for (const auto [source, destination] :
         {Case{44100.0, 48000.0}, Case{48000.0, 144000.0}, Case{0.0, 48000.0},
          Case{48000.0, -96000.0}, Case{44100.0, 44100.0 * 32}})
    {
        EXPECT_THROW (r8b::CDSPResampler (source, destination, 64, 10.0, 184.48),
                      std::invalid_argument)
            << source << " to " << destination;
    }
}

// Plug-in instances may be rebuilt on several host threads at once.
TEST (Resampler, ConcurrentConstructionGivesIdenticalResamplers)
{
    // Construction and rendering share one call, so each thread builds its own resampler. An
    // impulse brings out the filter itself, so a difference in its coefficients would show in the
    // output.
    auto impulseResponse = []
    {
        r8b::CDSPResampler up (32000.0, 256000.0, 4096, 1.0, 184.48);
        std::vector<double> input (4096, 0.0);
        input[0] = 1.0;
        double* out = nullptr;
        const int n = up.process (input.data(), 4096, out);
        return std::vector<double> (out, out + n);
    };
    const auto expected = impulseResponse();
    // Sized before the threads start, so the elements stay in place while each thread writes to
    // its own.
    std::vector<std::vector<double>> results (4);
    std::vector<std::thread> threads;
    for (auto& result : results)
        threads.emplace_back ([&result, &impulseResponse] { result = impulseResponse(); });
    // Joining makes the results complete before they are read. A thread object destroyed while
    // still joinable would end the program.
    for (auto& thread : threads)
        thread.join();
    for (const auto& result : results)
        EXPECT_EQ (result, expected);
}

TEST (Resampler, LaterOutputPositionsNeedMoreInput)
{
    r8b::CDSPResampler up (48000.0, 192000.0, 64, 12.5, 184.48);
    const int u = up.getInLenBeforeOutPos (0);
    // One input yields four outputs, so position 1 already needs one input more than position 0,
    // and position 8 needs 8 / 4 = 2 more.
    EXPECT_EQ (up.getInLenBeforeOutPos (1), u + 1);
    EXPECT_EQ (up.getInLenBeforeOutPos (8), u + 2);
    r8b::CDSPResampler down (192000.0, 48000.0, 256, 12.5, 184.48);
    const int d = down.getInLenBeforeOutPos (0);
    // Downsampling by 4 takes four inputs per output: 3 * 4 = 12.
    EXPECT_EQ (down.getInLenBeforeOutPos (3), d + 12);
}
// The FFT stages restart their block grid at the first sound after they hold only zeros, so a
// signal comes out the same after any stretch of silence, bit for bit.
TEST_P (ResamplerRatio, SignalAfterAnyLongSilenceComesOutTheSame)
{
    const auto [source, destination] = GetParam();
    const bool up = destination > source;
    const auto factor =
        static_cast<std::size_t> (std::max (source, destination) / std::min (source, destination));
    const std::size_t step = up ? 1 : factor; // input samples per low-rate sample
    // Exactly eight blocks of 512 * step, which lets the copy below take a full block each time
    // without running past the end.
    const auto signal = noise (4096 * step, 11);
    auto render = [&] (std::size_t silentLowRateSamples)
    {
        r8b::CDSPResampler resampler (source, destination, static_cast<int> (512 * step), 10.0,
                                      184.48);
        std::vector<double> block (512 * step, 0.0);
        double* out = nullptr;
        // The silence is scaled by `step`, so a decimator has finished its group when the signal
        // starts. The last block is cut to fit: at step 1, 40000 is 78 * 512 + 64. Output from
        // this loop is dropped.
        for (std::size_t left = silentLowRateSamples * step; left > 0;)
        {
            const auto n = std::min (left, block.size());
            resampler.process (block.data(), static_cast<int> (n), out);
            left -= n;
        }
        std::vector<double> output;
        for (std::size_t start = 0; start < signal.size(); start += block.size())
        {
            // Overwrites the zeros, so the silence has to be finished by now.
            std::copy_n (signal.begin() + static_cast<std::ptrdiff_t> (start), block.size(),
                         block.begin());
            const int produced =
                resampler.process (block.data(), static_cast<int> (block.size()), out);
            output.insert (output.end(), out, out + produced);
        }
        return output;
    };
    // The reference follows a long silence as well, so the comparison is between resamplers that
    // have run empty, not with a new one.
    const auto reference = render (40000);
    // Beyond whole blocks of 512 these lengths leave 65, 101 and 288 low-rate samples, against 64
    // for the reference, so the signal starts at different places relative to a grid of such
    // blocks.
    for (std::size_t silence : {40001u, 40037u, 52000u})
        EXPECT_EQ (render (silence), reference) << silence << " silent samples";
}

} // namespace
