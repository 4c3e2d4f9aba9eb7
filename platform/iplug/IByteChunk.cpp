/*
 * Appends to and reads from one byte vector; strings go through the same Put and Get calls as
 * plain values, and a reader passes each returned position to the next call.
 */
#include "platform/iplug/IByteChunk.h"

namespace iplug
{
int IByteChunk::PutBytes (const void* data, int size)
{
    if (data != nullptr && size > 0)
    {
        const auto* first = static_cast<const uint8_t*> (data);
        bytes.insert (bytes.end(), first, first + size);
    }
    return Size();
}

int IByteChunk::GetBytes (void* dst, int size, int startPos) const
{
    // Subtracting avoids overflow in startPos + size. With 10 bytes held and size 4, the last
    // valid start is 6.
    if (dst == nullptr || size < 0 || startPos < 0 || startPos > Size() - size)
    {
        return -1;
    }
    // Reading zero bytes succeeds without calling memcpy, since an empty vector's data may be
    // null.
    if (size > 0)
    {
        std::memcpy (dst, bytes.data() + startPos, static_cast<std::size_t> (size));
    }
    return startPos + size;
}

int IByteChunk::PutStr (const std::string& text)
{
    const auto length = static_cast<int32_t> (text.size());
    Put (&length);
    return PutBytes (text.data(), length);
}

int IByteChunk::GetStr (std::string& text, int startPos) const
{
    int32_t length = 0;
    const int pos = Get (&length, startPos);
    // Checked before assign, so a length prefix larger than the remaining bytes leaves text
    // unchanged.
    if (pos < 0 || length < 0 || pos > Size() - length)
    {
        return -1;
    }
    text.assign (reinterpret_cast<const char*> (bytes.data()) + pos,
                 static_cast<std::size_t> (length));
    return pos + length;
}

int IByteChunk::PutChunk (const IByteChunk& other)
{
    // Copy first: other may be this chunk.
    const std::vector<uint8_t> copy = other.bytes;
    // A vector's insert must not be given iterators into itself, hence the copy as source.
    bytes.insert (bytes.end(), copy.begin(), copy.end());
    return Size();
}

int IByteChunk::Resize (int newSize)
{
    bytes.resize (static_cast<std::size_t> (newSize < 0 ? 0 : newSize), 0);
    return Size();
}
} // namespace iplug
