/*
 * Tests the codec that turns a state record and its automation values into MessagePack bytes and
 * back. Encoding is compared with bytes built by hand and with the JSON library's own writer.
 * Decoding mostly starts from the default payload: a case edits it as JSON, encodes it, appends
 * the bypass word that follows a payload in the stream, and checks what decodePayload returns. The
 * cases separate three outcomes: a payload adopted in full, one whose values are kept while an
 * invalid record is replaced by defaults, and one refused as a whole.
 */
#include "src/StatePayload.h"
#include "tests/statepayload/PayloadBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
using json = nlohmann::json;
using qm::state::decodePayload;
using qm::state::encodePayload;
using qm::state::GainMode;
using qm::state::ParameterValues;
using Bytes = std::vector<std::uint8_t>;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// Ordered by parameter index, not by the sorted key order of the payload: index 0 is drive, 1
// threshold, 2 normalize and 4 (50.0) Sr1:preserve. Each entry is optional, and an empty one
// stands for a value the payload did not give.
ParameterValues const DefaultValues = {0.0, -1.0, -1.0, 0.0, 50.0, 0.0};

// Puts the values under their parameter names, the form in which encodePayload and toJson take
// them.
json defaultAutomation() { return qm::state::automationJson (DefaultValues); }

json defaultPayload() { return qm::state::toJson (qm::state::State{}, defaultAutomation()); }

// Appends the word's four bytes in the machine's own order, so 1 becomes 01 00 00 00 on a
// little-endian machine. The vector is taken by value, which leaves the caller's payload
// unchanged.
Bytes withBypassWord (Bytes bytes, std::uint32_t word = 1)
{
    auto const* p = reinterpret_cast<std::uint8_t const*> (&word);
    bytes.insert (bytes.end(), p, p + 4);
    return bytes;
}

TEST (PayloadEncoding, DefaultPayloadMatchesTheHandBuiltBytes)
{
    qm::state::State const record;
    auto const bytes = encodePayload (record, defaultAutomation());
    // The expected bytes do not pass through the library's writer, so a change in key order or
    // number format shows here even if encoder and library agree with each other.
    EXPECT_EQ (bytes, qm::test::defaultPayloadBytes());
}

TEST (PayloadEncoding, KeepsParameterValuesAsDoublesAndIntegersShortest)
{
    qm::state::State record;
    record.themeSelection = 8;
    record.bypassed = true;
    record.gainMode = GainMode::Normalize;
    // 3.0 is a whole number that must still be stored as a float, and -0.3 has no exact float 32
    // form, so it would lose digits if shortened.
    ParameterValues values = {3.0, -12.5, -0.3, 1.0, 100.0, 25.0};
    auto const decoded =
        json::from_msgpack (encodePayload (record, qm::state::automationJson (values)));
    for (std::size_t i = 0; i < qm::state::ParameterCount; ++i)
    {
        auto const name = qm::params::Parameters[i].name;
        auto const& v = decoded["automation"][std::string (name)];
        EXPECT_TRUE (v.is_number_float()) << name;
        // Compared exactly and without a tolerance, since saving must not alter a value.
        EXPECT_EQ (v.get<double>(), *values[i]);
    }
    EXPECT_TRUE (decoded["internal"]["bypassed"].get<bool>());
    EXPECT_EQ (decoded["settings"]["theme_selection"], 8);
    EXPECT_EQ (decoded["version"].get<std::uint64_t>(), 65537u);
}

TEST (PayloadEncoding, IsTheLibraryWriterOutputAndKeepsEveryValueExactly)
{
    std::mt19937_64 rng (qm::test::payloadTestSeed());
    for (int i = 0; i < 2000; ++i)
    {
        // The random value need not be an object. The encoder has to write whatever it is given
        // under "automation", strings, null and binary data included.
        auto const automation = qm::test::randomJson (rng);
        auto const expected = qm::state::toJson (qm::state::State{}, automation);
        auto const bytes = encodePayload (qm::state::State{}, automation);
        ASSERT_EQ (bytes, json::to_msgpack (expected)) << "case " << i;
        // Equal bytes alone would not show that the format keeps the data, so the value is read
        // back and compared as well.
        ASSERT_TRUE (json::from_msgpack (bytes) == expected) << "case " << i;
    }
    // Values a float 32 holds exactly take that form; the others stay float 64.
    struct Case
    {
        double value;
        // The bytes expected directly after the key; a lone type byte checks the format without
        // spelling out the number.
        std::vector<std::uint8_t> tail;
    };
    // 1.4999997615814209 lies exactly two float 32 steps below 1.5, hence 0x3fbffffe against
    // 0x3fc00000. 1.49999976 is very close to it but not equal, so it must stay a float 64.
    std::vector<Case> const cases = {
        {1.5, {0xca, 0x3f, 0xc0, 0x00, 0x00}},
        {0.1, {0xcb, 0x3f, 0xb9, 0x99, 0x99, 0x99, 0x99, 0x99, 0x9a}},
        {1.4999997615814209, {0xca, 0x3f, 0xbf, 0xff, 0xfe}},
        {1.49999976, {0xcb}},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE (c.value);
        auto const bytes = encodePayload (qm::state::State{}, json{{"drive", c.value}});
        // Searching for the key together with the number ties the match to this entry; 0xa5 heads
        // a string of five characters.
        std::vector<std::uint8_t> key = {0xa5, 'd', 'r', 'i', 'v', 'e'};
        key.insert (key.end(), c.tail.begin(), c.tail.end());
        EXPECT_NE (std::search (bytes.begin(), bytes.end(), key.begin(), key.end()), bytes.end());
        auto const decoded = decodePayload (withBypassWord (bytes));
        ASSERT_TRUE (decoded);
        // Decoding must return the same double whichever width was written.
        EXPECT_EQ (decoded->parameters[0], c.value);
    }
}

TEST (PayloadDecoding, DefaultStreamDecodesToItsPayloadLength)
{
    auto const payload = qm::test::defaultPayloadBytes();
    auto const stream = withBypassWord (payload);
    auto const decoded = decodePayload (stream);
    ASSERT_TRUE (decoded);
    // The length leaves out the four bytes of the bypass word, so a caller can use it as the
    // offset of that word.
    EXPECT_EQ (decoded->length, stream.size() - 4);
    EXPECT_TRUE (decoded->recordValid);
    EXPECT_EQ (decoded->parameters, DefaultValues);
    EXPECT_EQ (decoded->record.scaleSelection.load(), 2);
    EXPECT_FALSE (decoded->record.bypassed.load());
}

// The defaults describe the untouched payload, so a case given as {} says that its edit must
// change nothing in the result.
struct Expected
{
    bool recordValid = true;
    ParameterValues parameters = DefaultValues;
    // Left empty when the common checks are enough; the test calls it only if it is set.
    std::function<void (qm::state::State const&)> checkRecord = {};
};

struct AcceptedCase
{
    char const* name;
    // Changes the default payload while it is still JSON, before it is encoded for the decoder.
    std::function<void (json&)> edit;
    Expected expected;
};

TEST (PayloadDecoding, AcceptedPayloadsGiveTheRecordAndValuesToAdopt)
{
    // A parameter missing from the payload comes back empty and not as its default, so the two can
    // be told apart.
    auto const without = [] (std::size_t index)
    {
        auto v = DefaultValues;
        v[index].reset();
        return v;
    };
    auto const with = [] (std::size_t index, double value)
    {
        auto v = DefaultValues;
        v[index] = value;
        return v;
    };
    std::vector<AcceptedCase> const cases = {
        {"missing drive", [] (json& j) { j["automation"].erase ("drive"); }, {true, without (0)}},
        {"extra keys are ignored, whatever their type",
         [] (json& j)
         {
             // Names have to match exactly: null under "Drive" is ignored, while the rejection
             // test shows that null under "drive" fails the payload.
             j["automation"]["gain"] = "abc";
             j["automation"]["Drive"] = nullptr;
             j["extra"] = json::array ({1, 2});
             j["settings"]["future"] = true;
         },
         {}},
        {"threshold above its range passes through",
         [] (json& j) { j["automation"]["threshold"] = 5.0; },
         {true, with (1, 5.0)}},
        {"integers are numbers",
         [] (json& j) { j["automation"]["drive"] = 3; },
         {true, with (0, 3.0)}},
        {"negative integers too",
         [] (json& j) { j["automation"]["normalize"] = -7; },
         {true, with (2, -7.0)}},
        {"model 1 gives the default record but keeps the values",
         [] (json& j)
         {
             // Only the model is invalid. Theme 4, scale 5 and bypass are acceptable on their own,
             // yet they come back as 0, 2 and false, because the record is replaced as a whole.
             // The drive value of 6.0 is kept, since parameters do not depend on the record.
             j["settings"]["active_limiter_model"] = 1;
             j["settings"]["theme_selection"] = 4;
             j["settings"]["scale_selection"] = 5;
             j["internal"]["bypassed"] = true;
             j["automation"]["drive"] = 6.0;
         },
         {false, with (0, 6.0),
          [] (qm::state::State const& s)
          {
              EXPECT_EQ (s.themeSelection.load(), 0);
              EXPECT_EQ (s.scaleSelection.load(), 2);
              EXPECT_FALSE (s.bypassed.load());
          }}},
        {"scale 7 gives the default record",
         [] (json& j) { j["settings"]["scale_selection"] = 7; },
         {false, DefaultValues,
          [] (qm::state::State const& s) { EXPECT_EQ (s.scaleSelection.load(), 2); }}},
        {"bypassed true",
         [] (json& j) { j["internal"]["bypassed"] = true; },
         {true, DefaultValues,
          [] (qm::state::State const& s) { EXPECT_TRUE (s.bypassed.load()); }}},
        {"selections and gain mode are taken",
         [] (json& j)
         {
             j["settings"]["theme_selection"] = 8;
             j["settings"]["scale_selection"] = 0;
             j["internal"]["gain_mode"] = 1;
         },
         {true, DefaultValues,
          [] (qm::state::State const& s)
          {
              EXPECT_EQ (s.themeSelection.load(), 8);
              EXPECT_EQ (s.scaleSelection.load(), 0);
              EXPECT_EQ (s.gainMode.load(), GainMode::Normalize);
          }}},
        {"version is not compared", [] (json& j) { j["version"] = 1; }, {}},
        {"no internal keeps bypass off", [] (json& j) { j.erase ("internal"); }, {}},
        {"automation missing restores no value",
         [] (json& j) { j.erase ("automation"); },
         {true, ParameterValues{}}},
        {"automation not an object restores no value",
         [] (json& j) {
             // Neither element would be accepted as a parameter value, but the contents do not
             // matter when "automation" is not an object.
             j["automation"] = json::array ({"abc", NaN});
         },
         {true, ParameterValues{}}},
        {"automation empty",
         [] (json& j) { j["automation"] = json::object(); },
         {true, ParameterValues{}}},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto payload = defaultPayload();
        c.edit (payload);
        auto const decoded = decodePayload (withBypassWord (json::to_msgpack (payload)));
        // Has to stop the test on failure, because the lines below dereference the result.
        ASSERT_TRUE (decoded);
        EXPECT_EQ (decoded->length, json::to_msgpack (payload).size());
        EXPECT_EQ (decoded->recordValid, c.expected.recordValid);
        // Holds for the cases with recordValid false too: the record handed out is then the
        // default one, which is valid.
        EXPECT_TRUE (decoded->record.validate());
        EXPECT_EQ (decoded->parameters, c.expected.parameters);
        if (c.expected.checkRecord)
            c.expected.checkRecord (decoded->record);
    }
}

TEST (PayloadDecoding, RejectedPayloadsFailAsAWhole)
{
    struct Case
    {
        char const* name;
        std::function<void (json&)> edit;
    };
    // Unlike an out-of-range selection, a wrong type or a missing required key leaves nothing to
    // adopt. One bad parameter is enough, even when the others are good.
    std::vector<Case> const cases = {
        {"a string value", [] (json& j) { j["automation"]["threshold"] = "abc"; }},
        {"the last value bad, the first good",
         [] (json& j) { j["automation"]["Sr1:saturate"] = "abc"; }},
        {"NaN", [] (json& j) { j["automation"]["drive"] = NaN; }},
        {"infinity", [] (json& j) { j["automation"]["compensate"] = Inf; }},
        {"minus infinity", [] (json& j) { j["automation"]["normalize"] = -Inf; }},
        {"a boolean value", [] (json& j) { j["automation"]["Sr1:preserve"] = true; }},
        {"a null value", [] (json& j) { j["automation"]["drive"] = nullptr; }},
        {"an array value", [] (json& j) { j["automation"]["drive"] = json::array ({1.0}); }},
        {"a binary value",
         [] (json& j) {
             // Binary data with a subtype is written in an ext format, so this also covers an ext
             // value in the place of a number.
             j["automation"]["drive"] = json::binary ({1, 2, 3, 4}, 1);
         }},
        {"missing version", [] (json& j) { j.erase ("version"); }},
        {"missing settings", [] (json& j) { j.erase ("settings"); }},
        {"bypassed given as 1", [] (json& j) { j["internal"]["bypassed"] = 1; }},
        {"gain mode given as true", [] (json& j) { j["internal"]["gain_mode"] = true; }},
        {"theme given as a string", [] (json& j) { j["settings"]["theme_selection"] = "2"; }},
        {"payload an array", [] (json& j) { j = json::array ({j}); }},
        {"payload a number", [] (json& j) { j = 65537; }},
        {"payload nil", [] (json& j) { j = nullptr; }},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto payload = defaultPayload();
        c.edit (payload);
        EXPECT_FALSE (decodePayload (withBypassWord (json::to_msgpack (payload))));
    }
}

TEST (PayloadDecoding, HandBuiltFailuresTheLibraryWriterCannotProduce)
{
    using qm::test::MsgPack;
    // A float 32 NaN for "drive", next to an otherwise complete payload.
    MsgPack nan32;
    // Small and complete apart from the number: one parameter, empty settings and a version. The
    // finite twin below differs only in that number, which shows that NaN is the cause of the
    // failure.
    nan32.fixmap (3).str ("automation").fixmap (1).str ("drive").f32 (std::nanf (""));
    nan32.str ("settings").fixmap (0).str ("version").u32 (65537);
    EXPECT_FALSE (decodePayload (nan32.bytes));
    // The same payload with a finite float 32 decodes.
    MsgPack fine;
    fine.fixmap (3).str ("automation").fixmap (1).str ("drive").f32 (1.5f);
    fine.str ("settings").fixmap (0).str ("version").u32 (65537);
    // No bypass word follows these bytes, so the decoder does not require one.
    auto const decoded = decodePayload (fine.bytes);
    ASSERT_TRUE (decoded);
    EXPECT_EQ (decoded->parameters[0], 1.5);

    MsgPack integerKey;
    // The map {1: 2} is well-formed MessagePack, but a JSON object needs string keys.
    integerKey.fixmap (1).fixint (1).fixint (2);
    EXPECT_FALSE (decodePayload (integerKey.bytes));
    EXPECT_FALSE (decodePayload (Bytes{}));
    EXPECT_FALSE (decodePayload (Bytes{0xc1, 0, 0, 0}));
    // A bypass word alone is a positive fixint, not an object.
    EXPECT_FALSE (decodePayload (Bytes{1, 0, 0, 0}));
}

TEST (PayloadDecoding, EveryTruncationOfTheDefaultPayloadFails)
{
    auto const payload = qm::test::defaultPayloadBytes();
    // No bypass word is added, since its bytes could be taken for the missing end of the payload.
    for (std::size_t n = 0; n < payload.size(); ++n)
    {
        Bytes const prefix (payload.begin(), payload.begin() + static_cast<long> (n));
        EXPECT_FALSE (decodePayload (prefix)) << n << " bytes";
    }
}

TEST (PayloadDecoding, BytesBehindThePayloadAreIgnored)
{
    auto stream = qm::test::defaultPayloadBytes();
    auto const length = stream.size();
    // The tail holds an unused type byte, a string claiming 4 GiB and an array without its
    // element. Any of them would fail if the decoder tried to read it.
    stream.insert (stream.end(), {0xc1, 0xdb, 0xff, 0xff, 0xff, 0xff, 0x91});
    auto const decoded = decodePayload (stream);
    ASSERT_TRUE (decoded);
    EXPECT_EQ (decoded->length, length);
}

TEST (PayloadDecoding, DeepNestingFailsWithoutRecursing)
{
    // The two maps around the arrays count as well, so 65 levels make 67 open containers against a
    // limit of 64. The large count would put heavy demands on the stack of a decoder that recursed
    // once per level.
    for (std::size_t levels : {65u, 100000u})
    {
        SCOPED_TRACE (levels);
        // The nesting sits under an extra key of "automation", behind a valid start.
        Bytes bytes = {0x83};
        // Lets the library write the key with its length byte, as the first of the three pairs
        // announced by 0x83.
        auto const automation = json::to_msgpack (json ("automation"));
        bytes.insert (bytes.end(), automation.begin(), automation.end());
        bytes.push_back (0x81);
        bytes.insert (bytes.end(), {0xa4, 'd', 'e', 'e', 'p'});
        bytes.insert (bytes.end(), levels, 0x91);
        bytes.push_back (0x00);
        // Completes the payload with the two required keys, so that the nesting is the only reason
        // left for a failure.
        qm::test::MsgPack rest;
        rest.str ("settings").fixmap (0).str ("version").u32 (65537);
        bytes.insert (bytes.end(), rest.bytes.begin(), rest.bytes.end());
        EXPECT_FALSE (decodePayload (bytes));
    }
}

TEST (PayloadDecoding, LyingLengthInsideThePayloadFails)
{
    // Offset 12 follows from the layout: byte 0 is the top-level map, byte 1 the key's length
    // byte, and bytes 2 to 11 the ten letters of "automation". Byte 12 is therefore the head of
    // the inner map, and the four inserted bytes become its new 32-bit count.
    auto payload = qm::test::defaultPayloadBytes();
    // "automation" claims a map of 2^32 - 1 pairs.
    payload[12] = 0xdf;
    payload.insert (payload.begin() + 13, {0xff, 0xff, 0xff, 0xff});
    EXPECT_FALSE (decodePayload (payload));
    // The top-level map claims a string key of 4 GiB.
    auto second = qm::test::defaultPayloadBytes();
    // Replaces the one-byte head of the first key; the four bytes inserted behind it become the
    // string length.
    second[1] = 0xdb;
    second.insert (second.begin() + 2, {0xff, 0xff, 0xff, 0xff});
    EXPECT_FALSE (decodePayload (second));
}

TEST (ParameterValues, ReadsOnlyFiniteNumbersUnderTheSixNames)
{
    // Input that is not an object gives a present result with all values empty, which is different
    // from the empty result that reports a bad value.
    EXPECT_EQ (qm::state::readParameterValues (json()), ParameterValues{});
    EXPECT_EQ (qm::state::readParameterValues (json (3.0)), ParameterValues{});
    auto const huge = qm::state::readParameterValues (json{{"drive", UINT64_MAX}});
    ASSERT_TRUE (huge);
    // The largest 64-bit integer has no exact double and rounds to 2^64; it is still finite, so it
    // is accepted.
    EXPECT_EQ ((*huge)[0], static_cast<double> (UINT64_MAX));
    // A bad value under a known name discards the good drive value too, while the same string
    // under the unknown name "thresh" is ignored.
    EXPECT_FALSE (qm::state::readParameterValues (json{{"drive", 1.0}, {"threshold", "x"}}));
    EXPECT_TRUE (qm::state::readParameterValues (json{{"drive", 1.0}, {"thresh", "x"}}));
}
} // namespace
