/*
 * Feeds 100000 mutated payloads to the decoder and requires that a stream is either rejected or
 * yields a record and parameter values that survive a second encode and decode. seedPayloads
 * builds the valid starting points, mutatePayload alters them, and expectSameDecode compares the
 * two decodings. One random generator feeds both the seeds and the mutations, so adding or
 * removing a draw changes the cases that follow.
 */
#include "src/StatePayload.h"
#include "tests/statepayload/PayloadBytes.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{
using json = nlohmann::json;
using Bytes = std::vector<std::uint8_t>;

// Valid payloads to mutate: the default one and records and values drawn at random.
std::vector<Bytes> seedPayloads (std::mt19937_64& rng)
{
    std::vector<Bytes> seeds = {qm::test::defaultPayloadBytes()};
    std::uniform_real_distribution<double> value (-60.0, 100.0);
    std::uniform_int_distribution<int> small (0, 9);
    for (int i = 0; i < 15; ++i)
    {
        qm::state::State record;
        record.themeSelection = small (rng);
        // Gives 0 to 6; draws of 7, 8 and 9 wrap to 0, 1 and 2, which therefore come up twice as
        // often.
        record.scaleSelection = small (rng) % 7;
        record.bypassed = small (rng) % 2 == 1;
        record.gainMode = static_cast<qm::state::GainMode> (small (rng) % 2);
        record.activeLimiterModel = small (rng) == 0 ? 1 : 0;
        qm::state::ParameterValues values;
        // About one value in ten is skipped and stays unset, so the seeds also cover payloads with
        // absent values.
        for (auto& v : values)
            if (small (rng) != 0)
                v = value (rng);
        seeds.push_back (qm::state::encodePayload (record, qm::state::automationJson (values)));
    }
    return seeds;
}

void expectSameDecode (qm::state::DecodedPayload const& a, qm::state::DecodedPayload const& b)
{
    EXPECT_EQ (a.record.activeLimiterModel.load(), b.record.activeLimiterModel.load());
    EXPECT_EQ (a.record.bypassed.load(), b.record.bypassed.load());
    EXPECT_EQ (a.record.gainMode.load(), b.record.gainMode.load());
    EXPECT_EQ (a.record.themeSelection.load(), b.record.themeSelection.load());
    EXPECT_EQ (a.record.scaleSelection.load(), b.record.scaleSelection.load());
    EXPECT_EQ (a.parameters, b.parameters);
}

TEST (PayloadFuzz, MutatedStreamsDecodeFullyOrFailAndReencodeConsistently)
{
    std::mt19937_64 rng (qm::test::payloadTestSeed());
    auto const seeds = seedPayloads (rng);
    int decodedCount = 0;
    for (int i = 0; i < 100000; ++i)
    {
        // The 16 seeds take turns, which gives 6250 mutations of each.
        auto const& seed = seeds[static_cast<std::size_t> (i) % seeds.size()];
        auto const stream = qm::test::mutatePayload (seed, rng);
        auto const decoded = qm::state::decodePayload (stream);
        if (! decoded)
            continue;
        ++decodedCount;
        ASSERT_EQ (qm::state::messagePackValueLength (stream), decoded->length) << "case " << i;
        // The payload may end before the stream does, because bytes after it are tolerated.
        ASSERT_LE (decoded->length, stream.size());
        ASSERT_TRUE (decoded->record.validate());
        for (auto const& v : decoded->parameters)
            ASSERT_TRUE (! v || std::isfinite (*v));

        auto const again = qm::state::encodePayload (
            decoded->record, qm::state::automationJson (decoded->parameters));
        auto const redecoded = qm::state::decodePayload (again);
        ASSERT_TRUE (redecoded) << "case " << i;
        EXPECT_TRUE (redecoded->recordValid);
        // A fresh encoding has no tail, so the decoded length must cover the whole of it.
        EXPECT_EQ (redecoded->length, again.size());
        expectSameDecode (*decoded, *redecoded);
        // The EXPECT checks do not stop the test, so this ends it at the first bad case and names
        // its index.
        if (HasFailure())
            FAIL() << "case " << i;
    }
    // Truncations past the payload and most tails keep the payload whole.
    EXPECT_GT (decodedCount, 5000);
}
} // namespace
