#pragma once

// IByteChunk: a growable byte buffer for serialised state.

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace iplug
{
/**
 * Growable byte buffer. Put... appends and returns the new size; Get... reads at a position and
 * returns the position behind what it read, or -1 when the bytes are not there (nothing is
 * written to the destination then). Positions and sizes are bytes. Not thread-safe.
 */
class IByteChunk
{
public:
    IByteChunk() = default;

    /** Appends size bytes from data (size <= 0 appends nothing); returns the new size. */
    int PutBytes (const void* data, int size);

    /** Copies size bytes from startPos into dst; returns startPos + size, or -1 if out of range. */
    int GetBytes (void* dst, int size, int startPos) const;

    /** Appends the bytes of a trivially copyable value (machine byte order). */
    template <class T>
    int Put (const T* value)
    {
        static_assert (std::is_trivially_copyable_v<T>);
        return PutBytes (value, static_cast<int> (sizeof (T)));
    }

    /** Reads a trivially copyable value at startPos; see GetBytes. */
    template <class T>
    int Get (T* value, int startPos) const
    {
        static_assert (std::is_trivially_copyable_v<T>);
        return GetBytes (value, static_cast<int> (sizeof (T)), startPos);
    }

    /** Appends a string as a 32-bit length and its bytes (no terminator). */
    int PutStr (const std::string& text);

    /** Reads a string written by PutStr; returns the next position or -1. */
    int GetStr (std::string& text, int startPos) const;

    /** Appends every byte of other. */
    int PutChunk (const IByteChunk& other);

    /** Removes every byte. */
    void Clear() noexcept { bytes.clear(); }

    /** Number of bytes held. */
    int Size() const noexcept { return static_cast<int> (bytes.size()); }

    /** Resizes to newSize bytes (new bytes are zero); returns the new size. Negative = 0. */
    int Resize (int newSize);

    /** The bytes; null when empty. */
    uint8_t* GetData() noexcept { return bytes.empty() ? nullptr : bytes.data(); }
    /** The bytes; null when empty. */
    const uint8_t* GetData() const noexcept { return bytes.empty() ? nullptr : bytes.data(); }

    /** True when both hold the same bytes. */
    bool IsEqual (const IByteChunk& other) const noexcept { return bytes == other.bytes; }

private:
    std::vector<uint8_t> bytes;
};
} // namespace iplug
