/*
 * Implements the objects a plug-in calls while it is hosted: a named context, a recorder of edits
 * and restart requests, and an in-memory stream. The handler stores what the plug-in reports in
 * atomics, and the host polls them later through the getters instead of being called back. The
 * stream shares one cursor between reading and writing, so data just written must be followed by a
 * seek to the start before it can be read back.
 */
#include "tools/vst3host/HostObjects.h"

#include "platform/vst3/Strings.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace qm::vst3host
{
using namespace Steinberg;

HostApplication::HostApplication (std::string name)
    : hostName (std::move (name))
{
}

tresult PLUGIN_API HostApplication::getName (String128 name)
{
    if (name == nullptr)
        return kInvalidArgument;
    toString128 (hostName, name);
    return kResultOk;
}

// Clears the output first, so a caller that ignores the result code finds null and not a stale
// pointer.
tresult PLUGIN_API HostApplication::createInstance (TUID, TUID, void** obj)
{
    // No IMessage or IAttributeList: the plug-ins we host need none.
    if (obj != nullptr)
        *obj = nullptr;
    return kNotImplemented;
}

tresult PLUGIN_API ComponentHandler::beginEdit (Vst::ParamID)
{
    begins.fetch_add (1, std::memory_order_relaxed);
    return kResultOk;
}

// Keeps just the latest id and value, while the counter goes up for every call, so several edits
// between two polls show in editCount alone.
tresult PLUGIN_API ComponentHandler::performEdit (Vst::ParamID id, Vst::ParamValue value)
{
    editedId.store (id, std::memory_order_relaxed);
    editedValue.store (value, std::memory_order_relaxed);
    edits.fetch_add (1, std::memory_order_relaxed);
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::endEdit (Vst::ParamID)
{
    ends.fetch_add (1, std::memory_order_relaxed);
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::restartComponent (int32 flags)
{
    // OR merges requests made between two polls: flags 2 and then 8 leave 10, and takeRestartFlags
    // returns both at once.
    pendingFlags.fetch_or (flags, std::memory_order_relaxed);
    restarts.fetch_add (1, std::memory_order_relaxed);
    return kResultOk;
}

int32 ComponentHandler::takeRestartFlags() noexcept
{
    // Reading and clearing are one atomic step; a separate load and store could wipe out a flag
    // set between them.
    return pendingFlags.exchange (0, std::memory_order_relaxed);
}

int ComponentHandler::restartCount() const noexcept
{
    return restarts.load (std::memory_order_relaxed);
}

int ComponentHandler::editCount() const noexcept { return edits.load (std::memory_order_relaxed); }

Vst::ParamID ComponentHandler::lastEditId() const noexcept
{
    return editedId.load (std::memory_order_relaxed);
}

double ComponentHandler::lastEditValue() const noexcept
{
    return editedValue.load (std::memory_order_relaxed);
}

int ComponentHandler::beginCount() const noexcept
{
    return begins.load (std::memory_order_relaxed);
}

int ComponentHandler::endCount() const noexcept { return ends.load (std::memory_order_relaxed); }

MemoryStream::MemoryStream (std::vector<std::uint8_t> bytes)
    : data (std::move (bytes))
{
}

tresult PLUGIN_API MemoryStream::read (void* buffer, int32 numBytes, int32* numBytesRead)
{
    if (numBytesRead != nullptr)
        *numBytesRead = 0;
    // Rejecting a negative count also gives the clamp below a valid range, since its upper bound
    // must not be less than 0.
    if (numBytes < 0 || (buffer == nullptr && numBytes > 0))
        return kInvalidArgument;
    const auto size = static_cast<std::int64_t> (data.size());
    // Reading at the end is a short read, not an error. With 10 bytes and the cursor at 8, a
    // request for 4 yields 2; with the cursor at 12 the difference is -2, which is clamped to 0.
    const auto count = static_cast<int32> (std::clamp<std::int64_t> (size - cursor, 0, numBytes));
    if (count > 0)
        std::memcpy (buffer, data.data() + cursor, static_cast<std::size_t> (count));
    cursor += count;
    if (numBytesRead != nullptr)
        *numBytesRead = count;
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::write (void* buffer, int32 numBytes, int32* numBytesWritten)
{
    if (numBytesWritten != nullptr)
        *numBytesWritten = 0;
    if (numBytes < 0 || (buffer == nullptr && numBytes > 0))
        return kInvalidArgument;
    // Writing inside the buffer overwrites and never shortens it. With 4 bytes held and the cursor
    // at 6, writing 3 gives an end of 9, and bytes 4 and 5 become zero.
    const auto end = static_cast<std::size_t> (cursor) + static_cast<std::size_t> (numBytes);
    if (end > data.size())
    {
        try
        {
            data.resize (end);
        }
        catch (const std::bad_alloc&)
        {
            // The cursor has not moved and the contents are unchanged, so the stream remains
            // usable.
            return kOutOfMemory;
        }
    }
    if (numBytes > 0)
        std::memcpy (data.data() + cursor, buffer, static_cast<std::size_t> (numBytes));
    cursor = static_cast<std::int64_t> (end);
    if (numBytesWritten != nullptr)
        *numBytesWritten = numBytes;
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::seek (int64 pos, int32 mode, int64* result)
{
    std::int64_t base = 0;
    switch (mode)
    {
        case IBStream::kIBSeekSet:
            base = 0;
            break;
        case IBStream::kIBSeekCur:
            base = cursor;
            break;
        case IBStream::kIBSeekEnd:
            base = static_cast<std::int64_t> (data.size());
            break;
        default:
            return kInvalidArgument;
    }
    // The base is never negative, so only a positive pos can overflow, and that is tested before
    // the sum is formed. From the end of 10 bytes, -4 gives 6 and -11 is refused with the cursor
    // unmoved.
    if ((pos > 0 && base > std::numeric_limits<std::int64_t>::max() - pos) || base + pos < 0)
        return kInvalidArgument;
    // Seeking beyond the end is allowed; a later write fills the gap with zeros.
    cursor = base + pos;
    if (result != nullptr)
        *result = cursor;
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::tell (int64* pos)
{
    if (pos == nullptr)
        return kInvalidArgument;
    *pos = cursor;
    return kResultOk;
}
} // namespace qm::vst3host
