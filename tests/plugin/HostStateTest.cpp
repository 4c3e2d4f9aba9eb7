/*
 * Checks that the plug-in's component state survives the trip through a host stream, and that a
 * restore either applies completely or changes nothing. Saved bytes are a MessagePack payload
 * followed by a four-byte host-bypass word. The helpers move such bytes through the interface a
 * host uses and build payloads from plain values. The tests restore one known state, offer a
 * second, edited stream, and compare what is saved afterwards with the expected payload or with
 * the earlier bytes. The randomised test takes its expectation from decodePayload instead of a
 * table.
 */
#include "src/StatePayload.h"
#include "tests/support/MemoryStream.h"
#include "tests/plugin/TestHost.h"
#include "tests/statepayload/PayloadBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
using json = nlohmann::json;
using Bytes = std::vector<std::uint8_t>;
using qm::Lumenfold;
using qm::test::TestHost;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// The plug-in also has a getState() without arguments that returns its record; the cast reaches
// the stream versions of the interface.
Steinberg::Vst::IComponent& component (TestHost& host)
{
    return static_cast<Steinberg::Vst::IComponent&> (*host);
}

/** The component state the host saves. */
Bytes save (TestHost& host)
{
    auto* stream = new qm::test::MemoryStream;
    stream->chunkLimit = 100; // the framework must loop over partial writes
    // EXPECT rather than ASSERT, because ASSERT macros can only be used in functions that return
    // void.
    EXPECT_EQ (component (host).getState (stream), Steinberg::kResultOk);
    // Copied out before the release, which may destroy the stream.
    auto bytes = stream->bytes;
    stream->release();
    return bytes;
}

/** Hands `bytes` to the plug-in from position `start` of the host's stream. */
Steinberg::tresult restore (TestHost& host, Bytes const& bytes, std::size_t start = 0)
{
    auto* stream = new qm::test::MemoryStream;
    stream->bytes = bytes;
    stream->position = static_cast<Steinberg::int64> (start);
    stream->chunkLimit = 100; // and over partial reads
    auto const result = component (host).setState (stream);
    stream->release();
    return result;
}

// Appends the four bytes of the word in the machine's own byte order, so 1 becomes 01 00 00 00 on
// a little-endian machine.
Bytes withBypassWord (Bytes bytes, std::uint32_t word = 0)
{
    auto const* p = reinterpret_cast<std::uint8_t const*> (&word);
    bytes.insert (bytes.end(), p, p + 4);
    return bytes;
}

/** The payload of a saved state, without the bypass word. */
json savedPayload (TestHost& host)
{
    auto const bytes = save (host);
    // from_msgpack is strict by default and throws on bytes left over after the value, so the
    // bypass word has to be cut off first.
    return json::from_msgpack (bytes.begin(), bytes.end() - 4);
}

// The values follow the parameter order: drive, threshold, normalize, compensate, Sr1:preserve,
// Sr1:saturate. Building the payload with the plug-in's own toJson keeps its layout equal to that
// of a saved state.
json payload (int theme, int scale, int gainMode, std::array<double, 6> const& values)
{
    qm::state::State record;
    record.themeSelection = theme;
    record.scaleSelection = scale;
    record.gainMode = static_cast<qm::state::GainMode> (gainMode);
    qm::state::ParameterValues v;
    std::copy (values.begin(), values.end(), v.begin());
    return qm::state::toJson (record, qm::state::automationJson (v));
}

// The state a test instance holds before a restore, and the one a stream brings.
json const Before = payload (3, 1, 1, {4.5, -3.0, -2.0, 1.5, 70.0, 10.0});
// Each value here differs from its counterpart in Before and lies inside its range, so a value
// kept by mistake shows up and none is altered by clamping.
json const Stream = payload (5, 4, 0, {-2.0, -8.0, -4.0, 2.5, 20.0, 40.0});

TEST (HostState, DefaultPluginSavesTheDefaultPayloadAndReproducesItAfterARestore)
{
    TestHost host;
    auto const saved = save (host);
    EXPECT_EQ (saved, withBypassWord (qm::test::defaultPayloadBytes(), 0));

    iplug::IByteChunk chunk;
    chunk.PutBytes (saved.data(), static_cast<int> (saved.size()));
    TestHost other;
    // The returned position is the end of the payload: the last four bytes, the bypass word, are
    // not consumed by this call.
    EXPECT_EQ (other->UnserializeState (chunk, 0), static_cast<int> (saved.size()) - 4);
    EXPECT_EQ (restore (other, saved), Steinberg::kResultOk);
    EXPECT_EQ (save (other), saved);

    // The host-bypass word is restored with the state and saved again.
    auto const bypassed = withBypassWord (qm::test::defaultPayloadBytes(), 1);
    EXPECT_EQ (restore (other, bypassed), Steinberg::kResultOk);
    EXPECT_TRUE (other->GetHostBypassed());
    EXPECT_EQ (save (other), bypassed);
}

TEST (HostState, StreamMayStartBehindTheHostsOwnBytes)
{
    TestHost host;
    // Five foreign bytes precede the payload and the restore starts at position 5. Code that
    // rewound the stream to its beginning would decode these instead and fail.
    Bytes stream = {0xde, 0xad, 0xbe, 0xef, 0xc1};
    auto const bytes = withBypassWord (json::to_msgpack (Stream), 1);
    stream.insert (stream.end(), bytes.begin(), bytes.end());
    ASSERT_EQ (restore (host, stream, 5), Steinberg::kResultOk);
    EXPECT_EQ (savedPayload (host), Stream);
    EXPECT_TRUE (host->GetHostBypassed());
}

TEST (HostState, ParameterNamesAreTheStoredNames)
{
    TestHost host;
    // Must hold before the loop, which uses the plug-in's index to read the Parameters table.
    ASSERT_EQ (static_cast<std::size_t> (Lumenfold::NumParams), qm::state::ParameterCount);
    for (int i = 0; i < Lumenfold::NumParams; ++i)
        EXPECT_EQ (host->GetParam (i)->GetName(),
                   std::string (qm::params::Parameters[static_cast<std::size_t> (i)].name));
}

// One row of the restore table. Rows that expect a failure need neither `expected` nor `check`,
// since the test then only compares the saved bytes with those from before.
struct RestoreCase
{
    char const* name;
    // Builds the host's stream from `Stream`, a payload followed by a bypass word 0.
    std::function<Bytes (json)> stream;
    // Decides the result code as well: kResultOk if true, kResultFalse if false.
    bool succeeds;
    // Turns `Stream` into the state saved after a successful restore.
    std::function<void (json&)> expected = [] (json&) {};
    // Further checks on the restored instance.
    std::function<void (TestHost&)> check = {};
};

// The payload arrives by value, so the edit works on a copy and Stream stays intact for the next
// case.
std::function<Bytes (json)> edited (std::function<void (json&)> edit)
{
    return [edit] (json j)
    {
        edit (j);
        return withBypassWord (json::to_msgpack (j));
    };
}

// Counts from the end of the whole stream, bypass word included: 4 removes exactly the word, 2
// leaves half of it, and 5 also takes the last byte of the payload.
std::function<Bytes (json)> cut (std::size_t bytesFromEnd)
{
    return [bytesFromEnd] (json j)
    {
        auto bytes = withBypassWord (json::to_msgpack (j));
        bytes.resize (bytes.size() - bytesFromEnd);
        return bytes;
    };
}

// Ignores the payload it is given, for streams that are not derived from Stream.
std::function<Bytes (json)> raw (Bytes bytes)
{
    return [bytes] (json) { return bytes; };
}

// With the own bypass on, the output must be the input delayed by the latency, bit for bit. It
// needs a started instance that has not processed anything yet, because the first `latency`
// samples are expected to be exactly zero.
void expectBypassDelayOutput (TestHost& host)
{
    auto const latency = host->getLatencyForLimiter (0);
    ASSERT_GT (latency, 0u);
    std::mt19937_64 rng (qm::test::payloadTestSeed());
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    // The 100 samples beyond the latency are the ones that come out again: output sample latency +
    // 0 is input sample 0, and the last one is input sample 99.
    std::vector<double> left (latency + 100), right (latency + 100);
    for (std::size_t i = 0; i < left.size(); ++i)
    {
        left[i] = noise (rng);
        right[i] = noise (rng);
    }
    // process writes its output over the input, so the input is kept for the comparison.
    auto const inLeft = left, inRight = right;
    host.process (left, right);
    for (std::size_t i = 0; i < left.size(); ++i)
    {
        EXPECT_EQ (left[i], i < latency ? 0.0 : inLeft[i - latency]) << i;
        EXPECT_EQ (right[i], i < latency ? 0.0 : inRight[i - latency]) << i;
    }
}

TEST (HostState, RestoresFullyOrChangesNothing)
{
    std::vector<RestoreCase> const cases = {
        {"a complete stream", edited ([] (json&) {}), true},
        {"missing drive keeps it", edited ([] (json& j) { j["automation"].erase ("drive"); }), true,
         [] (json& j) { j["automation"]["drive"] = 4.5; }},
        {"extra keys are ignored",
         edited (
             [] (json& j)
             {
                 // Keys are matched with their case: "Drive" is not "drive", so its string value
                 // is not rejected as a bad number.
                 j["automation"]["Drive"] = "loud";
                 j["extra"] = json::array ({1, 2});
             }),
         true},
        {"threshold 5 restores as 0, its maximum",
         edited ([] (json& j) { j["automation"]["threshold"] = 5.0; }), true,
         [] (json& j) { j["automation"]["threshold"] = 0.0; }},
        {"integers are numbers", edited ([] (json& j) { j["automation"]["drive"] = 7; }), true,
         [] (json& j) { j["automation"]["drive"] = 7.0; }},
        {"limiter model 1 gives the default record but restores the parameters",
         edited ([] (json& j) { j["settings"]["active_limiter_model"] = 1; }), true,
         [] (json& j) {
             // One unsupported setting discards the whole record: the valid theme 5 and scale 4 of
             // the stream are replaced by 0 and 2 as well.
             j["settings"] = {
                 {"active_limiter_model", 0}, {"scale_selection", 2}, {"theme_selection", 0}};
         }},
        {"scale 7 gives the default record",
         edited (
             [] (json& j)
             {
                 j["settings"]["scale_selection"] = 7;
                 // Valid in itself, but expected back as false: the bad scale makes the record
                 // fall back as a whole, and this flag belongs to it.
                 j["internal"]["bypassed"] = true;
             }),
         true,
         [] (json& j) {
             j["settings"] = {
                 {"active_limiter_model", 0}, {"scale_selection", 2}, {"theme_selection", 0}};
         }},
        {"automation missing restores no parameter",
         edited ([] (json& j) { j.erase ("automation"); }), true,
         [] (json& j) { j["automation"] = Before["automation"]; }},
        {"automation not an object restores no parameter",
         edited (
             [] (json& j) {
                 // A wrong type for the whole object counts as missing, whereas a wrong type for a
                 // single parameter fails the restore, as the cases further down show.
                 j["automation"] = json::array ({"x", 1.0});
             }),
         true, [] (json& j) { j["automation"] = Before["automation"]; }},
        {"bypassed true turns the own bypass on",
         edited ([] (json& j) { j["internal"]["bypassed"] = true; }), true,
         [] (json& j) { j["internal"]["bypassed"] = true; }, expectBypassDelayOutput},
        {"an empty stream", raw ({}), false},
        {"bytes that are not MessagePack", raw ({0xc1, 0, 0, 0, 0}), false},
        {"the bypass word alone", raw ({0, 0, 0, 0}), false},
        {"a truncated payload", cut (5), false},
        {"a payload without the bypass word", cut (4), false},
        {"a payload with half a bypass word", cut (2), false},
        {"a payload that is not an object",
         [] (json j) { return withBypassWord (json::to_msgpack (json::array ({j}))); }, false},
        {"missing version", edited ([] (json& j) { j.erase ("version"); }), false},
        {"missing settings", edited ([] (json& j) { j.erase ("settings"); }), false},
        {"bypassed given as 1", edited ([] (json& j) { j["internal"]["bypassed"] = 1; }), false},
        {"gain mode given as a string", edited ([] (json& j) { j["internal"]["gain_mode"] = "1"; }),
         false},
        {"drive NaN", edited ([] (json& j) { j["automation"]["drive"] = NaN; }), false},
        {"compensate infinite", edited ([] (json& j) { j["automation"]["compensate"] = Inf; }),
         false},
        {"threshold a string", edited ([] (json& j) { j["automation"]["threshold"] = "-6"; }),
         false},
        {"the last parameter a boolean, the first ones good",
         edited ([] (json& j) { j["automation"]["Sr1:saturate"] = true; }), false},
        {"preserve null", edited ([] (json& j) { j["automation"]["Sr1:preserve"] = nullptr; }),
         false},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new instance for each case, so no case depends on what an earlier one left behind.
        TestHost host;
        host.start (48000.0, 512);
        // Starting from Before rather than from the defaults lets the cases tell a value that was
        // kept from one that was reset.
        ASSERT_EQ (restore (host, withBypassWord (json::to_msgpack (Before))),
                   Steinberg::kResultOk);
        auto const before = save (host);

        auto const result = restore (host, c.stream (Stream));
        EXPECT_EQ (result, c.succeeds ? Steinberg::kResultOk : Steinberg::kResultFalse);
        if (! c.succeeds)
        {
            // Compares the complete bytes, so a changed bypass word would be noticed too.
            EXPECT_EQ (save (host), before);
            continue;
        }
        auto expected = Stream;
        c.expected (expected);
        EXPECT_EQ (savedPayload (host), expected);
        if (c.check)
            c.check (host);
    }
}

TEST (HostState, UpdateParamsSetsEveryNamedValueOrNone)
{
    TestHost host;
    // The 30 is clamped to the maximum of drive, 20; the integer -4 is accepted as a number; the
    // unknown key is skipped although its value is a string.
    host->updateParams (json{{"drive", 30.0}, {"normalize", -4}, {"other", "x"}});
    EXPECT_EQ (host->GetParam (Lumenfold::ParamDrive)->Value(), 20.0);
    EXPECT_EQ (host->GetParam (Lumenfold::ParamNormalize)->Value(), -4.0);
    EXPECT_EQ (host->GetParam (Lumenfold::ParamThreshold)->Value(), -1.0);

    // Drive comes with a valid 1.0, yet must still be 20 afterwards: the values have to be checked
    // before the first one is set.
    EXPECT_THROW (host->updateParams (json{{"drive", 1.0}, {"threshold", "x"}}),
                  std::invalid_argument);
    EXPECT_EQ (host->GetParam (Lumenfold::ParamDrive)->Value(), 20.0);
    // Anything but an object is ignored without an exception, as the unchanged values below
    // confirm.
    host->updateParams (json::array ({1.0}));
    EXPECT_EQ (host->fromParams(), (json{{"drive", 20.0},
                                         {"threshold", -1.0},
                                         {"normalize", -4.0},
                                         {"compensate", 0.0},
                                         {"Sr1:preserve", 50.0},
                                         {"Sr1:saturate", 0.0}}));
}

TEST (HostState, MutatedStreamsRestoreFullyOrChangeNothing)
{
    std::mt19937_64 rng (qm::test::payloadTestSeed());
    // The seeds carry no bypass word, so a mutated stream can only be restored if at least four
    // bytes follow the part that decodes.
    std::vector<Bytes> const seeds = {json::to_msgpack (Before), json::to_msgpack (Stream),
                                      qm::test::defaultPayloadBytes()};
    // One instance serves all the cases, so each starts from whatever the last successful restore
    // left. That is why the state is saved anew in each round.
    TestHost host;
    host.start (48000.0, 256);
    int restored = 0;
    for (int i = 0; i < 3000; ++i)
    {
        auto const stream = qm::test::mutatePayload (seeds[static_cast<std::size_t> (i) % 3], rng);
        auto const before = save (host);
        auto const decoded = qm::state::decodePayload (stream);
        // The order matters: the length may only be read if decoding succeeded. A payload of 90
        // bytes in a stream of 93 is incomplete, in one of 94 it is complete.
        bool const complete = decoded && stream.size() - decoded->length >= 4;
        ASSERT_EQ (restore (host, stream),
                   complete ? Steinberg::kResultOk : Steinberg::kResultFalse)
            << "case " << i;
        if (! complete)
        {
            ASSERT_EQ (save (host), before) << "case " << i;
            continue;
        }
        ++restored;
        auto const& record = host->getState();
        ASSERT_EQ (record.themeSelection.load(), decoded->record.themeSelection.load());
        ASSERT_EQ (record.scaleSelection.load(), decoded->record.scaleSelection.load());
        ASSERT_EQ (record.bypassed.load(), decoded->record.bypassed.load());
        ASSERT_EQ (record.gainMode.load(), decoded->record.gainMode.load());
        // Parameters the stream does not name must keep the value they had in this earlier state.
        auto const previous = json::from_msgpack (before.begin(), before.end() - 4);
        for (int p = 0; p < Lumenfold::NumParams; ++p)
        {
            auto const* param = host->GetParam (p);
            auto const& value = decoded->parameters[static_cast<std::size_t> (p)];
            // A value present in the stream is clamped to the range, so a threshold of 5 is
            // expected as 0.
            auto const want = value ? std::clamp (*value, param->GetMin(), param->GetMax())
                                    : previous["automation"][param->GetName()].get<double>();
            ASSERT_EQ (param->Value(), want) << "case " << i << ", " << param->GetName();
        }
    }
    // Keeps the test meaningful: if nearly all mutations were refused, the checks on restored
    // values would hardly run.
    EXPECT_GT (restored, 100);
}
} // namespace
