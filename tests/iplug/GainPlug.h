/*
 * Gives the tests a plug-in with predictable output and visible callbacks. A change of parameter 0
 * reaches OnParamChange, which stores a linear gain that ProcessBlock reads once per block. Both
 * parameter callbacks go into one fixed log with their thread, while counters note blocks and
 * resets. A test can also select an exception to be thrown from processing or from saving.
 */
#pragma once

// A small plug-in on the framework for the tests: a gain with a channel swap (so in-place
// processing without a copy would corrupt the second channel), recording what the framework calls.

#include "platform/iplug/IPlugVST3.h"

#include <array>
#include <atomic>
#include <cmath>
#include <stdexcept>
#include <thread>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace lftest
{
// The editor-side callback has no sample offset, so its entries carry -1; ui tells the two
// callbacks apart.
struct ChangeRecord
{
    int index;
    iplug::EParamSource source;
    int offset;
    bool ui;
    std::thread::id thread;
};

class GainPlug : public iplug::IPlugVST3
{
public:
    static constexpr int32_t kMagic = 0x4C465447;

    enum class Throw
    {
        None,
        Process,
        Serialize,
        OutOfMemory,
    };

    GainPlug()
        : IPlugVST3 (iplug::InstanceInfo{}, makeConfig())
    {
        // The default of 0 dB equals a linear gain of 1.0, which is what gainLinear starts with.
        GetParam (0)->InitGain ("gain", 0.0, -60.0, 12.0, 0.1);
        GetParam (1)->InitDouble ("mix", 50.0, 0.0, 100.0, 0.1, "%");
    }

    static iplug::Config makeConfig()
    {
        iplug::Config config;
        config.nParams = 2;
        config.channelIOStr = "2-2";
        config.pluginName = "GainPlug";
        config.latency = 0;
        return config;
    }

    void ProcessBlock (iplug::sample** inputs, iplug::sample** outputs, int nFrames) override
    {
        // Both throws come before the counter, so blockCalls counts only the blocks that went on
        // to be processed.
        if (throwMode == Throw::Process)
        {
            throw std::runtime_error ("process");
        }
        if (throwMode == Throw::OutOfMemory)
        {
            throw std::bad_alloc();
        }
        blockCalls.fetch_add (1);
#if defined(__SSE__)
        controlWordInBlock.store (_mm_getcsr());
#endif
        maxFrames = std::max (maxFrames, nFrames);
        connectedIn = NChannelsConnected (iplug::kInput);
        connectedOut = NChannelsConnected (iplug::kOutput);
        // Read once, so a change from another thread cannot alter the gain in the middle of a
        // block.
        const double g = gainLinear.load();
        for (int c = 0; c < 2; ++c)
        {
            for (int i = 0; i < nFrames; ++i)
            {
                outputs[c][i] = inputs[1 - c][i] * g;
            }
        }
    }

    void OnParamChange (int index, iplug::EParamSource source, int offset) override
    {
        if (index == 0)
        {
            // Decibels to amplitude: -20 dB gives 0.1 and 0 dB gives 1.0.
            gainLinear.store (std::pow (10.0, GetParam (0)->Value() / 20.0));
        }
        record (ChangeRecord{index, source, offset, false, std::this_thread::get_id()});
    }

    void OnParamChangeUI (int index, iplug::EParamSource source) override
    {
        record (ChangeRecord{index, source, -1, true, std::this_thread::get_id()});
    }

    void OnReset() override { resets.fetch_add (1); }

    bool SerializeState (iplug::IByteChunk& chunk) const override
    {
        if (throwMode == Throw::Serialize)
        {
            throw std::runtime_error ("serialize");
        }
        chunk.Put (&kMagic);
        return SerializeParams (chunk);
    }

    int UnserializeState (const iplug::IByteChunk& chunk, int startPos) override
    {
        int32_t magic = 0;
        // Get returns the position after the bytes it read, or a negative number if there were too
        // few. The magic is checked before a parameter is touched, so foreign data leaves them all
        // as they were.
        const int pos = chunk.Get (&magic, startPos);
        if (pos < 0 || magic != kMagic)
        {
            return -1;
        }
        return UnserializeParams (chunk, pos);
    }

    void clearRecords() { recordCount.store (0); }
    // The counter keeps rising when the log is full, so it is capped at the 64 entries that exist.
    int recordsSize() const { return std::min (recordCount.load(), int (records.size())); }

    // Not atomic: change it only while no other thread is processing or saving.
    Throw throwMode = Throw::None;
    std::atomic<double> gainLinear{1.0};
    std::atomic<int> blockCalls{0};
    std::atomic<int> resets{0};
    /** The SSE control and status register as the last block saw it. */
    std::atomic<unsigned> controlWordInBlock{0};
    int maxFrames = 0;
    int connectedIn = -1;
    int connectedOut = -1;
    std::array<ChangeRecord, 64> records{};

private:
    void record (const ChangeRecord& r)
    {
        // The atomic increment gives each caller a slot of its own, so callbacks on two threads
        // never write the same entry. From the 65th on, records are dropped until clearRecords.
        const int slot = recordCount.fetch_add (1);
        if (slot < int (records.size()))
        {
            records[static_cast<std::size_t> (slot)] = r;
        }
    }

    std::atomic<int> recordCount{0};
};
} // namespace lftest
