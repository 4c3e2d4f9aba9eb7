#pragma once

#include "tools/lumenfold-render/BufferedStream.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct sf_private_tag;

namespace qm::render
{
/** Reads an audio file (any format libsndfile knows: WAV, FLAC, AIFF ...) block by block,
 * through a large read buffer. */
class AudioFileReader
{
public:
    /** Opens `path`; throws std::runtime_error with libsndfile's reason when it cannot. */
    explicit AudioFileReader (const std::string& path);
    ~AudioFileReader();
    AudioFileReader (const AudioFileReader&) = delete;
    AudioFileReader& operator= (const AudioFileReader&) = delete;

    /** Channels per frame (at least 1). */
    int channels() const noexcept { return channelCount; }
    /** Frames per second. */
    double sampleRate() const noexcept { return rate; }
    /** Frames in the file. */
    std::int64_t frames() const noexcept { return frameCount; }

    /**
     * Reads up to `count` interleaved frames into `out` (room for count × channels()).
     * Returns the frames read; 0 at the end. Throws std::runtime_error on a read error.
     */
    std::size_t read (double* out, std::size_t count);

private:
    std::unique_ptr<BufferedStream> stream; // libsndfile's user data: its address is kept
    sf_private_tag* file = nullptr;
    int channelCount = 0;
    double rate = 0.0;
    std::int64_t frameCount = 0;
};

/** Writes a 32-bit float WAV file block by block (RF64 when it outgrows 4 GiB), through a large
 * write buffer. */
class AudioFileWriter
{
public:
    /** Creates (or replaces) `path`; throws std::runtime_error when it cannot. */
    AudioFileWriter (const std::string& path, int channels, double sampleRate);
    /**
     * Writes into the open, seekable `descriptor` (which stays open and the caller's); `name`
     * only names it in messages. Throws std::runtime_error when libsndfile refuses it.
     */
    AudioFileWriter (int descriptor, const std::string& name, int channels, double sampleRate);
    ~AudioFileWriter();
    AudioFileWriter (const AudioFileWriter&) = delete;
    AudioFileWriter& operator= (const AudioFileWriter&) = delete;

    /** Appends `count` interleaved frames as 32-bit floats (subnormal results flushed to 0);
     * throws std::runtime_error on a short write. */
    void write (const double* frames, std::size_t count);

    /** Writes out what is buffered, synchronises the file with its device and closes it; throws
     * std::runtime_error when that fails. */
    void close();

private:
    void open (int channels, double sampleRate);

    std::unique_ptr<BufferedStream> stream; // libsndfile's user data: its address is kept
    sf_private_tag* file = nullptr;
    int channelCount = 0;
    std::string filePath;
    std::vector<float> narrowed;
};
} // namespace qm::render
