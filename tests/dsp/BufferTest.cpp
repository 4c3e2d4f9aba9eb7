/*
 * Covers the two implementations of multi-channel storage: a buffer that owns its samples, and a
 * view over channel pointers supplied by the caller. Both hand out one span per channel whose
 * length is the block size given at construction, however many frames are actually used. The tests
 * write through these spans and then compare values, lengths and data addresses.
 */
#include "source/dsp/MultiBufferView.h"
#include "source/dsp/MultiChannelBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace
{
using qm::dsp::IMultiChannelBuffer;
using qm::dsp::MultiBufferView;
using qm::dsp::MultiChannelBuffer;

TEST (MultiChannelBuffer, FreshBufferIsAllZeroOnEveryChannelWithTheFullLength)
{
    MultiChannelBuffer<double> buffer (3, 512);
    ASSERT_EQ (buffer.numChannels(), 3u);
    ASSERT_EQ (buffer.blockSize(), 512u);
    for (std::size_t c = 0; c < 3; ++c)
    {
        auto const channel = std::as_const (buffer).channel (c);
        ASSERT_EQ (channel.size(), 512u);
        EXPECT_TRUE (
            std::all_of (channel.begin(), channel.end(), [] (double x) { return x == 0.0; }));
    }
}

TEST (MultiChannelBuffer, ChannelsAreSeparateAndKeepWhatWasWrittenBeyondAShortBlock)
{
    MultiChannelBuffer<double> buffer (2, 512);
    auto left = buffer.channel (0);
    std::fill (left.begin(), left.end(), 1.0);
    // A short block of 64 frames touches only its part; the rest keeps the earlier value.
    for (std::size_t i = 0; i < 64; ++i)
        left[i] = 2.0;

    // Reading through the interface shows that it reaches the same storage. The span still has all
    // 512 frames after a block of 64.
    IMultiChannelBuffer<double> const& view = buffer;
    EXPECT_EQ (view.channel (0)[63], 2.0);
    EXPECT_EQ (view.channel (0)[64], 1.0);
    EXPECT_EQ (view.channel (0).size(), 512u);
    EXPECT_EQ (view.channel (1)[0], 0.0);
    EXPECT_NE (view.channel (0).data(), view.channel (1).data());
}

TEST (MultiChannelBuffer, ZeroLengthGivesEmptySpans)
{
    MultiChannelBuffer<double> buffer (2, 0);
    EXPECT_EQ (buffer.numChannels(), 2u);
    EXPECT_TRUE (buffer.channel (0).empty());
    EXPECT_TRUE (buffer.channel (1).empty());
}

TEST (MultiChannelBuffer, MoveTakesTheStorageWithoutCopying)
{
    MultiChannelBuffer<double> source (2, 8);
    source.channel (1)[7] = 5.0;
    // The address is taken before the move, because equal values alone would also be found after a
    // copy.
    auto const* data = source.channel (1).data();
    MultiChannelBuffer<double> moved (std::move (source));
    EXPECT_EQ (moved.numChannels(), 2u);
    EXPECT_EQ (moved.blockSize(), 8u);
    EXPECT_EQ (moved.channel (1).data(), data);
    EXPECT_EQ (moved.channel (1)[7], 5.0);
}

TEST (MultiBufferView, ChannelsAreTheCallersPointersWithTheGivenLength)
{
    double left[4] = {1, 2, 3, 4};
    double right[4] = {5, 6, 7, 8};
    double* channels[2] = {left, right};
    // The view covers 3 of the 4 samples in each array. Writing through it changes the caller's
    // array, as the check on right[2] shows.
    MultiBufferView<double> view (2, channels, 3);
    EXPECT_EQ (view.numChannels(), 2u);
    EXPECT_EQ (view.blockSize(), 3u);
    EXPECT_EQ (view.channel (0).data(), left);
    EXPECT_EQ (view.channel (1).size(), 3u);
    view.channel (1)[2] = -7.0;
    EXPECT_EQ (right[2], -7.0);
    EXPECT_EQ (std::as_const (view).channel (0)[1], 2.0);
}

// With no frames there is nothing to read, so null channel pointers are allowed.
TEST (MultiBufferView, ZeroFramesGiveEmptySpansWhateverThePointers)
{
    double* channels[2] = {nullptr, nullptr};
    MultiBufferView<double> view (2, channels, 0);
    EXPECT_TRUE (view.channel (0).empty());
    EXPECT_TRUE (view.channel (1).empty());
}
} // namespace
