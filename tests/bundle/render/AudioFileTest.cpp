/*
 * Checks that samples survive the trip through AudioFileWriter and AudioFileReader, and that paths
 * which cannot be opened are reported. The fixture gives a test its own temporary folder and
 * deletes it afterwards, so the files never meet. One test writes a WAV and reads it back, one
 * lets libsndfile write a FLAC so that the reader is judged on its own, and one hands both
 * constructors paths they must reject with std::runtime_error.
 */
#include "tools/lumenfold-render/AudioFile.h"

#include <gtest/gtest.h>

#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <vector>

namespace
{
using qm::render::AudioFileReader;
using qm::render::AudioFileWriter;

class AudioFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // One folder per process and test: CTest runs the tests of this suite side by side.
        auto const* test = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::filesystem::temp_directory_path() /
                 ("lumenfold-audiofile-" + std::to_string (::getpid()) + "-" + test->name());
        std::filesystem::create_directories (folder);
    }
    void TearDown() override { std::filesystem::remove_all (folder); }

    std::string path (const char* name) const { return (folder / name).string(); }

    std::filesystem::path folder;
};

TEST_F (AudioFiles, FloatWavKeepsSamplesAboveFullScaleExactly)
{
    // 1.5 and -2.0 would be lost if the writer clipped at full scale. 1e-6 has no exact float
    // form, which is why the loop below compares against the value rounded to float.
    const std::vector<double> frames{0.0, -0.25, 1.5, -2.0, 0.125, 1e-6};
    AudioFileWriter writer (path ("out.wav"), 2, 44100.0);
    writer.write (frames.data(), 3);
    writer.close();

    AudioFileReader reader (path ("out.wav"));
    EXPECT_EQ (reader.channels(), 2);
    EXPECT_EQ (reader.sampleRate(), 44100.0);
    ASSERT_EQ (reader.frames(), 3);
    // Room for the four stereo frames requested, although the file holds three; the count returned
    // must be the frames delivered, and 0 once the end is reached.
    std::vector<double> back (8, 9.0);
    EXPECT_EQ (reader.read (back.data(), 4), 3u);
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ (back[i], static_cast<float> (frames[i])) << i;
    EXPECT_EQ (reader.read (back.data(), 4), 0u);
}

TEST_F (AudioFiles, ReadsFlacScaledToPlusMinusOne)
{
    SF_INFO info{};
    info.channels = 1;
    info.samplerate = 96000;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
    SNDFILE* file = sf_open (path ("in.flac").c_str(), SFM_WRITE, &info);
    ASSERT_NE (file, nullptr) << sf_strerror (nullptr);
    // libsndfile takes int samples left-justified in 32 bits, hence the shift of the 24-bit
    // values: 4194304 is 2^22, half of the 24-bit full scale 2^23, so it reads back as 0.5, and
    // -2^23 as -1.0.
    const int samples[] = {0, 4194304 << 8, -8388608 << 8};
    sf_write_int (file, samples, 3);
    sf_close (file);

    AudioFileReader reader (path ("in.flac"));
    EXPECT_EQ (reader.channels(), 1);
    EXPECT_EQ (reader.sampleRate(), 96000.0);
    std::vector<double> back (3);
    ASSERT_EQ (reader.read (back.data(), 3), 3u);
    EXPECT_DOUBLE_EQ (back[1], 0.5);
    EXPECT_DOUBLE_EQ (back[2], -1.0);
}

TEST_F (AudioFiles, NameTheFileAndTheReasonWhenTheyCannotOpen)
{
    std::FILE* text = std::fopen (path ("notes.wav").c_str(), "w");
    std::fputs ("not audio", text);
    std::fclose (text);
    for (const auto& name : {path ("missing.wav"), path ("notes.wav")})
    {
        try
        {
            AudioFileReader reader (name);
            ADD_FAILURE() << "opened " << name;
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_NE (std::string (e.what()).find (name), std::string::npos) << e.what();
        }
    }
    // The parent folder does not exist, so the constructor itself must fail rather than a later
    // write.
    EXPECT_THROW (AudioFileWriter (path ("no/such/folder.wav"), 2, 48000.0), std::runtime_error);
}
} // namespace
