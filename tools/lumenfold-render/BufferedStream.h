#pragma once

#include <cstdio>
#include <memory>
#include <string>

struct SF_VIRTUAL_IO;

namespace qm::render
{
/**
 * A file stream with a large buffer, for libsndfile's virtual I/O: libsndfile reads and writes
 * a few kilobytes at a time, which would otherwise be one system call each. Seekable streams
 * only. Not copied. [one thread]
 */
class BufferedStream
{
public:
    /** Opens `path` for reading; throws std::runtime_error ("cannot read ...") on failure. */
    static BufferedStream forReading (const std::string& path);
    /** Creates or truncates `path` for writing; throws std::runtime_error on failure. */
    static BufferedStream forWriting (const std::string& path);
    /** Writes at the current position of `descriptor` (duplicated: it stays the caller's). */
    static BufferedStream forWriting (int descriptor, const std::string& name);

    BufferedStream (BufferedStream&& other) noexcept;
    BufferedStream& operator= (BufferedStream&&) = delete;
    BufferedStream (const BufferedStream&) = delete;
    BufferedStream& operator= (const BufferedStream&) = delete;
    /** Closes the stream (unwritten data is written, errors are ignored: call finish first). */
    ~BufferedStream();

    /** The callbacks that libsndfile calls with this object as its user data. */
    static SF_VIRTUAL_IO& callbacks();

    /** Writes out what is buffered and synchronises the file with its device; throws
     * std::runtime_error naming the file when that fails. */
    void finish();

    /** The stream; for the callbacks. */
    std::FILE* stream() const noexcept { return file; }

private:
    BufferedStream (std::FILE* stream, std::string name);

    std::unique_ptr<char[]> buffer; // outlives the stream, which is closed first
    std::FILE* file = nullptr;
    std::string fileName;
};
} // namespace qm::render
