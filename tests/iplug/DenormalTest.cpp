/*
 * Runs GainPlug on subnormal input while the calling thread has an unusual floating-point mode,
 * and checks both the samples and the SSE control register. One template serves both sample types:
 * it fills the buffers, sets the mode, processes, and puts the original mode back before it
 * asserts.
 */
#include "GainPlug.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#if defined(__SSE__)
#include <xmmintrin.h>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
constexpr unsigned FlushBits = 0x8040; // flush-to-zero, denormals-are-zero

// Subnormal numbers of the sample type with a few normal ones between them.
template <class T>
void fillSubnormal (lftest::StereoBuffers<T>& buffers)
{
    // Indices 7, 15, 23 and so on get a quarter with varying sign: 7 gives -0.25, 15 gives +0.25.
    // The others are 1 to 1000 times the smallest subnormal, so they are never zero and stay far
    // below the normal range.
    for (auto& channel : buffers.in)
        for (std::size_t i = 0; i < channel.size(); ++i)
            channel[i] = i % 8 == 7 ? T (0.25) * T (i % 3 == 0 ? 1 : -1)
                                    : std::numeric_limits<T>::denorm_min() * T (1 + i * 37 % 1000);
}

// sampleSize must name the same type as T, since the buffers are handed to process() as that type.
template <class T>
void expectFlushedBlock (int sampleSize)
{
    auto* plug = new lftest::GainPlug();
    auto component = Steinberg::queryInterfaceOf<IComponent> (static_cast<IAudioProcessor*> (plug));
    auto processor = Steinberg::queryInterfaceOf<IAudioProcessor> (component.get());
    plug->release();
    ASSERT_EQ (component->initialize (nullptr), kResultOk);
    ProcessSetup setup{kRealtime, sampleSize, 256, 48000.0};
    ASSERT_EQ (processor->setupProcessing (setup), kResultOk);
    ASSERT_EQ (component->setActive (true), kResultOk);
    // Stored directly, past the decibel conversion, so the factor is exactly one half and the
    // results can be compared for equality.
    plug->gainLinear.store (0.5);

    constexpr int n = 600; // three blocks of the set-up maximum
    lftest::StereoBuffers<T> buffers (n);
    fillSubnormal (buffers);
    auto data = buffers.data (n);

    // The host's own mode: no flushing, rounding towards zero, no exception flag raised yet.
    auto const original = _mm_getcsr();
    // Clearing 0x3F drops the six sticky exception flags, and 0x6000 sets both rounding bits,
    // which means towards zero.
    auto const hostMode = (original & ~(FlushBits | 0x3Fu)) | 0x6000u;
    _mm_setcsr (hostMode);
    auto const result = processor->process (data);
    auto const after = _mm_getcsr();
    // Restored before the first assertion, because a failing ASSERT returns at once and would
    // leave the thread in the altered mode.
    _mm_setcsr (original);

    ASSERT_EQ (result, kResultOk);
    EXPECT_EQ (plug->controlWordInBlock.load(), hostMode | FlushBits);
    EXPECT_EQ (after, hostMode) << "the host's mode, flags included, comes back after the block";
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < n; ++i)
        {
            auto const in =
                buffers.in[static_cast<std::size_t> (1 - c)][static_cast<std::size_t> (i)];
            auto const out =
                buffers.out[static_cast<std::size_t> (c)][static_cast<std::size_t> (i)];
            ASSERT_NE (std::fpclassify (out), FP_SUBNORMAL) << c << " " << i;
            // Subnormal inputs count as zero; normal ones are scaled as always.
            ASSERT_EQ (out, std::fpclassify (in) == FP_SUBNORMAL ? T (0) : in * T (0.5)) << i;
        }
    component->setActive (false);
    component->terminate();
}
} // namespace

TEST (FrameworkDenormals, SixtyFourBitBlocksRunFlushedAndRestoreTheHostMode)
{
    expectFlushedBlock<double> (kSample64);
}

TEST (FrameworkDenormals, ThirtyTwoBitBlocksFlushTheConversionsToo)
{
    // A float subnormal is a normal number once widened to double, so flushing that began only
    // after the conversion would let it through.
    expectFlushedBlock<float> (kSample32);
}
#endif
