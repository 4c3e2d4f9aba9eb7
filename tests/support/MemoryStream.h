/*
 * Implements the VST3 stream interface over a byte vector, so that tests can pass state to a
 * plug-in and inspect what it saved. Reads, writes and seeks share one position, while tests may
 * also fill or cut the vector directly. Transfers can be shorter than requested, so a caller has
 * to go by the returned count and not by the result code.
 */
#pragma once

#include "platform/vst3/BStream.h"
#include "platform/vst3/FUnknownImpl.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace qm::test
{
/**
 * A host's stream over memory, like a file: writes at the position, seeks clamped to the data.
 * Each read and write moves at most chunkLimit bytes (to exercise the callers' loops).
 */
class MemoryStream : public Steinberg::FUnknownImpl<Steinberg::IBStream>
{
public:
    std::vector<std::uint8_t> bytes;
    Steinberg::int64 position = 0;
    // The default of 1073741824 bytes leaves ordinary transfers whole; a small value forces
    // callers to loop.
    Steinberg::int32 chunkLimit = 1 << 30;

    Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 numBytes,
                                        Steinberg::int32* numBytesRead) override
    {
        // Negative if the vector was cut below the position; the lower bound of 0 in the next step
        // turns that into an empty read.
        const auto available = static_cast<Steinberg::int64> (bytes.size()) - position;
        // With 10 bytes, position 8 and a request for 5, n is 2.
        const auto n = static_cast<Steinberg::int32> (std::max<Steinberg::int64> (
            0, std::min<Steinberg::int64> ({numBytes, available, chunkLimit})));
        if (n > 0)
        {
            std::memcpy (buffer, bytes.data() + position, static_cast<std::size_t> (n));
        }
        position += n;
        if (numBytesRead != nullptr)
        {
            *numBytesRead = n;
        }
        // The end of the data is no error: the result stays kResultOk and the count is 0.
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API write (void* buffer, Steinberg::int32 numBytes,
                                         Steinberg::int32* numBytesWritten) override
    {
        const auto n = std::min (numBytes, chunkLimit);
        const auto* first = static_cast<const std::uint8_t*> (buffer);
        // Grows only by what passes the end: 5 bytes written at position 8 of 10 overwrite two and
        // extend the vector to 13.
        if (static_cast<std::size_t> (position) + static_cast<std::size_t> (n) > bytes.size())
        {
            bytes.resize (static_cast<std::size_t> (position) + static_cast<std::size_t> (n));
        }
        std::memcpy (bytes.data() + position, first, static_cast<std::size_t> (n));
        position += n;
        if (numBytesWritten != nullptr)
        {
            *numBytesWritten = n;
        }
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API seek (Steinberg::int64 pos, Steinberg::int32 mode,
                                        Steinberg::int64* result) override
    {
        // A mode other than set or current counts from the end.
        const Steinberg::int64 base = mode == kIBSeekSet ? 0
                                      : mode == kIBSeekCur
                                          ? position
                                          : static_cast<Steinberg::int64> (bytes.size());
        // With 10 bytes, seeking from the end by -3 gives 7 and by 5 gives 10, so a seek never
        // leaves a gap.
        position = std::clamp<Steinberg::int64> (base + pos, 0,
                                                 static_cast<Steinberg::int64> (bytes.size()));
        if (result != nullptr)
        {
            *result = position;
        }
        return Steinberg::kResultOk;
    }

    // Unlike the optional out pointers of the other methods, pos must not be null.
    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* pos) override
    {
        *pos = position;
        return Steinberg::kResultOk;
    }
};
} // namespace qm::test
