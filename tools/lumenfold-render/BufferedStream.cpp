/*
 * Serves libsndfile's file callbacks from a C stream with a one-mebibyte buffer. The factory
 * functions open the stream, and the private constructor installs the buffer before any I/O, as
 * setvbuf requires. Each callback gets the object back from its user pointer and works at the
 * stream's current position. Written data may stay in the buffer until finish(), which reports the
 * errors that the destructor ignores.
 */
#include "tools/lumenfold-render/BufferedStream.h"

#include <sndfile.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace qm::render
{
namespace
{
// One system call per mebibyte instead of per few kilobytes.
constexpr std::size_t bufferBytes = std::size_t{1} << 20;

std::FILE* streamOf (void* user) { return static_cast<BufferedStream*> (user)->stream(); }

sf_count_t length (void* user)
{
    std::FILE* f = streamOf (user);
    // The position is saved and restored, because asking for the length must not move the next
    // read or write.
    const auto here = ::ftello (f);
    if (here < 0 || ::fseeko (f, 0, SEEK_END) != 0)
        return -1;
    const auto end = ::ftello (f);
    ::fseeko (f, here, SEEK_SET);
    return end;
}

sf_count_t seek (sf_count_t offset, int whence, void* user)
{
    std::FILE* f = streamOf (user);
    if (::fseeko (f, offset, whence) != 0)
        return -1;
    // libsndfile expects the new absolute position, whereas fseeko returns only 0 on success.
    return ::ftello (f);
}

sf_count_t read (void* to, sf_count_t count, void* user)
{
    // With an item size of 1 the result is a byte count, so a partial read at the end of the file
    // is reported exactly.
    return static_cast<sf_count_t> (
        std::fread (to, 1, static_cast<std::size_t> (count), streamOf (user)));
}

sf_count_t write (const void* from, sf_count_t count, void* user)
{
    return static_cast<sf_count_t> (
        std::fwrite (from, 1, static_cast<std::size_t> (count), streamOf (user)));
}

sf_count_t tell (void* user) { return ::ftello (streamOf (user)); }
} // namespace

BufferedStream::BufferedStream (std::FILE* stream, std::string name)
    : buffer (std::make_unique<char[]> (bufferBytes))
    , file (stream)
    , fileName (std::move (name))
{
    // glibc takes the size only with a buffer of the caller's.
    std::setvbuf (file, buffer.get(), _IOFBF, bufferBytes);
}

// The characters stay at the same heap address, so the C stream's pointer to them remains valid.
// The null left in other.file keeps its destructor from closing the stream.
BufferedStream::BufferedStream (BufferedStream&& other) noexcept
    : buffer (std::move (other.buffer))
    , file (std::exchange (other.file, nullptr))
    , fileName (std::move (other.fileName))
{
}

BufferedStream::~BufferedStream()
{
    if (file != nullptr)
        std::fclose (file);
}

BufferedStream BufferedStream::forReading (const std::string& path)
{
    std::FILE* f = std::fopen (path.c_str(), "rb");
    if (f == nullptr)
        throw std::runtime_error ("cannot read '" + path + "': " + std::strerror (errno));
    return BufferedStream (f, path);
}

BufferedStream BufferedStream::forWriting (const std::string& path)
{
    std::FILE* f = std::fopen (path.c_str(), "w+b");
    if (f == nullptr)
        throw std::runtime_error ("cannot write '" + path + "': " + std::strerror (errno));
    return BufferedStream (f, path);
}

BufferedStream BufferedStream::forWriting (int descriptor, const std::string& name)
{
    // fclose will close this duplicate and leave the caller's descriptor open. Both share one file
    // offset, so writing moves the caller's position too.
    const int own = ::dup (descriptor);
    // Unlike fopen, fdopen does not truncate with "wb".
    std::FILE* f = own >= 0 ? ::fdopen (own, "wb") : nullptr;
    if (f == nullptr)
    {
        // Saved first, since close may overwrite errno.
        const int error = errno;
        if (own >= 0)
            ::close (own);
        throw std::runtime_error ("cannot write '" + name + "': " + std::strerror (error));
    }
    return BufferedStream (f, name);
}

SF_VIRTUAL_IO& BufferedStream::callbacks()
{
    // The order is fixed by the struct: length, seek, read, write, tell.
    static SF_VIRTUAL_IO io{length, seek, read, write, tell};
    return io;
}

void BufferedStream::finish()
{
    // fsync sees only what the kernel already has, so the stream's own buffer must be flushed
    // before it.
    if (std::fflush (file) != 0)
        throw std::runtime_error ("cannot write '" + fileName + "': " + std::strerror (errno));
    // A device such as /dev/null has nothing to synchronise (EINVAL).
    if (::fsync (::fileno (file)) != 0 && errno != EINVAL)
        throw std::runtime_error ("cannot write '" + fileName + "': " + std::strerror (errno));
}
} // namespace qm::render
