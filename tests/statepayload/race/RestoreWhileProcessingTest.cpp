/*
 * Restores and saves plug-in state on the main thread while a second thread keeps processing
 * audio, then checks that the last good restore is what remains. randomState draws a state,
 * streamOf turns it into a host stream, and the test alternates a whole stream, a truncated one
 * and a save, 150 times over. The threads share the host and three atomics: stop, blocks and
 * allFinite. The audio thread must be joined before the final state is compared.
 */
#include "src/StatePayload.h"
#include "tests/support/MemoryStream.h"
#include "tests/plugin/TestHost.h"
#include "tests/statepayload/PayloadBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace
{
using qm::test::MemoryStream;

// VST3's edit controller interface declares setState and getState too, so the cast settles that
// the calls go through the component.
Steinberg::Vst::IComponent& component (qm::test::TestHost& host)
{
    return static_cast<Steinberg::Vst::IComponent&> (*host.operator->());
}

// Plain copy of what a stream holds, kept so that the final comparison does not depend on the
// plug-in's own atomic fields.
struct Saved
{
    int theme = 0;
    int scale = 2;
    bool bypassed = false;
    qm::state::GainMode mode = qm::state::GainMode::Compensate;
    qm::state::ParameterValues values{};
};

Saved randomState (std::mt19937_64& rng)
{
    auto pick = [&] (int lo, int hi) { return std::uniform_int_distribution<int> (lo, hi) (rng); };
    auto real = [&] (double lo, double hi)
    { return std::uniform_real_distribution<double> (lo, hi) (rng); };
    Saved s;
    s.theme = pick (0, 8);
    s.scale = pick (0, 5);
    s.bypassed = pick (0, 3) == 0;
    s.mode = static_cast<qm::state::GainMode> (pick (0, 1));
    // Whole hundredths: the gain parameters' step.
    auto gain = [&] (double lo, double hi) { return std::round (real (lo, hi) * 100.0) / 100.0; };
    // The order must be that of the parameter indices, since the final check reads values[p]. The
    // last two values are rounded to tenths, so 43.27 becomes 43.3.
    s.values = {gain (-10, 20),
                gain (-20, 0),
                gain (-20, 0),
                gain (-10, 20),
                std::round (real (0, 100) * 10.0) / 10.0,
                std::round (real (0, 100) * 10.0) / 10.0};
    return s;
}

// Returns a new stream that the caller must release. The bypass word follows the payload as four
// bytes in the machine's own byte order.
MemoryStream* streamOf (Saved const& s, std::uint32_t bypassWord)
{
    qm::state::State record;
    record.themeSelection = s.theme;
    record.scaleSelection = s.scale;
    record.bypassed = s.bypassed;
    record.gainMode = s.mode;
    auto* stream = new MemoryStream;
    stream->bytes = qm::state::encodePayload (record, qm::state::automationJson (s.values));
    auto const* word = reinterpret_cast<std::uint8_t const*> (&bypassWord);
    stream->bytes.insert (stream->bytes.end(), word, word + 4);
    return stream;
}

TEST (RestoreWhileProcessing, RestoresAndSavesDuringProcessingLeaveTheLastRestoredState)
{
    qm::test::TestHost host;
    host.start (48000.0, 256);

    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::atomic<bool> allFinite{true};
    std::thread audio (
        [&]
        {
            std::mt19937_64 rng (qm::test::payloadTestSeed());
            std::uniform_real_distribution<double> noise (-1.5, 1.5);
            std::vector<double> left (256), right (256);
            // Runs at least 50 blocks even if the restores finish first, so the finiteness check
            // has audio to judge.
            while (! stop.load() || blocks.load() < 50)
            {
                for (std::size_t i = 0; i < left.size(); ++i)
                {
                    left[i] = noise (rng);
                    right[i] = noise (rng);
                }
                // Host automation of "drive" on the audio thread now and then.
                qm::test::ParamChanges changes;
                // Adds the change in blocks 0, 7, 14 and so on; the other blocks pass an empty
                // change list.
                if (blocks.load() % 7 == 0)
                    changes.add (qm::Lumenfold::ParamDrive, 0.25);
                host.process (left, right, &changes);
                for (std::size_t i = 0; i < left.size(); ++i)
                    if (! std::isfinite (left[i]) || ! std::isfinite (right[i]))
                        allFinite = false;
                blocks.fetch_add (1);
            }
        });

    // The audio thread has its own generator, as std::mt19937_64 must not be shared without
    // locking; the offset seed gives this one a different sequence.
    std::mt19937_64 rng (qm::test::payloadTestSeed() + 1);
    Saved last;
    for (int i = 0; i < 150; ++i)
    {
        last = randomState (rng);
        auto* stream = streamOf (last, 0);
        EXPECT_EQ (component (host).setState (stream), Steinberg::kResultOk) << i;
        stream->release();

        // A broken stream in between changes nothing and reports failure.
        auto* broken = streamOf (randomState (rng), 0);
        // Half of a payload of n bytes plus the 4-byte word is shorter than n once n exceeds 4, so
        // the cut falls inside the payload and not merely in the word.
        broken->bytes.resize (broken->bytes.size() / 2);
        EXPECT_EQ (component (host).setState (broken), Steinberg::kResultFalse) << i;
        broken->release();

        auto* saved = new MemoryStream;
        EXPECT_EQ (component (host).getState (saved), Steinberg::kResultOk);
        saved->release();
    }
    stop = true;
    audio.join();

    EXPECT_TRUE (allFinite.load());
    // The truncated streams were drawn from other random states that never went into last, so a
    // partly applied one would show up here.
    auto& state = host->getState();
    EXPECT_EQ (state.themeSelection.load(), last.theme);
    EXPECT_EQ (state.scaleSelection.load(), last.scale);
    EXPECT_EQ (state.bypassed.load(), last.bypassed);
    EXPECT_EQ (state.gainMode.load(), last.mode);
    // "drive" may have been automated by the audio thread since; the others hold.
    for (int p = qm::Lumenfold::ParamThreshold; p < qm::Lumenfold::NumParams; ++p)
        EXPECT_NEAR (host->GetParam (p)->Value(), *last.values[static_cast<std::size_t> (p)], 1e-9)
            << qm::params::Parameters[static_cast<std::size_t> (p)].name;
}
} // namespace
