/*
 * Moves interleaved audio frames between memory and files through libsndfile, which does its I/O
 * on a BufferedStream. A constructor opens the stream first and then passes its address to
 * libsndfile, so the stream must outlive the libsndfile handle. A writer has to be ended with
 * close() if the caller needs to learn of late write errors, because the destructor drops them.
 */
#include "tools/lumenfold-render/AudioFile.h"

#include "platform/cpu/DenormalStopper.h"

#include <sndfile.h>

#include <stdexcept>

namespace qm::render
{
AudioFileReader::AudioFileReader (const std::string& path)
    : stream (std::make_unique<BufferedStream> (BufferedStream::forReading (path)))
{
    SF_INFO info{};
    file = sf_open_virtual (&BufferedStream::callbacks(), SFM_READ, &info, stream.get());
    // A throwing constructor skips the destructor; the handle is null here, and the stream member
    // closes itself.
    if (file == nullptr)
        throw std::runtime_error ("cannot read '" + path + "': " + sf_strerror (nullptr));
    channelCount = info.channels;
    rate = static_cast<double> (info.samplerate);
    frameCount = info.frames;
    // libsndfile gives floating-point files unscaled; integer files are scaled to -1..1.
    sf_command (file, SFC_SET_NORM_DOUBLE, nullptr, SF_TRUE);
}

AudioFileReader::~AudioFileReader()
{
    if (file != nullptr)
        sf_close (file);
}

std::size_t AudioFileReader::read (double* out, std::size_t count)
{
    const sf_count_t got = sf_readf_double (file, out, static_cast<sf_count_t> (count));
    // Zero frames can mean the end or a failure, and only sf_error tells them apart. A short but
    // non-empty read is returned as it is.
    if (got < 0 || (got == 0 && sf_error (file) != SF_ERR_NO_ERROR))
        throw std::runtime_error (std::string ("read error: ") + sf_strerror (file));
    // Counted in frames, not samples: 512 stereo frames fill 1024 doubles.
    return static_cast<std::size_t> (got);
}

namespace
{
SF_INFO writeFormat (int channels, double sampleRate)
{
    SF_INFO info{};
    info.channels = channels;
    // The cast cuts off a fraction: 44100.5 becomes 44100.
    info.samplerate = static_cast<int> (sampleRate);
    // RF64 that turns into a plain WAV on closing unless the data passed 4 GiB.
    info.format = SF_FORMAT_RF64 | SF_FORMAT_FLOAT;
    return info;
}
} // namespace

AudioFileWriter::AudioFileWriter (const std::string& path, int channels, double sampleRate)
    : stream (std::make_unique<BufferedStream> (BufferedStream::forWriting (path)))
    , channelCount (channels)
    , filePath (path)
{
    open (channels, sampleRate);
}

AudioFileWriter::AudioFileWriter (int descriptor, const std::string& name, int channels,
                                  double sampleRate)
    : stream (std::make_unique<BufferedStream> (BufferedStream::forWriting (descriptor, name)))
    , channelCount (channels)
    , filePath (name)
{
    open (channels, sampleRate);
}

void AudioFileWriter::open (int channels, double sampleRate)
{
    SF_INFO info = writeFormat (channels, sampleRate);
    file = sf_open_virtual (&BufferedStream::callbacks(), SFM_WRITE, &info, stream.get());
    if (file == nullptr)
        throw std::runtime_error ("cannot write '" + filePath + "': " + sf_strerror (nullptr));
    // Set before the first frame is written, since libsndfile does not accept the change
    // afterwards.
    sf_command (file, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
    // Float output is kept as it is: no clipping, no normalisation.
    sf_command (file, SFC_SET_CLIPPING, nullptr, SF_FALSE);
}

AudioFileWriter::~AudioFileWriter()
{
    // sf_close may still write the header through the callbacks, so it runs here, before the
    // stream member is destroyed. After close() the handle is null and nothing is closed twice.
    if (file != nullptr)
        sf_close (file);
}

void AudioFileWriter::write (const double* frames, std::size_t count)
{
    // Converted here rather than by libsndfile, with subnormal results flushed to zero: a value
    // below the smallest normal float is written as 0, as a host's 32-bit path gets it.
    const std::size_t samples = count * static_cast<std::size_t> (channelCount);
    // The vector keeps its capacity, so blocks of equal size allocate only once.
    narrowed.resize (samples);
    {
        // The inner block ends the flushing before libsndfile is called. A sample of 1e-40 becomes
        // 0, as the smallest normal float is about 1.18e-38.
        const qm::cpu::DenormalStopper flushDenormals;
        for (std::size_t i = 0; i < samples; ++i)
            narrowed[i] = static_cast<float> (frames[i]);
    }
    const sf_count_t wrote =
        sf_writef_float (file, narrowed.data(), static_cast<sf_count_t> (count));
    // A full count means only that the stream took the data; a full disk may show up in a later
    // write or in close().
    if (wrote != static_cast<sf_count_t> (count))
        throw std::runtime_error ("cannot write '" + filePath + "': " + sf_strerror (file));
}

void AudioFileWriter::close()
{
    if (file == nullptr)
        return;
    const int result = sf_close (file);
    // Cleared before the check, so that the destructor does not close the handle again after a
    // throw.
    file = nullptr;
    if (result != 0)
        throw std::runtime_error ("cannot finish '" + filePath + "': " + sf_error_number (result));
    // Comes after sf_close, whose last header update also goes through the stream's buffer.
    stream->finish();
}
} // namespace qm::render
