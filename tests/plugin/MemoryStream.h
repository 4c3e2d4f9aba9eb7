/*
 * Plays the host's side of a state transfer with a byte vector that a test fills beforehand or
 * inspects afterwards. Reads and seeks share one position, which must stay between 0 and the size
 * of the vector; writes ignore it and append.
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
/** A host's state stream over memory; each read delivers at most `readLimit` bytes. */
class MemoryStream final : public Steinberg::FUnknownImpl<Steinberg::IBStream>
{
public:
    std::vector<std::uint8_t> bytes;
    std::size_t position = 0;
    std::size_t readLimit = 100;

    Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 numBytes,
                                        Steinberg::int32* numBytesRead) override
    {
        // Negative counts become 0 before the conversion to unsigned. With 250 bytes, successive
        // large reads deliver 100, 100, 50 and then 0; the result is kResultOk even at the end, so
        // only the count tells. A position past the end would make the subtraction wrap.
        auto const n = std::min ({static_cast<std::size_t> (std::max (numBytes, 0)),
                                  bytes.size() - position, readLimit});
        if (n > 0)
            std::memcpy (buffer, bytes.data() + position, n);
        position += n;
        if (numBytesRead != nullptr)
            *numBytesRead = static_cast<Steinberg::int32> (n);
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API write (void* buffer, Steinberg::int32 numBytes,
                                         Steinberg::int32* numBytesWritten) override
    {
        auto const* first = static_cast<std::uint8_t const*> (buffer);
        bytes.insert (bytes.end(), first, first + std::max (numBytes, 0));
        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API seek (Steinberg::int64 pos, Steinberg::int32 mode,
                                        Steinberg::int64* result) override
    {
        auto const base = mode == kIBSeekSet   ? 0
                          : mode == kIBSeekCur ? static_cast<Steinberg::int64> (position)
                                               : static_cast<Steinberg::int64> (bytes.size());
        // Clamping keeps the position valid for read: seeking 10 past the end of 4 bytes gives 4.
        position = static_cast<std::size_t> (std::clamp<Steinberg::int64> (
            base + pos, 0, static_cast<Steinberg::int64> (bytes.size())));
        if (result != nullptr)
            *result = static_cast<Steinberg::int64> (position);
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* pos) override
    {
        *pos = static_cast<Steinberg::int64> (position);
        return Steinberg::kResultOk;
    }
};
} // namespace qm::test
