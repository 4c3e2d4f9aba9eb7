#pragma once

#include <boost/circular_buffer.hpp>
#include <concurrentqueue/concurrentqueue.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <mutex>

namespace qm::control
{
/**
 * Display feed: carries frames of N samples from the audio thread to the main thread.
 *
 * The producer (audio thread) offers frames into a lock-free queue without allocating; the
 * consumer (main thread) drains them into a ring that always holds the most recent frames and
 * reads display values from it. The consumer side and `reset` share a mutex that the producer
 * never takes, so a reset on the host's set-up thread cannot pull the ring or the queue from
 * under a drain or a read on the main thread.
 */
template <std::uint8_t N>
class DisplayInterface
{
    static_assert (N == 1 || N == 2, "a display feed carries one or two channels");

public:
    /** One frame: one sample per channel. */
    using Frame = std::array<double, N>;
    /** The consumer-side ring of frames. */
    using Ring = boost::circular_buffer<Frame>;

    /**
     * Builds a feed whose ring holds `capacity` copies of `initial` and whose queue holds up to
     * `capacity` frames: offers beyond that, until a drain, are dropped. [any thread, before
     * use]
     * Throws std::length_error ("circular_buffer") when the capacity exceeds the ring's maximum.
     */
    DisplayInterface (std::size_t capacity, Frame const& initial)
        : buffer (capacity, initial)
        , initValue (initial)
    {
        buildQueue (capacity);
    }

    DisplayInterface (DisplayInterface const&) = delete;
    DisplayInterface& operator= (DisplayInterface const&) = delete;

    ~DisplayInterface()
    {
        // The tokens refer to the queue's producer and consumer state: release them first.
        producerToken.reset();
        consumerToken.reset();
    }

    /**
     * Refills the ring with `capacity` initial frames and starts a fresh queue of that capacity;
     * everything still queued is discarded and the pending count is 0. The drain geometry is
     * clamped to the new ring. [set-up thread; the producer must not run at the same time]
     */
    void reset (std::size_t capacity)
    {
        if (capacity == queueCapacity)
        {
            // The same size: the storage is kept (no new pages to map), emptied and refilled.
            std::lock_guard<std::mutex> lock (consumerMutex);
            std::fill (buffer.begin(), buffer.end(), initValue);
            discardQueued();
            pending.store (0); // seq_cst: as below
            clampGeometry();
            return;
        }
        Ring fresh (capacity, initValue);
        std::lock_guard<std::mutex> lock (consumerMutex);
        buffer.swap (fresh);
        // Old tokens point into the old queue: drop them before the queue goes.
        producerToken.reset();
        consumerToken.reset();
        queue.reset();
        buildQueue (capacity);
        pending.store (0); // seq_cst: pairs with the producer's increment and the drain's decrement
        clampGeometry();
    }

    /**
     * Enqueues one frame without allocating; a full feed (`capacity` frames pending) drops the
     * frame and leaves the pending count unchanged. Returns whether the frame was queued. [audio
     * thread: the one producer]
     */
    bool offer (Frame const& frame) noexcept
    {
        if (room() == 0 || ! queue->try_enqueue (*producerToken, frame))
            return false;
        pending.fetch_add (1); // seq_cst: the consumer must never count a frame not yet queued
        return true;
    }

    /**
     * Enqueues `count` frames in order, in one bulk operation, without allocating. When the
     * queue has room for only some of them, the first ones that fit are queued and the rest
     * dropped. The pending count rises by the frames queued, which are returned.
     * [audio thread: the one producer]
     */
    std::size_t offer (Frame const* frames, std::size_t count) noexcept
    {
        return offerFrom (frames, count);
    }

    /** As the bulk offer, from one sample per frame (a one-channel feed). [audio thread] */
    std::size_t offer (double const* samples, std::size_t count) noexcept requires (N == 1)
    {
        return offerFrom (SampleFrames{samples}, count);
    }

    /**
     * Moves whole groups of `samplesPerValueIn` pending frames into the ring and sets the read
     * window to the last `valueCountIn` display values. A window larger than the ring is cut to
     * the values that fit; a group size of 0 counts as 1. Returns the frames taken. [main thread]
     */
    std::size_t drain (std::size_t valueCountIn, std::size_t samplesPerValueIn)
    {
        std::lock_guard<std::mutex> lock (consumerMutex);
        samplesPerValue = std::max<std::size_t> (samplesPerValueIn, 1);
        valueCount = valueCountIn;
        clampGeometry();

        auto const available = pending.load(); // seq_cst: see offer
        auto const wanted = available - available % samplesPerValue;
        std::size_t taken = 0;
        if (wanted > 0)
            taken = queue->try_dequeue_bulk (*consumerToken, std::back_inserter (buffer), wanted);
        pending.fetch_sub (taken); // seq_cst: see offer
        return taken;
    }

    /**
     * Feeds `accumulator` (called once per sample) with the samples of channel `channel` that
     * make up display value `index` of the last drain, oldest first. Channels at or beyond N and
     * samples beyond the ring are skipped. [main thread]
     */
    template <typename Accumulator>
    void getDisplayValue (std::size_t channel, std::size_t index, Accumulator& accumulator) const
    {
        if (channel >= N)
            return;
        std::lock_guard<std::mutex> lock (consumerMutex);
        auto const first = startOffset + index * samplesPerValue;
        auto const last = std::min (first + samplesPerValue, buffer.size());
        for (auto position = first; position < last; ++position)
            accumulator (buffer[position][channel]);
    }

    /**
     * Calls `visit` with each of the first `count` frames of the read window of the last drain
     * (ring positions `startOffset` + i), oldest first, under one lock; frames beyond the ring
     * are skipped. [main thread]
     */
    template <typename Visitor>
    void visitWindowFrames (std::size_t count, Visitor&& visit) const
    {
        std::lock_guard<std::mutex> lock (consumerMutex);
        auto const last = std::min (startOffset + count, buffer.size());
        for (auto position = startOffset; position < last; ++position)
            visit (buffer[position]);
    }

    /**
     * Calls `visit` with each of the newest `count` frames of the ring (every frame when count
     * exceeds the ring), oldest first, under one lock. [main thread]
     */
    template <typename Visitor>
    void forNewestFrames (std::size_t count, Visitor&& visit) const
    {
        std::lock_guard<std::mutex> lock (consumerMutex);
        auto const n = static_cast<std::ptrdiff_t> (std::min (count, buffer.size()));
        std::for_each (buffer.end() - n, buffer.end(), visit);
    }

    /** Frame at ring position `position` (0 = oldest); the initial frame beyond the ring. [main
     * thread] */
    Frame frameAt (std::size_t position) const
    {
        std::lock_guard<std::mutex> lock (consumerMutex);
        return position < buffer.size() ? buffer[position] : initValue;
    }

    /** Frames offered and not yet drained. [any thread] */
    std::size_t getPending() const noexcept { return pending.load(); }
    /** Number of frames in the ring (its capacity: it is always full). [main thread] */
    std::size_t size() const
    {
        std::lock_guard<std::mutex> lock (consumerMutex);
        return buffer.size();
    }
    /** Display values of the current read window. [main thread] */
    std::size_t getValueCount() const { return locked (valueCount); }
    /** Frames in the current read window: value count x samples per value. [main thread] */
    std::size_t getSampleSpan() const { return locked (sampleSpan); }
    /** Ring position of the first frame of the read window. [main thread] */
    std::size_t getStartOffset() const { return locked (startOffset); }
    /** Frames folded into one display value. [main thread] */
    std::size_t getSamplesPerValue() const { return locked (samplesPerValue); }
    /** The frame the ring is filled with at construction and reset. [any thread] */
    Frame const& getInitValue() const noexcept { return initValue; }

private:
    // Blocks of 1024 frames: a bulk offer of one host block crosses a block boundary once or
    // twice instead of dozens of times (the default of 32 costs three times as much per frame).
    struct QueueTraits : moodycamel::ConcurrentQueueDefaultTraits
    {
        static constexpr std::size_t BLOCK_SIZE = 1024;
    };
    using Queue = moodycamel::ConcurrentQueue<Frame, QueueTraits>;

    // Walks samples as one-channel frames, for the queue's bulk enqueue.
    struct SampleFrames
    {
        double const* sample;
        Frame operator*() const noexcept { return Frame{*sample}; }
        SampleFrames& operator++() noexcept
        {
            ++sample;
            return *this;
        }
        SampleFrames operator++ (int) noexcept { return SampleFrames{sample++}; }
        SampleFrames operator+ (std::size_t n) const noexcept { return SampleFrames{sample + n}; }
    };

    template <typename Iterator>
    std::size_t offerFrom (Iterator first, std::size_t count) noexcept
    {
        auto const wanted = std::min (count, room());
        if (wanted == 0)
            return 0;
        std::size_t queued = wanted;
        // All or nothing; when the queue's blocks leave less room than the count promised, the
        // frames that still fit go one by one.
        if (! queue->try_enqueue_bulk (*producerToken, first, wanted))
        {
            queued = 0;
            while (queued < wanted && queue->try_enqueue (*producerToken, *(first + queued)))
                ++queued;
        }
        if (queued != 0)
            pending.fetch_add (queued); // seq_cst: as in the single offer
        return queued;
    }

    // Takes every frame still queued and drops it.
    void discardQueued() noexcept
    {
        struct Discard
        {
            Frame* slot;
            Frame& operator*() const noexcept { return *slot; }
            Discard& operator++() noexcept { return *this; }
            Discard operator++ (int) noexcept { return *this; }
        };
        Frame slot{};
        while (queue->try_dequeue_bulk (*consumerToken, Discard{&slot}, queueCapacity) != 0)
        {
        }
    }

    // Frames the producer may still queue: the feed holds at most its capacity. The pending
    // count never lags behind the queue's content (it rises after each enqueue and falls after
    // each dequeue), so the room is never overstated.
    std::size_t room() const noexcept
    {
        auto const held = pending.load(); // seq_cst: see offer
        return held < queueCapacity ? queueCapacity - held : 0;
    }

    // The capacity to ask the queue for. For one explicit producer it reserves two blocks for
    // each block of the capacity asked (minus one, plus two); asking for half the feed's
    // capacity gives the producer room for all of it, in whole blocks, and no more.
    static std::size_t requestedCapacity (std::size_t capacity) noexcept
    {
        constexpr std::size_t block = QueueTraits::BLOCK_SIZE;
        auto const blocks = (capacity + block - 1) / block;
        return block * std::max<std::size_t> ((blocks + 1) / 2, 1);
    }

    void buildQueue (std::size_t capacity)
    {
        // One explicit producer (the audio thread) and no implicit one.
        queueCapacity = capacity;
        queue = std::make_unique<Queue> (requestedCapacity (capacity), 1, 0);
        producerToken = std::make_unique<moodycamel::ProducerToken> (*queue);
        consumerToken = std::make_unique<moodycamel::ConsumerToken> (*queue);
    }

    // Cuts the read window so that it always lies inside the ring.
    void clampGeometry() noexcept
    {
        valueCount = std::min (valueCount, buffer.size() / samplesPerValue);
        sampleSpan = valueCount * samplesPerValue;
        startOffset = buffer.size() - sampleSpan;
    }

    std::size_t locked (std::size_t const& field) const
    {
        std::lock_guard<std::mutex> lock (consumerMutex);
        return field;
    }

    Ring buffer;
    std::atomic<std::size_t> pending{0};
    std::size_t valueCount = 0;
    std::size_t sampleSpan = 0;
    std::size_t startOffset = 0;
    Frame initValue;
    std::size_t samplesPerValue = 1;
    std::size_t queueCapacity = 0;
    std::unique_ptr<Queue> queue;
    std::unique_ptr<moodycamel::ProducerToken> producerToken;
    std::unique_ptr<moodycamel::ConsumerToken> consumerToken;
    mutable std::mutex consumerMutex;
};
} // namespace qm::control
