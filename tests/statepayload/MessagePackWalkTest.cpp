/*
 * Tests the function that measures how many bytes the first MessagePack value in a buffer takes,
 * without building the value. One table of samples, each exactly one value, drives both the
 * exact-length test and the test that cuts each sample short. Other tests feed it false length
 * claims, nesting around the depth limit and long runs of small values, and expect an empty result
 * where the value is incomplete, malformed or too deep. The last test compares its lengths with
 * the JSON library's writer on random values.
 */
#include "src/StatePayload.h"
#include "tests/statepayload/PayloadBytes.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{
using qm::state::messagePackValueLength;
using qm::test::MsgPack;
using Bytes = std::vector<std::uint8_t>;

// An empty result means there is no complete value at the front. It never compares equal to a
// number, so the length checks below also fail when the walk does.
std::optional<std::size_t> walk (Bytes const& bytes,
                                 std::size_t maxDepth = qm::state::MaxPayloadDepth)
{
    return messagePackValueLength (bytes, maxDepth);
}

// The value must not carry spare bytes: with one extra at the end, the prefix test would meet a
// prefix that is already complete.
struct FormatCase
{
    char const* name;
    Bytes value; // exactly one complete value
};

// Appends filler to a head made of the type byte, the length field and, for the ext formats, the
// ext type. The filler is the letter A, so string bodies stay valid text. The head {0xda, 0x01,
// 0x00} with 256 filler bytes gives 259 bytes in total.
Bytes withBody (std::initializer_list<std::uint8_t> head, std::size_t bodyBytes)
{
    Bytes b (head);
    b.resize (b.size() + bodyBytes, 0x41);
    return b;
}

// Lengths are big-endian: 0x01 0x02 at the end of the str 32 length means 258, so swapped bytes
// would be noticed. An ext length leaves out the ext type byte, which makes the ext 8 sample 2 + 1
// + 3 = 6 bytes long.
std::vector<FormatCase> everyFormat()
{
    return {
        {"positive fixint", {0x7f}},
        {"negative fixint", {0xe0}},
        {"nil", {0xc0}},
        {"false", {0xc2}},
        {"true", {0xc3}},
        {"fixstr empty", {0xa0}},
        {"fixstr 31", withBody ({0xbf}, 31)},
        {"str 8", withBody ({0xd9, 3}, 3)},
        {"str 16", withBody ({0xda, 0x01, 0x00}, 256)},
        {"str 32", withBody ({0xdb, 0, 0, 0x01, 0x02}, 258)},
        {"bin 8", withBody ({0xc4, 2}, 2)},
        {"bin 16", withBody ({0xc5, 0, 5}, 5)},
        {"bin 32", withBody ({0xc6, 0, 0, 0, 7}, 7)},
        {"ext 8", withBody ({0xc7, 3, 0x05}, 3)},
        {"ext 16", withBody ({0xc8, 0, 4, 0x05}, 4)},
        {"ext 32", withBody ({0xc9, 0, 0, 0, 6, 0x05}, 6)},
        {"fixext 1", withBody ({0xd4, 0x01}, 1)},
        {"fixext 2", withBody ({0xd5, 0x01}, 2)},
        {"fixext 4", withBody ({0xd6, 0x01}, 4)},
        {"fixext 8", withBody ({0xd7, 0x01}, 8)},
        {"fixext 16", withBody ({0xd8, 0x01}, 16)},
        {"float 32", {0xca, 0x3f, 0x80, 0, 0}},
        {"float 64", {0xcb, 0x3f, 0xf0, 0, 0, 0, 0, 0, 0}},
        {"uint 8", {0xcc, 0xff}},
        {"uint 16", {0xcd, 0xff, 0xff}},
        {"uint 32", {0xce, 0, 1, 0, 1}},
        {"uint 64", {0xcf, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"int 8", {0xd0, 0x80}},
        {"int 16", {0xd1, 0x80, 0}},
        {"int 32", {0xd2, 0x80, 0, 0, 0}},
        {"int 64", {0xd3, 0x80, 0, 0, 0, 0, 0, 0, 0}},
        {"fixarray empty", {0x90}},
        {"fixarray", {0x93, 0x01, 0xc0, 0x91, 0x90}},
        {"array 16", {0xdc, 0, 2, 0xc2, 0xc3}},
        {"array 32", {0xdd, 0, 0, 0, 1, 0xa1, 'x'}},
        {"fixmap empty", {0x80}},
        {"fixmap", {0x82, 0xa1, 'a', 0x01, 0xa1, 'b', 0x81, 0xa1, 'c', 0x90}},
        {"map 16", {0xde, 0, 1, 0xa1, 'k', 0xcb, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"map 32", {0xdf, 0, 0, 0, 1, 0xa1, 'k', 0xd9, 1, 'v'}},
        {"fixext inside map", {0x81, 0xa1, 'e', 0xd5, 0x01, 0xaa, 0xbb}},
    };
}

TEST (MessagePackWalk, MeasuresOneValueOfEveryFormatAndIgnoresWhatFollows)
{
    for (auto const& c : everyFormat())
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (walk (c.value), c.value.size());
        auto followed = c.value;
        // The tail starts with the unused type byte and goes on with a map claiming 2^32 - 1
        // pairs, so a walk that read beyond the first value would fail.
        followed.insert (followed.end(), {0xc1, 0xdf, 0xff, 0xff, 0xff, 0xff});
        EXPECT_EQ (walk (followed), c.value.size());
        // The JSON library agrees that these bytes are exactly one value.
        EXPECT_NO_THROW (auto const parsed = nlohmann::json::from_msgpack (c.value, true));
    }
}

TEST (MessagePackWalk, EveryProperPrefixIsIncomplete)
{
    for (auto const& c : everyFormat())
    {
        SCOPED_TRACE (c.name);
        // Starts at 0 to cover the empty buffer and stops one byte before the complete value.
        for (std::size_t n = 0; n < c.value.size(); ++n)
        {
            Bytes const prefix (c.value.begin(), c.value.begin() + static_cast<long> (n));
            EXPECT_FALSE (walk (prefix)) << "prefix of " << n << " bytes";
        }
    }
}

TEST (MessagePackWalk, RejectsTheUnusedTypeByteAnywhere)
{
    EXPECT_FALSE (walk ({0xc1}));
    EXPECT_FALSE (walk ({0x92, 0x01, 0xc1}));
    // The byte after 0xc1 leaves input to read, so the type byte itself must cause the failure and
    // not the end of the buffer.
    EXPECT_FALSE (walk ({0x81, 0xa1, 'k', 0xc1, 0x00}));
}

TEST (MessagePackWalk, LyingLengthsFailWithoutReadingPastTheEnd)
{
    struct Case
    {
        char const* name;
        Bytes bytes;
    };
    // The largest 32-bit claims also probe the arithmetic: for ext 32, 0xffffffff plus the type
    // byte would wrap to 0 in 32 bits. The map 16 row claims 2 pairs, so 4 values, and holds 3. In
    // the nested row the inner array claims 8 elements with 2 bytes left.
    std::vector<Case> const cases = {
        {"str 32 of 4 GiB", {0xdb, 0xff, 0xff, 0xff, 0xff, 'a', 'b', 'c', 'd', 'e'}},
        {"bin 32 of 4 GiB", {0xc6, 0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0, 0}},
        {"ext 32 of 4 GiB", {0xc9, 0xff, 0xff, 0xff, 0xff, 0x01, 0, 0, 0, 0}},
        {"str 16 one byte short", withBody ({0xda, 0x01, 0x00}, 255)},
        {"str 8 length field cut", {0xd9}},
        {"map 32 of 2^32 - 1 pairs", {0xdf, 0xff, 0xff, 0xff, 0xff, 0x01, 0x02, 0x03, 0x04, 0x05}},
        {"array 32 of 2^32 - 1", {0xdd, 0xff, 0xff, 0xff, 0xff, 0x01, 0x02, 0x03, 0x04, 0x05}},
        {"map 16 one value short", {0xde, 0x00, 0x02, 0xa1, 'a', 0x01, 0xa1, 'b'}},
        {"nested claim beyond the outer", {0x92, 0xdd, 0x00, 0x00, 0x00, 0x08, 0x01, 0x02}},
        {"fixext 16 short", withBody ({0xd8, 0x01}, 15)},
        {"float 64 short", {0xcb, 0, 0, 0}},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_FALSE (walk (c.bytes));
    }
}

TEST (MessagePackWalk, ManyClaimedValuesInATinyBufferFailAtTheClaim)
{
    // Each element needs a byte: 2^33 - 2 claimed values against a megabyte of real ones.
    Bytes bytes = {0xdf, 0xff, 0xff, 0xff, 0xff};
    // 0x01 is a complete value in itself, so nothing in the body is malformed and the claimed
    // count alone is wrong.
    bytes.resize (bytes.size() + (1u << 20), 0x01);
    EXPECT_FALSE (walk (bytes));
}

// Builds arrays of one element inside each other around the number 1, giving levels + 1 bytes:
// nestedArrays (2) is 0x91 0x91 0x01.
Bytes nestedArrays (std::size_t levels)
{
    Bytes bytes (levels, 0x91);
    bytes.push_back (0x01);
    return bytes;
}

TEST (MessagePackWalk, NestingIsBoundedByTheDepthLimit)
{
    // These two lines fix the default limit: 64 open arrays are accepted and the 65th is refused.
    EXPECT_EQ (walk (nestedArrays (64)), 65u);
    EXPECT_FALSE (walk (nestedArrays (65)));
    EXPECT_EQ (walk (nestedArrays (3), 3), 4u);
    EXPECT_FALSE (walk (nestedArrays (4), 3));
    EXPECT_FALSE (walk (nestedArrays (100000)));
    // Empty containers open nothing, so a deep-looking run of them is flat.
    Bytes flat = {0xdc, 0x01, 0x00};
    // The count 0x0100 asks for 256 elements, and each one is an empty array of a single byte.
    flat.resize (3 + 256, 0x90);
    EXPECT_EQ (walk (flat), flat.size());
}

TEST (MessagePackWalk, DepthCountsOpenContainersNotSiblings)
{
    // 64 levels deep, then closed, then 64 deep again as a sibling.
    Bytes bytes = {0x92};
    // The outer array adds one level, so each sibling reaches exactly 64. A depth that was not
    // lowered on closing would reach 1 + 63 + 63 = 127 and fail.
    auto const inner = nestedArrays (63);
    bytes.insert (bytes.end(), inner.begin(), inner.end());
    bytes.insert (bytes.end(), inner.begin(), inner.end());
    EXPECT_EQ (walk (bytes), bytes.size());
}

TEST (MessagePackWalk, AllocatesNothing)
{
    auto const payload = qm::test::defaultPayloadBytes();
    auto const deep = nestedArrays (100000);
    // Opened after both buffers are built, so that their own allocations are not counted. One walk
    // succeeds and one fails, which covers both ways out.
    qm::test::AllocationScope scope;
    auto const a = walk (payload);
    auto const b = walk (deep);
    EXPECT_EQ (scope.count(), 0u);
    EXPECT_EQ (a, payload.size());
    EXPECT_FALSE (b);
}

TEST (MessagePackWalk, AgreesWithTheLibraryWriterOnRandomValues)
{
    std::mt19937_64 rng (qm::test::payloadTestSeed());
    for (int i = 0; i < 2000; ++i)
    {
        auto const value = qm::test::randomJson (rng);
        auto bytes = nlohmann::json::to_msgpack (value);
        auto const size = bytes.size();
        // Adds 0 to 8 unused type bytes, so the length has to come from the value and not from the
        // buffer size.
        bytes.resize (size + std::uniform_int_distribution<std::size_t> (0, 8) (rng), 0xc1);
        ASSERT_EQ (walk (bytes), size) << "case " << i;
    }
}
} // namespace
